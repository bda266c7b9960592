// The home screen's start of the sharing clients (QQ, WeChat, the multi-network client for
// Instagram) and of the push client, with the ids and keys from the configuration.
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "app/core/SystemVersion.h"
#include "app/dashboard/HomeViewController.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/DeviceIdentifiers.h"
#include "platform/system/PushClient.h"
#include "platform/system/ShareTargets.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"

namespace {

// Badge, sound and alert.
constexpr int kRemoteNotificationTypes = 7;
constexpr const char* kInstagramFill = "000000";

}  // namespace

// Reads the key set once and hands each client its own id.
void HomeViewController::registeredShare() {
  AppConfig::SharingKeys keys = AppConfig::shared()->sharingKeys();
  sys::MessagingClient::qq().registerApp(keys.qqAppId);
  base::log("home: the QQ client is registered");
  sys::MessagingClient::wechat().registerApp(keys.weChatAppId);
  auto& multi = sys::MultiNetworkShareClient::shared();
  multi.setAppKey(keys.shareKey);
  multi.setInstagramOptions(/*scale=*/false, kInstagramFill);
}

void HomeViewController::RegisterPushClient() {
  auto app = ui::Application::shared();
  // Notification settings are registered only on system version 8 or later; the push client below
  // is started on every version.
  if (systemIsAtLeast8(*app)) app->registerUserNotificationSettings(kRemoteNotificationTypes);
  std::string advertising = sys::DeviceIdentifiers::shared()->advertisingIdentifier();
  auto& defaults = store::UserDefaults::standard();
  auto& push = sys::PushClient::shared();
  // The application key comes from the stored settings, the channel from the configuration. The
  // alias follows the start and ties this installation to the stored user id, so a push can be
  // addressed to the user.
  push.start(defaults.stringForKey(SettingsKey::PUSHAPPKEY),
             AppConfig::shared()->sharingKeys().pushChannel, /*production=*/true, advertising);
  push.setAlias(defaults.stringForKey(SettingsKey::UserIDZuvo));
}

bool HomeViewController::application_openURL(const std::string& url) {
  // The clients are asked in turn and the first that handles the address ends the search. False
  // tells the caller that neither did.
  if (sys::MessagingClient::qq().handlesURL(url)) return true;
  if (sys::MessagingClient::wechat().handlesURL(url)) return true;
  return false;
}

void HomeViewController::onResp(int errorCode) {
  // Shows the bare result code as text, whether it means success or failure.
  auto alert = ui::AlertController::make("回调信息", std::to_string(errorCode));
  // The button has no handler: it only closes the alert.
  alert->addAction({"确认", ui::AlertActionStyle::Cancel, nullptr});
  presentViewController(alert, true);
}
