/*
 * Maps the profile between the account server, the stored copy and an object with optional text
 * fields. One table of keys and member pointers drives the reading, so fromDictionary needs no
 * code per field. A load passes the reply through storedCopy, stores the result and builds the
 * object from that same copy, so the caller sees what a later read of the store would give. A save
 * sends the caller's fields to the same page and leaves the store alone.
 */
#include "app/account/UserInfoModel.h"

#include "app/account/AccountRequest.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

// A new field needs a row here and a larger array size in both declarations. A size raised without
// a row would leave an entry with a null key, which fromDictionary would then pass to find.
const std::array<UserInfoModel::Member, 18>& UserInfoModel::members() {
  static const std::array<Member, 18> table = {{
      {"name", &UserInfoModel::name},
      {"surname", &UserInfoModel::surname},
      {"datebirth", &UserInfoModel::datebirth},
      {"weight", &UserInfoModel::weight},
      {"um_weight", &UserInfoModel::um_weight},
      {"height", &UserInfoModel::height},
      {"um_height", &UserInfoModel::um_height},
      {"country", &UserInfoModel::country},
      {"race", &UserInfoModel::race},
      {"gender", &UserInfoModel::gender},
      {"orientation", &UserInfoModel::orientation},
      {"hand", &UserInfoModel::hand},
      {"email", &UserInfoModel::email},
      {"intPhonePrefix", &UserInfoModel::intPhonePrefix},
      {"phoneNumber", &UserInfoModel::phoneNumber},
      {"bloodGroup", &UserInfoModel::bloodGroup},
      {"bloodPressureMax", &UserInfoModel::bloodPressureMax},
      {"bloodPressureMin", &UserInfoModel::bloodPressureMin},
  }};
  return table;
}

UserInfoModel UserInfoModel::fromDictionary(const base::Value& dict) {
  UserInfoModel m;
  if (!dict.is_object()) {
    // Null counts as no record and passes silently; another kind is logged. Both give a model with
    // every field absent.
    if (!dict.is_null()) base::log("profile: the record is not a dictionary; ignored");
    return m;
  }
  for (const auto& member : members()) {
    auto it = dict.find(member.key);
    if (it == dict.end()) continue;
    const base::Value& v = *it;
    if (!v.is_string() && !v.is_number()) {
      base::log("profile: ", member.key, " is not a text or a number; left empty");
      continue;
    }
    auto text = AccountRequest::text(dict, member.key);
    if (!text) {
      base::log("profile: ", member.key, " is not a usable number; left empty");
      continue;
    }
    m.*(member.field) = *text;
  }
  return m;
}

// Works through nested objects and arrays: {"weight": null, "list": [1, null]} becomes {"weight":
// "", "list": [1, ""]}. After this a null field reads as present but empty, no longer as absent.
base::Value UserInfoModel::storedCopy(const base::Value& v) {
  if (v.is_null()) return "";
  if (v.is_object()) {
    base::Value out = base::Value::object();
    for (const auto& [k, e] : v.items()) out[k] = storedCopy(e);
    return out;
  }
  if (v.is_array()) {
    base::Value out = base::Value::array();
    for (const auto& e : v) out.push_back(storedCopy(e));
    return out;
  }
  return v;
}

std::string UserInfoModel::profilePage() {
  return AppConfig::shared()->fixedAccountPage();
}

std::shared_ptr<net::HttpTask> UserInfoModel::load(
    std::function<void(const UserInfoModel&)> loaded) {
  auto& defaults = store::UserDefaults::standard();
  // Without a user ID there is no task, and `loaded` is not called.
  if (!defaults.has(SettingsKey::PlenzUserID)) return nullptr;
  base::Value fields = AccountRequest::fields(
      "get_profile", {{"UserIDZuvo", defaults.stringForKey(SettingsKey::PlenzUserID)}});
  return AccountRequest::post(
      profilePage(), fields,
      [loaded = std::move(loaded)](const base::Value& reply) {
        if (!AccountRequest::succeeded(reply)) {
          base::log("profile: load refused (success = \"", AccountRequest::outcome(reply), "\")");
          return;
        }
        base::Value stored = storedCopy(reply);
        // Stored before the callback runs, so code called from `loaded` already finds the new
        // record. A refused or failed load is only logged; the caller gets no call.
        store::UserDefaults::standard().setObject(SettingsKey::PersonInfomation, stored);
        if (loaded) loaded(fromDictionary(stored));
      },
      [](const net::NetError& error) { base::log("profile: load failed: ", error.reason); });
}

std::shared_ptr<net::HttpTask> UserInfoModel::save(const base::Value& fields,
                                                   NetworkService::Success success,
                                                   NetworkService::Failure failure) {
  return AccountRequest::post(profilePage(), fields, std::move(success), std::move(failure));
}
