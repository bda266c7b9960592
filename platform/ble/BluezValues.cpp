/*
 * Checks each GVariant's type before reading it and copies the contents out, so results do not
 * depend on the variant's lifetime. A wrong type gives nullopt, which callers can tell from a
 * valid but empty value. Failed calls are turned into the radio's error codes, with the remote
 * name kept in the text where there is one.
 */
#include "platform/ble/BluezWorker.h"

// Reading what the bus carries: typed values of BlueZ's properties, and D-Bus errors.

namespace ble::bluez {

std::optional<bool> asBool(GVariant* v) {
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return g_variant_get_boolean(v) != FALSE;
}

std::optional<std::string> asString(GVariant* v) {
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) &&
      !g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH))
    return std::nullopt;
  gsize len = 0;
  const char* s = g_variant_get_string(v, &len);
  return std::string(s, len);
}

// Copies exactly the bytes the bus carried.
std::optional<Bytes> asBytes(GVariant* v) {
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE_BYTESTRING)) return std::nullopt;
  gsize n = 0;
  const void* data = g_variant_get_fixed_array(v, &n, sizeof(uint8_t));
  const auto* p = static_cast<const uint8_t*>(data);
  // An empty array may come with a null pointer, so it is not used when n is 0.
  return n ? Bytes(p, p + n) : Bytes{};
}

std::optional<std::vector<std::string>> asStrings(GVariant* v) {
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) return std::nullopt;
  std::vector<std::string> out;
  GVariantIter it;
  g_variant_iter_init(&it, v);
  const char* s = nullptr;
  while (g_variant_iter_next(&it, "&s", &s)) out.emplace_back(s);
  return out;
}

// The company identifier (little-endian) and the bytes of the first manufacturer entry.
std::optional<Bytes> asManufacturerData(GVariant* v) {
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE("a{qv}"))) return std::nullopt;
  // Empty but valid: applyDevice clears the stored data on this, while nullopt makes it log the
  // property.
  if (g_variant_n_children(v) == 0) return Bytes{};
  guint16 company = 0;
  GVariant* inner = nullptr;
  // Yields a new reference to the unwrapped value, which VariantRef releases.
  g_variant_get_child(v, 0, "{qv}", &company, &inner);
  VariantRef ref(inner);
  auto bytes = asBytes(inner);
  if (!bytes) return std::nullopt;
  // Low byte first: company 0x1234 becomes 0x34, 0x12, followed by the payload.
  Bytes out{static_cast<uint8_t>(company & 0xff), static_cast<uint8_t>(company >> 8)};
  out.insert(out.end(), bytes->begin(), bytes->end());
  return out;
}

std::string remoteErrorName(const GError* e) {
  if (!g_dbus_error_is_remote_error(e)) return {};
  // GLib returns an allocated copy, to be freed here.
  char* name = g_dbus_error_get_remote_error(e);
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

// The message without GDBus's "GDBus.Error:NAME: " prefix.
std::string plainMessage(const GError* e) {
  std::string m = e->message ? e->message : "";
  if (m.rfind("GDBus.Error:", 0) == 0) {
    // Searching for colon and blank skips the colon in "GDBus.Error:" itself:
    // "GDBus.Error:org.bluez.Error.Failed: busy" becomes "busy".
    auto colon = m.find(": ");
    if (colon != std::string::npos) m = m.substr(colon + 2);
  }
  return m;
}

// Time-outs are tested first because they arise both locally and as remote errors, and both must
// read the same.
Error toError(const GError* e) {
  std::string name = remoteErrorName(e);
  if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
      name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout")
    return {ErrorCode::ConnectionTimeout, "BlueZ did not answer in time."};
  std::string text = name.empty() ? plainMessage(e) : name + ": " + plainMessage(e);
  if (name == "org.bluez.Error.NotPermitted" || name == "org.bluez.Error.NotAuthorized")
    return {ErrorCode::WriteNotPermitted, text};
  if (name == "org.bluez.Error.NotConnected") return {ErrorCode::NotConnected, text};
  // Errors without a code of their own get 0 and can be told apart only by the text.
  return {0, text};
}

}  // namespace ble::bluez
