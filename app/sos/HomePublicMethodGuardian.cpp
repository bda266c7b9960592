// The two downloads of the home screen's set-up: the urgent contacts into the per-user contact
// file, the guardian settings into the settings store.
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/GuardianSettings.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

namespace {

// Writing and deleting must use this same name, or an emptied contact list would leave the old
// file behind.
constexpr const char* kUrgentFile = "ZuvoUrgentPerson";

// Takes the status as a number or a text, so 1 and "1" both pass. A reply without a status is
// refused, and both downloads then leave what is stored untouched.
bool accepted(const base::Value& reply) {
  auto code = GuardianSettings::textOf(reply, "statusCode");
  return code && GuardianSettings::integerValue(*code) == 1;
}

}  // namespace

void HomePublicMethod::downloadSOSurgent() {
  auto& defaults = store::UserDefaults::standard();
  if (!defaults.has(SettingsKey::UserIDZuvo)) return;
  base::Value form = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}};
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + "getSosContact.do", "POST", form, std::nullopt,
      [](const base::Value& reply) {
        if (!accepted(reply)) return;
        auto contacts = SOSUrgent::listOfReply(reply, "SOS contacts");
        // A reply that yields no list ends here and keeps the old file. That differs from a valid
        // but empty list, which goes on to remove it.
        if (!contacts) return;
        const SOSUrgentList& list = *contacts;
        // The new list replaces the file in one step; no contacts means no file.
        auto service = NetworkService::shareServeUtil();
        if (!list.empty()) {
          service->writeSOSData(list, kUrgentFile);
        } else if (!service->deleteFile(NetworkService::perUserFileName(
                       store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo),
                       kUrgentFile))) {
          // The failure is only logged, and the earlier contacts stay in the file.
          base::log("SOS contacts: the old contact file could not be removed");
        }
      },
      [](const net::NetError&) {});
}

// Replaces the stored settings only after an accepted reply; a network error or a refused status
// leaves the old limits in force.
void HomePublicMethod::DownLoadGuardian() {
  auto& defaults = store::UserDefaults::standard();
  if (!defaults.has(SettingsKey::UserIDZuvo)) return;
  std::string url = defaults.stringForKey(SettingsKey::URL) + "findGuardian.do";
  base::log("guardian settings: ", url);
  base::Value form = {{"userID", defaults.stringForKey(SettingsKey::UserIDZuvo)}};
  NetworkService::requestWithUrl(
      url, "post", form, std::nullopt,
      [](const base::Value& reply) {
        if (!accepted(reply)) return;
        auto info = reply.find("info");
        base::Value record;
        // Only the first element of the list is used. A missing or empty list means that the
        // server holds no settings, so the defaults are stored, for example 48 to 140 for the
        // heart rate.
        if (info != reply.end() && info->is_array() && !info->empty()) {
          // Has to come before fromServer, which would answer a malformed record with the defaults
          // and so overwrite the user's limits.
          if (!(*info)[0].is_object()) {
            base::log("guardian settings: the server's record is not a dictionary; kept the old");
            return;
          }
          record = GuardianSettings::fromServer((*info)[0]);
        } else {
          record = GuardianSettings::defaults();
          base::log("guardian settings: no guardian has been set");
        }
        // The record is replaced as a whole, so limits held only on the phone do not survive an
        // accepted download.
        GuardianSettings::store(record);
      },
      [](const net::NetError& error) {
        base::log("guardian settings: the download failed (", error.reason, ")");
      });
}
