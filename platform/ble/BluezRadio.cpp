#include "platform/ble/BluezRadio.h"

#include <gio/gio.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/base/Hex.h"
#include "platform/base/Log.h"

namespace ble {

namespace {

constexpr const char* kBluez = "org.bluez";
constexpr const char* kAdapterIface = "org.bluez.Adapter1";
constexpr const char* kDeviceIface = "org.bluez.Device1";
constexpr const char* kServiceIface = "org.bluez.GattService1";
constexpr const char* kCharIface = "org.bluez.GattCharacteristic1";
constexpr const char* kObjectManagerIface = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kPropertiesIface = "org.freedesktop.DBus.Properties";

// A GVariant reference that lets go when it leaves scope.
struct VariantRef {
  GVariant* v = nullptr;
  explicit VariantRef(GVariant* variant) : v(variant) {}
  ~VariantRef() {
    if (v) g_variant_unref(v);
  }
  VariantRef(const VariantRef&) = delete;
  VariantRef& operator=(const VariantRef&) = delete;
};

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
  if (g_variant_n_children(v) == 0) return Bytes{};
  guint16 company = 0;
  GVariant* inner = nullptr;
  g_variant_get_child(v, 0, "{qv}", &company, &inner);
  VariantRef ref(inner);
  auto bytes = asBytes(inner);
  if (!bytes) return std::nullopt;
  Bytes out{static_cast<uint8_t>(company & 0xff), static_cast<uint8_t>(company >> 8)};
  out.insert(out.end(), bytes->begin(), bytes->end());
  return out;
}

// Calls fn(key, value) for each entry of an a{sv} property dictionary.
template <typename Fn>
void forEachProperty(GVariant* props, Fn&& fn) {
  GVariantIter it;
  g_variant_iter_init(&it, props);
  const char* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
    VariantRef r(value);
    fn(std::string(key), value);
  }
}

// A GATT object's "UUID" and the object path under `ownerKey` (the device of a service, the
// service of a characteristic); nothing when either is missing, of another type or unparsable.
std::optional<std::pair<Uuid, std::string>> uuidAndOwner(GVariant* props, const char* ownerKey) {
  GVariant* uuid = g_variant_lookup_value(props, "UUID", G_VARIANT_TYPE_STRING);
  GVariant* owner = g_variant_lookup_value(props, ownerKey, G_VARIANT_TYPE_OBJECT_PATH);
  VariantRef u(uuid), o(owner);
  auto parsed = uuid ? Uuid::parse(g_variant_get_string(uuid, nullptr)) : std::nullopt;
  if (!parsed || !owner) return std::nullopt;
  return std::make_pair(*parsed, std::string(g_variant_get_string(owner, nullptr)));
}

uint8_t propertiesFromFlags(const std::vector<std::string>& flags) {
  uint8_t p = 0;
  for (const auto& f : flags) {
    if (f == "read") p |= Property::Read;
    if (f == "write") p |= Property::Write;
    if (f == "write-without-response") p |= Property::WriteWithoutResponse;
    if (f == "notify" || f == "indicate") p |= Property::Notify;
  }
  return p;
}

std::string remoteErrorName(const GError* e) {
  if (!g_dbus_error_is_remote_error(e)) return {};
  char* name = g_dbus_error_get_remote_error(e);
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

// The message without GDBus's "GDBus.Error:NAME: " prefix.
std::string plainMessage(const GError* e) {
  std::string m = e->message ? e->message : "";
  if (m.rfind("GDBus.Error:", 0) == 0) {
    auto colon = m.find(": ");
    if (colon != std::string::npos) m = m.substr(colon + 2);
  }
  return m;
}

Error toError(const GError* e) {
  std::string name = remoteErrorName(e);
  if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
      name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout")
    return {ErrorCode::ConnectionTimeout, "BlueZ did not answer in time."};
  std::string text = name.empty() ? plainMessage(e) : name + ": " + plainMessage(e);
  if (name == "org.bluez.Error.NotPermitted" || name == "org.bluez.Error.NotAuthorized")
    return {ErrorCode::WriteNotPermitted, text};
  if (name == "org.bluez.Error.NotConnected") return {ErrorCode::NotConnected, text};
  return {0, text};
}

bool deviceMatches(const std::vector<Uuid>& filter, const std::vector<Uuid>& advertised) {
  if (filter.empty()) return true;
  return std::any_of(filter.begin(), filter.end(), [&](const Uuid& u) {
    return std::find(advertised.begin(), advertised.end(), u) != advertised.end();
  });
}

}  // namespace

// ---- the loop's hold on work in the worker ----

struct BluezRadio::Hold {
  std::weak_ptr<base::RunLoop> loop;
  explicit Hold(std::weak_ptr<base::RunLoop> l) : loop(std::move(l)) {
    if (auto lp = loop.lock()) lp->beginExternal();
  }
  ~Hold() {
    if (auto lp = loop.lock()) lp->endExternal();
  }
};
using HoldPtr = std::shared_ptr<void>;

// ---- the worker: every BlueZ object and every link, on the D-Bus thread ----

struct BluezRadio::Worker {
  struct Device {
    std::string path;
    std::optional<Uuid> peer;
    std::string address;
    std::optional<std::string> name;
    std::optional<int> rssi;  // present while the device is heard
    std::optional<Bytes> manufacturer;
    std::vector<Uuid> uuids;
    bool connected = false;
    bool resolved = false;
  };
  struct Service {
    std::string device;
    Uuid uuid;
  };
  struct Characteristic {
    std::string service;
    Uuid uuid;
    uint8_t properties = 0;
  };
  struct Peer {
    std::string device;  // object path, empty until BlueZ reports the device
    ClientId linked = 0;
    std::vector<ClientId> pending;
    bool connecting = false;
    uint64_t epoch = 0;            // counts links, so answers for an ended link are dropped
    std::set<uint16_t> notifying;  // asked for (values are taken as soon as asked)
    std::vector<std::function<void()>> afterResolve;
    std::map<std::string, uint16_t> handleOf;  // characteristic path -> handle
    std::map<uint16_t, std::string> pathOf;
    uint16_t nextHandle = 1;
  };
  struct Client {
    bool scanning = false;
    std::vector<Uuid> filter;
    std::set<Uuid> seen;
  };
  using Reply = std::function<void(GVariant* reply, const GError* error)>;

  BluezRadio* radio = nullptr;
  std::weak_ptr<BluezRadio> self;
  std::weak_ptr<base::RunLoop> loop;
  Options options;

  GMainContext* ctx = nullptr;
  GMainLoop* mainLoop = nullptr;
  GDBusConnection* bus = nullptr;
  GCancellable* cancel = nullptr;
  std::vector<guint> subscriptions;
  int pendingCalls = 0;
  int liveSubscriptions = 0;
  bool stopping = false;
  bool started = false;  // the first look at the bus is done

  std::string busProblem;  // set when the bus itself cannot be reached
  bool bluezPresent = false;
  bool accessDenied = false;
  std::string adapterPath;
  bool adapterPresent = false;
  bool powered = false;
  std::string adapterAddress;
  bool discovering = false;
  ManagerState current = ManagerState::Unknown;

  std::map<std::string, Device> devices;
  std::map<std::string, Service> services;
  std::map<std::string, Characteristic> characteristics;
  std::map<Uuid, Peer> peers;
  std::map<ClientId, Client> clients;

  // ---- to the loop ----

  void post(std::function<void()> fn) {
    if (auto l = loop.lock()) l->post(std::move(fn));
  }

  void logLine(std::string line) {
    post([line = std::move(line)] { base::logLine(line); });
  }

  void deliver(ClientId client, std::function<void(RadioClient&)> fn) {
    post([weak = self, client, fn = std::move(fn)] {
      auto r = weak.lock();
      if (!r) return;
      auto it = r->clients_.find(client);
      if (it == r->clients_.end()) return;
      if (auto c = it->second.lock()) fn(*c);
    });
  }

  // Delivers only while the link the answer belongs to is still up.
  void deliverOnLink(const Uuid& peer, std::function<void(RadioClient&)> fn) {
    Peer& p = peers[peer];
    if (!p.linked) return;
    deliver(p.linked, std::move(fn));
  }

  // ---- bus calls ----

  struct Call {
    Worker* worker;
    Reply done;
  };

  static void onReply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    Worker* w = call->worker;
    --w->pendingCalls;
    if (!w->stopping) call->done(reply, error);
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
  }

  void callOn(const char* destination, const std::string& path, const char* iface,
              const char* method, GVariant* params, const char* replyType,
              std::chrono::milliseconds timeout, Reply done) {
    if (!bus) {
      if (params) g_variant_unref(g_variant_ref_sink(params));
      GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, "no D-Bus connection");
      done(nullptr, e);
      g_error_free(e);
      return;
    }
    ++pendingCalls;
    g_dbus_connection_call(bus, destination, path.c_str(), iface, method, params,
                           replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                           static_cast<gint>(timeout.count()), cancel, &Worker::onReply,
                           new Call{this, std::move(done)});
  }

  void call(const std::string& path, const char* iface, const char* method, GVariant* params,
            Reply done, std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
    callOn(kBluez, path, iface, method, params, nullptr, timeout.value_or(options.callTimeout),
           std::move(done));
  }

  // ---- signals ----

  static void onSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                       const gchar* member, GVariant* params, gpointer data) {
    auto* w = static_cast<Worker*>(data);
    if (w->stopping) return;
    (void)sender;
    std::string m = member;
    if (std::string(iface) == kPropertiesIface && m == "PropertiesChanged") {
      if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sa{sv}as)"))) return;
      const char* changedIface = nullptr;
      GVariant* changed = nullptr;
      GVariant* invalidated = nullptr;
      g_variant_get(params, "(&s@a{sv}@as)", &changedIface, &changed, &invalidated);
      VariantRef c(changed), i(invalidated);
      w->propertiesChanged(path, changedIface, changed, invalidated);
    } else if (m == "InterfacesAdded") {
      if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(oa{sa{sv}})"))) return;
      const char* objectPath = nullptr;
      GVariant* ifaces = nullptr;
      g_variant_get(params, "(&o@a{sa{sv}})", &objectPath, &ifaces);
      VariantRef r(ifaces);
      w->interfacesAdded(objectPath, ifaces);
    } else if (m == "InterfacesRemoved") {
      if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(oas)"))) return;
      const char* objectPath = nullptr;
      GVariant* ifaces = nullptr;
      g_variant_get(params, "(&o@as)", &objectPath, &ifaces);
      VariantRef r(ifaces);
      w->interfacesRemoved(objectPath, ifaces);
    } else if (m == "NameOwnerChanged") {
      if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sss)"))) return;
      const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
      g_variant_get(params, "(&s&s&s)", &name, &oldOwner, &newOwner);
      if (std::string(name) == kBluez) w->bluezOwnerChanged(newOwner && *newOwner);
    }
  }

  static void onSubscriptionGone(gpointer data) { --static_cast<Worker*>(data)->liveSubscriptions; }

  void subscribe(const char* sender, const char* iface, const char* member, const char* arg0) {
    ++liveSubscriptions;
    subscriptions.push_back(g_dbus_connection_signal_subscribe(
        bus, sender, iface, member, nullptr, arg0, G_DBUS_SIGNAL_FLAGS_NONE, &Worker::onSignal,
        this, &Worker::onSubscriptionGone));
  }

  // ---- start and stop ----

  void start() {
    GError* error = nullptr;
    std::string address = options.busAddress;
    if (address.empty()) {
      gchar* a = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
      if (a) {
        address = a;
        g_free(a);
      }
    }
    if (!address.empty()) {
      bus = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, cancel, &error);
    }
    if (!bus) {
      busProblem = error ? plainMessage(error) : "no bus address";
      if (error) g_error_free(error);
      refreshState();
      markStarted();
      return;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    subscribe(kBluez, kObjectManagerIface, "InterfacesAdded", nullptr);
    subscribe(kBluez, kObjectManagerIface, "InterfacesRemoved", nullptr);
    subscribe(kBluez, kPropertiesIface, "PropertiesChanged", nullptr);
    subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", kBluez);
    loadObjects(true);
  }

  void markStarted() {
    started = true;
    {
      std::lock_guard<std::mutex> lock(radio->statusMutex_);
      radio->started_ = true;
    }
    radio->startedCv_.notify_all();
  }

  void stop() {
    stopping = true;
    g_cancellable_cancel(cancel);
    while (pendingCalls > 0) g_main_context_iteration(ctx, TRUE);
    if (bus) {
      for (guint id : subscriptions) g_dbus_connection_signal_unsubscribe(bus, id);
      subscriptions.clear();
      while (liveSubscriptions > 0) g_main_context_iteration(ctx, TRUE);
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
      bus = nullptr;
    }
    while (g_main_context_iteration(ctx, FALSE)) {
    }
  }

  // ---- BlueZ's objects ----

  void loadObjects(bool first) {
    callOn(kBluez, "/", kObjectManagerIface, "GetManagedObjects", nullptr, "(a{oa{sa{sv}}})",
           options.callTimeout, [this, first](GVariant* reply, const GError* e) {
             if (e) {
               std::string name = remoteErrorName(e);
               bluezPresent = false;
               accessDenied = name == "org.freedesktop.DBus.Error.AccessDenied";
               if (!accessDenied && name != "org.freedesktop.DBus.Error.ServiceUnknown" &&
                   name != "org.freedesktop.DBus.Error.NameHasNoOwner")
                 logLine("ble: BlueZ did not list its objects: " + toError(e).message);
             } else {
               bluezPresent = true;
               accessDenied = false;
               GVariant* objects = g_variant_get_child_value(reply, 0);
               VariantRef r(objects);
               GVariantIter it;
               g_variant_iter_init(&it, objects);
               const char* path = nullptr;
               GVariant* ifaces = nullptr;
               // Adapters first, so devices know which adapter is ours.
               std::vector<std::pair<std::string, GVariant*>> all;
               while (g_variant_iter_next(&it, "{&o@a{sa{sv}}}", &path, &ifaces))
                 all.emplace_back(path, ifaces);
               std::sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
               for (auto& [p, i] : all) interfacesAdded(p.c_str(), i);
               for (auto& [p, i] : all) g_variant_unref(i);
             }
             refreshState();
             if (first) markStarted();
           });
  }

  void bluezOwnerChanged(bool present) {
    if (present) {
      logLine("ble: BlueZ appeared on the bus");
      loadObjects(false);
      return;
    }
    bluezPresent = false;
    adapterPresent = false;
    powered = false;
    devices.clear();
    services.clear();
    characteristics.clear();
    refreshState();
  }

  bool ours(const std::string& path) const {
    return !adapterPath.empty() && path.size() > adapterPath.size() &&
           path.compare(0, adapterPath.size(), adapterPath) == 0 && path[adapterPath.size()] == '/';
  }

  void interfacesAdded(const char* path, GVariant* ifaces) {
    GVariantIter it;
    g_variant_iter_init(&it, ifaces);
    const char* iface = nullptr;
    GVariant* props = nullptr;
    while (g_variant_iter_next(&it, "{&s@a{sv}}", &iface, &props)) {
      VariantRef r(props);
      std::string i = iface;
      if (i == kAdapterIface) {
        adapterAdded(path, props);
      } else if (i == kDeviceIface) {
        if (ours(path)) applyDevice(path, props, nullptr);
      } else if (i == kServiceIface) {
        serviceAdded(path, props);
      } else if (i == kCharIface) {
        characteristicAdded(path, props);
      }
    }
  }

  void interfacesRemoved(const char* path, GVariant* ifaces) {
    auto names = asStrings(ifaces).value_or(std::vector<std::string>{});
    std::string p = path;
    for (const auto& i : names) {
      if (i == kAdapterIface && p == adapterPath) {
        adapterPresent = false;
        powered = false;
        refreshState();
      } else if (i == kDeviceIface) {
        deviceRemoved(p);
      } else if (i == kServiceIface) {
        services.erase(p);
      } else if (i == kCharIface) {
        characteristics.erase(p);
      }
    }
  }

  void propertiesChanged(const char* path, const char* iface, GVariant* changed,
                         GVariant* invalidated) {
    std::string i = iface;
    std::string p = path;
    if (i == kCharIface) {
      characteristicChanged(p, changed);
    } else if (i == kDeviceIface) {
      if (devices.count(p)) applyDevice(p, changed, invalidated);
    } else if (i == kAdapterIface && p == adapterPath) {
      applyAdapter(changed);
    }
  }

  void adapterAdded(const std::string& path, GVariant* props) {
    if (!options.adapter.empty()) {
      if (path != "/org/bluez/" + options.adapter) return;
    } else if (!adapterPath.empty() && adapterPath != path && adapterPresent) {
      return;  // the first adapter stays ours
    }
    adapterPath = path;
    adapterPresent = true;
    applyAdapter(props);
  }

  void applyAdapter(GVariant* props) {
    forEachProperty(props, [this](const std::string& k, GVariant* value) {
      if (k == "Powered") {
        if (auto b = asBool(value)) {
          powered = *b;
        } else {
          malformed(adapterPath, k, value);
        }
      } else if (k == "Address") {
        adapterAddress = asString(value).value_or("");
      } else if (k == "Discovering") {
        if (auto b = asBool(value); b && !*b) discovering = false;
      }
    });
    refreshState();
  }

  void malformed(const std::string& path, const std::string& key, GVariant* value) {
    logLine("ble: BlueZ property " + key + " of " + path + " has type " +
            g_variant_get_type_string(value) + "; ignored");
  }

  void applyDevice(const std::string& path, GVariant* props, GVariant* invalidated) {
    Device& d = devices[path];
    d.path = path;
    bool wasConnected = d.connected, wasResolved = d.resolved;
    forEachProperty(props, [this, &d, &path](const std::string& k, GVariant* value) {
      bool ok = true;
      // A value of the expected type goes into its field; another type is reported below.
      auto take = [&ok](const auto& read, auto& field) {
        if (read) {
          field = *read;
        } else {
          ok = false;
        }
      };
      if (k == "Address") {
        auto s = asString(value);
        auto id = s ? peerIdFor(*s) : std::nullopt;
        if (id) {
          d.address = *s;
          d.peer = id;
        } else {
          ok = false;
        }
      } else if (k == "Name") {
        take(asString(value), d.name);
      } else if (k == "RSSI") {
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT16)) {
          d.rssi = g_variant_get_int16(value);
        } else {
          ok = false;
        }
      } else if (k == "ManufacturerData") {
        auto m = asManufacturerData(value);
        if (m) {
          d.manufacturer = m->empty() ? std::nullopt : m;
        } else {
          ok = false;
        }
      } else if (k == "UUIDs") {
        auto list = asStrings(value);
        if (list) {
          d.uuids.clear();
          for (const auto& s : *list)
            if (auto u = Uuid::parse(s)) d.uuids.push_back(*u);
        } else {
          ok = false;
        }
      } else if (k == "Connected") {
        take(asBool(value), d.connected);
      } else if (k == "ServicesResolved") {
        take(asBool(value), d.resolved);
      }
      if (!ok) malformed(path, k, value);
    });
    if (invalidated) {
      for (const auto& k : asStrings(invalidated).value_or(std::vector<std::string>{})) {
        if (k == "RSSI") d.rssi.reset();
        if (k == "ManufacturerData") d.manufacturer.reset();
      }
    }
    if (!d.peer) return;
    Uuid id = *d.peer;
    Peer& p = peers[id];
    p.device = path;
    if (wasConnected && !d.connected && p.linked) {
      dropLink(id, Error{ErrorCode::PeripheralDisconnected, "The peripheral has disconnected."});
    }
    if (!wasResolved && d.resolved && p.linked) {
      auto queued = std::move(p.afterResolve);
      p.afterResolve.clear();
      for (auto& fn : queued) fn();
    }
    if (d.rssi) reportToScanners(d);
    tryConnect(id);
  }

  void deviceRemoved(const std::string& path) {
    auto it = devices.find(path);
    if (it == devices.end()) return;
    std::optional<Uuid> id = it->second.peer;
    devices.erase(it);
    if (!id) return;
    Peer& p = peers[*id];
    p.device.clear();
    p.handleOf.clear();
    p.pathOf.clear();
    if (p.linked)
      dropLink(*id, Error{ErrorCode::ConnectionTimeout, "The connection has timed out."});
  }

  void serviceAdded(const std::string& path, GVariant* props) {
    auto read = uuidAndOwner(props, "Device");
    if (!read) {
      logLine("ble: BlueZ service " + path + " without a usable UUID or device; ignored");
      return;
    }
    services[path] = Service{read->second, read->first};
  }

  void characteristicAdded(const std::string& path, GVariant* props) {
    auto read = uuidAndOwner(props, "Service");
    if (!read) {
      logLine("ble: BlueZ characteristic " + path + " without a usable UUID or service; ignored");
      return;
    }
    Characteristic c;
    c.uuid = read->first;
    c.service = read->second;
    GVariant* flags = g_variant_lookup_value(props, "Flags", G_VARIANT_TYPE_STRING_ARRAY);
    VariantRef f(flags);
    if (flags) c.properties = propertiesFromFlags(*asStrings(flags));
    characteristics[path] = c;
  }

  void characteristicChanged(const std::string& path, GVariant* changed) {
    GVariant* value = g_variant_lookup_value(changed, "Value", nullptr);
    if (!value) return;
    VariantRef r(value);
    auto bytes = asBytes(value);
    if (!bytes) {
      malformed(path, "Value", value);
      return;
    }
    auto c = characteristics.find(path);
    if (c == characteristics.end()) return;
    auto s = services.find(c->second.service);
    if (s == services.end()) return;
    auto d = devices.find(s->second.device);
    if (d == devices.end() || !d->second.peer) return;
    Uuid id = *d->second.peer;
    Peer& p = peers[id];
    auto h = p.handleOf.find(path);
    if (!p.linked || h == p.handleOf.end() || !p.notifying.count(h->second)) return;
    uint16_t handle = h->second;
    deliver(p.linked, [id, handle, v = std::move(*bytes)](RadioClient& rc) {
      rc.radioValueUpdated(id, handle, v);
    });
  }

  // ---- state ----

  void refreshState() {
    ManagerState s;
    std::string line;
    std::string which = options.adapter.empty() ? std::string("adapter") : options.adapter;
    if (!busProblem.empty()) {
      s = ManagerState::PoweredOff;
      line = "Bluetooth off: the system D-Bus cannot be reached (" + busProblem + ")";
    } else if (accessDenied) {
      s = ManagerState::Unauthorized;
      line =
          "Bluetooth off: permission to use BlueZ was refused on the system D-Bus (a user "
          "needs a policy that lets them talk to org.bluez, e.g. membership of the bluetooth "
          "group)";
    } else if (!bluezPresent) {
      s = ManagerState::PoweredOff;
      line = "Bluetooth off: BlueZ is not running (no org.bluez on the system D-Bus)";
    } else if (!adapterPresent) {
      s = ManagerState::PoweredOff;
      line = options.adapter.empty() ? "Bluetooth off: BlueZ reports no Bluetooth adapter"
                                     : "Bluetooth off: BlueZ has no adapter " + options.adapter;
    } else if (!powered) {
      s = ManagerState::PoweredOff;
      line = "Bluetooth off: " + adapterName() + " is powered off";
    } else {
      s = ManagerState::PoweredOn;
      line = "Bluetooth on: " + adapterName() +
             (adapterAddress.empty() ? std::string() : " (" + adapterAddress + ")");
    }
    {
      std::lock_guard<std::mutex> lock(radio->statusMutex_);
      radio->status_ = line;
    }
    if (s == current) return;
    bool wasOn = current == ManagerState::PoweredOn;
    current = s;
    radio->state_.store(static_cast<int>(s));
    if (wasOn) {
      // As with the phone's switch: links, pending connections and scans end without a
      // disconnect callback; the state change tells the centrals.
      for (auto& [id, p] : peers) {
        p.pending.clear();
        endLink(p);
      }
      for (auto& [id, c] : clients) c.scanning = false;
      discovering = false;
    }
    // The first state is the host's to print (waitForStartup); later changes are logged.
    if (started) logLine("ble: " + line);
    for (auto& [id, c] : clients) deliver(id, [s](RadioClient& rc) { rc.radioStateChanged(s); });
  }

  std::string adapterName() const {
    auto slash = adapterPath.rfind('/');
    return "adapter " + (slash == std::string::npos ? adapterPath : adapterPath.substr(slash + 1));
  }

  bool on() const { return current == ManagerState::PoweredOn; }

  // ---- clients and scanning ----

  void attach(ClientId id) {
    clients[id];
    ManagerState s = current;
    deliver(id, [s](RadioClient& rc) { rc.radioStateChanged(s); });
  }

  void detach(ClientId id) {
    clients.erase(id);
    for (auto& [peer, p] : peers) {
      p.pending.erase(std::remove(p.pending.begin(), p.pending.end(), id), p.pending.end());
      if (p.linked == id) {
        std::string device = p.device;
        endLink(p);
        disconnectDevice(device);
      }
    }
    updateDiscovery();
  }

  void startScan(ClientId id, const std::vector<Uuid>& filter, HoldPtr hold) {
    auto it = clients.find(id);
    if (it == clients.end() || !on()) return;
    it->second.scanning = true;
    it->second.filter = filter;
    it->second.seen.clear();
    updateDiscovery(hold);
    for (auto& [path, d] : devices)
      if (d.rssi) reportToScanners(d);
  }

  void stopScan(ClientId id, HoldPtr hold) {
    auto it = clients.find(id);
    if (it == clients.end()) return;
    it->second.scanning = false;
    updateDiscovery(hold);
  }

  void updateDiscovery(HoldPtr hold = nullptr) {
    bool wanted = false;
    bool anyUnfiltered = false;
    std::set<Uuid> union_;
    for (auto& [id, c] : clients) {
      if (!c.scanning) continue;
      wanted = true;
      if (c.filter.empty()) anyUnfiltered = true;
      union_.insert(c.filter.begin(), c.filter.end());
    }
    if (!on() || adapterPath.empty()) return;
    if (wanted) {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&b, "{sv}", "Transport", g_variant_new_string("le"));
      if (!anyUnfiltered && !union_.empty()) {
        GVariantBuilder u;
        g_variant_builder_init(&u, G_VARIANT_TYPE_STRING_ARRAY);
        for (const auto& uuid : union_) g_variant_builder_add(&u, "s", uuid.str().c_str());
        g_variant_builder_add(&b, "{sv}", "UUIDs", g_variant_builder_end(&u));
      }
      call(adapterPath, kAdapterIface, "SetDiscoveryFilter", g_variant_new("(a{sv})", &b),
           [this, hold](GVariant*, const GError* e) {
             if (e) logLine("ble: BlueZ refused the scan filter: " + toError(e).message);
           });
      if (!discovering) {
        discovering = true;
        call(adapterPath, kAdapterIface, "StartDiscovery", nullptr,
             [this, hold](GVariant*, const GError* e) {
               if (e) {
                 discovering = false;
                 logLine("ble: BlueZ did not start the scan: " + toError(e).message);
               }
             });
      }
    } else if (discovering) {
      discovering = false;
      call(adapterPath, kAdapterIface, "StopDiscovery", nullptr,
           [this, hold](GVariant*, const GError* e) {
             if (e) logLine("ble: BlueZ did not stop the scan: " + toError(e).message);
           });
    }
  }

  AdvertisementData advertisementOf(const Device& d) const {
    AdvertisementData ad;
    ad.localName = d.name;
    ad.manufacturerData = d.manufacturer;
    ad.serviceUuids = d.uuids;
    return ad;
  }

  void reportToScanners(const Device& d) {
    if (!d.peer || !on()) return;
    Uuid id = *d.peer;
    for (auto& [cid, c] : clients) {
      if (!c.scanning || c.seen.count(id) || !deviceMatches(c.filter, d.uuids)) continue;
      c.seen.insert(id);
      deliver(cid, [id, ad = advertisementOf(d), rssi = *d.rssi](RadioClient& rc) {
        rc.radioDiscovered(id, ad, rssi);
      });
    }
  }

  // ---- links ----

  // Forgets the link's state; answers still on their way for it are dropped.
  void endLink(Peer& p) {
    p.linked = 0;
    ++p.epoch;
    p.notifying.clear();
    p.afterResolve.clear();
  }

  void dropLink(const Uuid& id, const OptionalError& error) {
    Peer& p = peers[id];
    if (!p.linked) return;
    ClientId client = p.linked;
    endLink(p);
    deliver(client, [id, error](RadioClient& rc) { rc.radioDisconnected(id, error); });
    tryConnect(id);
  }

  void disconnectDevice(const std::string& device) {
    if (device.empty()) return;
    call(device, kDeviceIface, "Disconnect", nullptr, [this](GVariant*, const GError* e) {
      if (e) logLine("ble: BlueZ did not disconnect: " + toError(e).message);
    });
  }

  void connect(ClientId client, const Uuid& id, HoldPtr hold) {
    if (!on() || !clients.count(client)) return;
    Peer& p = peers[id];
    if (p.linked == client) return;
    if (std::find(p.pending.begin(), p.pending.end(), client) == p.pending.end())
      p.pending.push_back(client);
    tryConnect(id, hold);
  }

  void tryConnect(const Uuid& id, HoldPtr hold = nullptr) {
    Peer& p = peers[id];
    if (!on() || p.linked || p.connecting || p.pending.empty() || p.device.empty()) return;
    p.connecting = true;
    std::string device = p.device;
    call(
        device, kDeviceIface, "Connect", nullptr,
        [this, id, device, hold](GVariant*, const GError* e) {
          Peer& p = peers[id];
          p.connecting = false;
          // A device another program has already connected is ours to use.
          if (e && remoteErrorName(e) != "org.bluez.Error.AlreadyConnected") {
            Error err = toError(e);
            logLine("ble: connecting " + device + " failed: " + err.message);
            auto failed = std::move(p.pending);
            p.pending.clear();
            for (ClientId c : failed)
              deliver(c, [id, err](RadioClient& rc) { rc.radioConnectFailed(id, err); });
            return;
          }
          if (p.pending.empty() || !on()) {
            disconnectDevice(device);  // nobody wants it any more
            return;
          }
          ClientId client = p.pending.front();
          p.pending.erase(p.pending.begin());
          endLink(p);
          p.linked = client;
          deliver(client, [id](RadioClient& rc) { rc.radioConnected(id); });
        },
        options.connectTimeout);
  }

  void cancelConnection(ClientId client, const Uuid& id) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Peer& p = it->second;
    p.pending.erase(std::remove(p.pending.begin(), p.pending.end(), client), p.pending.end());
    if (p.linked != client) return;
    endLink(p);
    disconnectDevice(p.device);
    deliver(client, [id](RadioClient& rc) { rc.radioDisconnected(id, std::nullopt); });
  }

  bool linked(const Uuid& id, ClientId client) {
    auto it = peers.find(id);
    return it != peers.end() && client != 0 && it->second.linked == client;
  }

  // ---- GATT ----

  // Runs fn once BlueZ has resolved the device's services (at once when it has).
  void whenResolved(const Uuid& id, std::function<void()> fn) {
    Peer& p = peers[id];
    auto d = devices.find(p.device);
    if (d != devices.end() && d->second.resolved) {
      fn();
    } else {
      p.afterResolve.push_back(std::move(fn));
    }
  }

  void discoverServices(ClientId client, const Uuid& id, const std::vector<Uuid>& filter,
                        HoldPtr hold) {
    if (!linked(id, client)) return;
    whenResolved(id, [this, id, filter, hold] {
      std::vector<Uuid> found;
      const std::string& device = peers[id].device;
      for (const auto& [path, s] : services) {
        if (s.device != device) continue;
        if (!filter.empty() && std::find(filter.begin(), filter.end(), s.uuid) == filter.end())
          continue;
        if (std::find(found.begin(), found.end(), s.uuid) == found.end()) found.push_back(s.uuid);
      }
      deliverOnLink(id, [id, found](RadioClient& rc) {
        rc.radioServicesDiscovered(id, found, std::nullopt);
      });
    });
  }

  void discoverCharacteristics(ClientId client, const Uuid& id, const Uuid& service,
                               const std::vector<Uuid>& filter, HoldPtr hold) {
    if (!linked(id, client)) return;
    whenResolved(id, [this, id, service, filter, hold] {
      Peer& p = peers[id];
      std::vector<CharacteristicInfo> found;
      for (const auto& [path, c] : characteristics) {
        auto s = services.find(c.service);
        if (s == services.end() || s->second.device != p.device || s->second.uuid != service)
          continue;
        if (!filter.empty() && std::find(filter.begin(), filter.end(), c.uuid) == filter.end())
          continue;
        auto h = p.handleOf.find(path);
        uint16_t handle;
        if (h != p.handleOf.end()) {
          handle = h->second;
        } else {
          handle = p.nextHandle++;
          p.handleOf[path] = handle;
          p.pathOf[handle] = path;
        }
        found.push_back({c.uuid, handle, c.properties});
      }
      deliverOnLink(id, [id, service, found](RadioClient& rc) {
        rc.radioCharacteristicsDiscovered(id, service, found, std::nullopt);
      });
    });
  }

  const Characteristic* characteristicOf(Peer& p, uint16_t handle, std::string* path) {
    auto it = p.pathOf.find(handle);
    if (it == p.pathOf.end()) return nullptr;
    auto c = characteristics.find(it->second);
    if (c == characteristics.end()) return nullptr;
    *path = it->second;
    return &c->second;
  }

  void setNotify(ClientId client, const Uuid& id, uint16_t handle, bool enabled, HoldPtr hold) {
    if (!linked(id, client)) return;
    Peer& p = peers[id];
    std::string path;
    const Characteristic* c = characteristicOf(p, handle, &path);
    if (!c) return;
    if (!(c->properties & Property::Notify)) {
      deliverOnLink(id, [id, handle, enabled](RadioClient& rc) {
        rc.radioNotifyStateChanged(
            id, handle, enabled,
            Error{ErrorCode::WriteNotPermitted, "Notifications are not supported."});
      });
      return;
    }
    if (enabled) {
      p.notifying.insert(handle);
    } else {
      p.notifying.erase(handle);
    }
    uint64_t epoch = p.epoch;
    call(path, kCharIface, enabled ? "StartNotify" : "StopNotify", nullptr,
         [this, id, handle, enabled, epoch, hold](GVariant*, const GError* e) {
           Peer& p = peers[id];
           if (p.epoch != epoch) return;
           OptionalError error;
           if (e) {
             error = toError(e);
             logLine("ble: BlueZ refused notifications: " + error->message);
             if (enabled) p.notifying.erase(handle);
           }
           deliverOnLink(id, [id, handle, enabled, error](RadioClient& rc) {
             rc.radioNotifyStateChanged(id, handle, enabled, error);
           });
         });
  }

  void write(ClientId client, const Uuid& id, uint16_t handle, const Bytes& value, WriteType type,
             HoldPtr hold) {
    if (!linked(id, client)) return;
    Peer& p = peers[id];
    std::string path;
    if (!characteristicOf(p, handle, &path)) return;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(
        &options, "{sv}", "type",
        g_variant_new_string(type == WriteType::WithResponse ? "request" : "command"));
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, value.data(), value.size(), sizeof(uint8_t));
    uint64_t epoch = p.epoch;
    call(path, kCharIface, "WriteValue", g_variant_new("(@aya{sv})", bytes, &options),
         [this, id, handle, type, epoch, hold](GVariant*, const GError* e) {
           OptionalError error;
           if (e) {
             error = toError(e);
             logLine("ble: BlueZ write failed: " + error->message);
           }
           if (type != WriteType::WithResponse || peers[id].epoch != epoch) return;
           deliverOnLink(id, [id, handle, error](RadioClient& rc) {
             rc.radioWriteAcknowledged(id, handle, error);
           });
         });
  }

  void flush(HoldPtr hold) {
    // The bus answers in order: once this reply is in, every signal sent before it has been
    // handled, and the results are queued on the loop ahead of the hold's release.
    callOn("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
           nullptr, nullptr, options.callTimeout, [hold](GVariant*, const GError*) {});
  }
};

// ---- the radio ----

std::optional<Uuid> BluezRadio::peerIdFor(const std::string& address) {
  if (address.size() != 17) return std::nullopt;
  std::array<uint8_t, 16> b{0xB1, 0x0E, 0x2A, 0xDD, 0x00, 0x00, 0x40, 0x00,
                            0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (size_t i = 0; i < 6; ++i) {
    size_t at = i * 3;
    if (i < 5 && address[at + 2] != ':') return std::nullopt;
    int hi = base::hexDigitValue(address[at]), lo = base::hexDigitValue(address[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    b[10 + i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Uuid(b);
}

BluezRadio::BluezRadio(Options options) : options_(std::move(options)) {}

std::shared_ptr<BluezRadio> BluezRadio::make(Options options) {
  std::shared_ptr<BluezRadio> radio(new BluezRadio(std::move(options)));
  radio->loop_ = base::RunLoop::mainPtr();
  auto w = std::make_unique<Worker>();
  w->radio = radio.get();
  w->self = radio;
  w->loop = radio->loop_;
  w->options = radio->options_;
  w->ctx = g_main_context_new();
  w->mainLoop = g_main_loop_new(w->ctx, FALSE);
  w->cancel = g_cancellable_new();
  radio->worker_ = std::move(w);
  Worker* worker = radio->worker_.get();
  radio->thread_ = std::thread([worker] {
    g_main_context_push_thread_default(worker->ctx);
    worker->start();
    g_main_loop_run(worker->mainLoop);
    worker->stop();
    g_main_context_pop_thread_default(worker->ctx);
  });
  return radio;
}

BluezRadio::~BluezRadio() {
  shutdown();
}

void BluezRadio::shutdown() {
  if (stopped_ || !worker_) return;
  stopped_ = true;
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      worker_->mainLoop, nullptr);
  g_source_attach(quit, worker_->ctx);
  g_source_unref(quit);
  if (thread_.joinable()) thread_.join();
  // Work handed over after the quit is dropped with the context (its holds let go).
  g_main_loop_unref(worker_->mainLoop);
  g_main_context_unref(worker_->ctx);
  g_object_unref(worker_->cancel);
  state_.store(static_cast<int>(ManagerState::PoweredOff));
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_ = "Bluetooth off: the BlueZ radio was shut down";
    started_ = true;
  }
  startedCv_.notify_all();
  worker_.reset();
}

std::string BluezRadio::waitForStartup(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(statusMutex_);
  startedCv_.wait_for(lock, limit, [&] { return started_; });
  return status_;
}

std::string BluezRadio::statusLine() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return status_;
}

void BluezRadio::onWorker(std::function<void(Worker&)> fn) {
  if (stopped_ || !worker_) return;
  struct Task {
    Worker* worker;
    std::function<void(Worker&)> fn;
  };
  auto* task = new Task{worker_.get(), std::move(fn)};
  GSource* source = g_idle_source_new();
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Task*>(data);
        if (!t->worker->stopping) t->fn(*t->worker);
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source, worker_->ctx);
  g_source_unref(source);
}

std::shared_ptr<void> BluezRadio::hold() {
  return std::make_shared<Hold>(loop_);
}

Radio::ClientId BluezRadio::attach(std::weak_ptr<RadioClient> client) {
  ClientId id = nextClient_++;
  clients_[id] = std::move(client);
  onWorker([id](Worker& w) { w.attach(id); });
  return id;
}

void BluezRadio::detach(ClientId client) {
  clients_.erase(client);
  onWorker([client](Worker& w) { w.detach(client); });
}

ManagerState BluezRadio::state() const {
  return static_cast<ManagerState>(state_.load());
}

void BluezRadio::startScan(ClientId client, const std::vector<Uuid>& services) {
  auto h = hold();
  onWorker([client, services, h](Worker& w) { w.startScan(client, services, h); });
}

void BluezRadio::stopScan(ClientId client) {
  auto h = hold();
  onWorker([client, h](Worker& w) { w.stopScan(client, h); });
}

void BluezRadio::connect(ClientId client, const Uuid& peer, const ConnectOptions&) {
  auto h = hold();
  onWorker([client, peer, h](Worker& w) { w.connect(client, peer, h); });
}

void BluezRadio::cancelConnection(ClientId client, const Uuid& peer) {
  onWorker([client, peer](Worker& w) { w.cancelConnection(client, peer); });
}

void BluezRadio::discoverServices(ClientId client, const Uuid& peer,
                                  const std::vector<Uuid>& filter) {
  auto h = hold();
  onWorker([=](Worker& w) { w.discoverServices(client, peer, filter, h); });
}

void BluezRadio::discoverCharacteristics(ClientId client, const Uuid& peer, const Uuid& service,
                                         const std::vector<Uuid>& filter) {
  auto h = hold();
  onWorker([=](Worker& w) { w.discoverCharacteristics(client, peer, service, filter, h); });
}

void BluezRadio::setNotify(ClientId client, const Uuid& peer, uint16_t handle, bool enabled) {
  auto h = hold();
  onWorker([=](Worker& w) { w.setNotify(client, peer, handle, enabled, h); });
}

void BluezRadio::write(ClientId client, const Uuid& peer, uint16_t handle, const Bytes& value,
                       WriteType type) {
  auto h = hold();
  onWorker([=](Worker& w) { w.write(client, peer, handle, value, type, h); });
}

void BluezRadio::flush() {
  auto h = hold();
  onWorker([h](Worker& w) { w.flush(h); });
}

}  // namespace ble
