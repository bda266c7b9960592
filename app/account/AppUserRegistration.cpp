/*
 * Posts the maker id to the app server and turns the answer into stored settings or an error
 * message. Each outcome calls `ended` before anything else the user may see, and `registered`
 * follows only after the new id and login time are stored, so it can read both.
 */
#include "app/account/AppUserRegistration.h"

#include "app/account/AccountRequest.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace {

void showNetworkError() {
  ui::ProgressHUD::showErrorWithStatus(text::localized("net_faile"));
}

}  // namespace

void AppUserRegistration::send(const std::string& makerId, std::function<void()> ended,
                               std::function<void()> registered) {
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::PlenzUserID, makerId);
  // The path is appended without a separator, so the stored URL has to bring its own closing
  // slash.
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + kAddUserPath, "POST", {{"userID", makerId}},
      std::nullopt,
      [ended, registered](const base::Value& reply) {
        ended();
        auto appUserId = AccountRequest::text(reply, "id");
        // AccountRequest::text accepts numbers as well as texts: a statusCode of 1 with an id of
        // 42 passes and stores "42". A missing id counts as a refusal even when the status is "1".
        if (AccountRequest::text(reply, "statusCode").value_or("") != "1" || !appUserId) {
          showNetworkError();
          return;
        }
        auto& settings = store::UserDefaults::standard();
        settings.setString(SettingsKey::UserIDZuvo, *appUserId);
        // From now on the wearable measures for this user.
        settings.setInteger(SettingsKey::LoginTime,
                            static_cast<int64_t>(base::toSeconds(base::RunLoop::main().now())));
        registered();
      },
      [ended](const net::NetError& error) {
        base::log("addUser.do failed: ", error.reason);
        ended();
        showNetworkError();
      });
}
