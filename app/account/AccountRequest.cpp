/*
 * Builds the form fields of account requests, posts them and reads values out of the replies.
 * storeRegistrationToken writes the identity to the user defaults, and the shorter fields overload
 * reads it back, so the token has to be stored before such a request is built. Replies are read in
 * two ways: text keeps a value's exact wording, while intValue takes a leading number out of it.
 */
#include "app/account/AccountRequest.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/core/AppConfig.h"
#include "app/core/NSStringUUID.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"

std::string AccountRequest::registrationToken(const std::string& salt,
                                              const std::string& uuidText) {
  return NSStringUUID::md5String(salt + uuidText);
}

AccountRequest::Identity AccountRequest::storeRegistrationToken() {
  Identity id;
  id.uuid = QDBaseView::identifierForVendor();
  id.token = registrationToken(AppConfig::shared()->registrationSalt(), id.uuid);
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::orig_token, id.token);
  defaults.setString(SettingsKey::uuid, id.uuid);
  return id;
}

// Takes the identity from the user defaults on each call, so a newly stored token is used from the
// next request on.
base::Value AccountRequest::fields(const std::string& action, const base::Value& own) {
  auto& defaults = store::UserDefaults::standard();
  Identity stored{defaults.stringForKey(SettingsKey::orig_token),
                  defaults.stringForKey(SettingsKey::uuid)};
  return fields(action, stored, own);
}

base::Value AccountRequest::fields(const std::string& action, const Identity& identity,
                                   const base::Value& own) {
  base::Value f = base::Value::object();
  f["action"] = action;
  f["key_check"] = identity.token;
  f["deviceid"] = identity.uuid;
  // The operation's fields are written last and so replace a common field of the same name. The
  // default null adds nothing.
  if (own.is_object())
    for (const auto& [k, v] : own.items()) f[k] = v;
  return f;
}

std::shared_ptr<net::HttpTask> AccountRequest::post(const std::string& page,
                                                    const base::Value& fields,
                                                    NetworkService::Success success,
                                                    NetworkService::Failure failure) {
  return NetworkService::requestWithUrl(page, "POST", fields, std::nullopt, std::move(success),
                                        std::move(failure));
}

std::optional<std::string> AccountRequest::text(const base::Value& reply, const std::string& key) {
  if (!reply.is_object()) return std::nullopt;
  auto it = reply.find(key);
  if (it == reply.end()) return std::nullopt;
  const base::Value& v = *it;
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    char buf[32];
    // Fifteen significant digits hide binary rounding: 0.1 gives "0.1" and 1.0 gives "1", so a
    // success of 1.0 also passes succeeded.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return std::string(buf);
  }
  return std::nullopt;
}

std::string AccountRequest::outcome(const base::Value& reply) {
  return text(reply, "success").value_or("");
}

bool AccountRequest::succeeded(const base::Value& reply) {
  return outcome(reply) == "1";
}

// More lenient than succeeded, as it goes through intValue: "01", "1x", true and 1.9 all count as
// 1.
bool AccountRequest::joinSucceeded(const base::Value& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("result");
  return it != reply.end() && intValue(*it) == 1;
}

int64_t AccountRequest::intValue(const base::Value& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer()) {
    // An unsigned number above the int64_t range reads as 0 instead of wrapping to a negative one.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return 0;
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The limit lies just under 2^63 (about 9.22e18), since casting a double outside the range of
    // int64_t is undefined.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return static_cast<int64_t>(d);
  }
  if (!v.is_string()) return 0;
  std::string_view s = v.get<std::string_view>();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  // Takes at most one sign: " -12ab" gives -12, but "+-5" stops at the second sign and gives 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    // Tested before the multiplication, so that n * 10 + 9 still fits. The largest n let through
    // is 922337203685477579.
    if (n > (std::numeric_limits<int64_t>::max() - 9) / 10) return 0;  // out of range
    n = n * 10 + (s[i] - '0');
  }
  return negative ? -n : n;
}
