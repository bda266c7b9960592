// The home screen's firmware branch: the wearable's version report and the update check that
// follows it. The update and its dialogs are FirmwareUpdate's and FirmwareDialogs'; the run
// alone decides completion (a success result and a changed version).
#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/FirmwareCheck.h"
#include "app/device/FirmwareDialogs.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace N = DeviceNotificationName;

void HomeViewController::parsing_Firmware_Version_Match_Data(const base::Notification& note) {
  std::string packet = note.userInfo.is_string() ? note.userInfo.get<std::string>() : "";
  auto version = FirmwareUpdate::versionFromReport(packet);
  if (!version) {
    base::log("home: version report not understood, dropped");
    return;
  }
  auto tool = ZuvoBLETool::shareInstance();
  tool->versionCode = *version;
  tool->sendNotice(N::isBind);
  if (tool->isBind) uploadDeviceVersion();
  store::UserDefaults::standard().setString(SettingsKey::oldVersionCode, *version);
}

void HomeViewController::uploadDeviceVersion(const std::string&) {
  FirmwareCheck::uploadDeviceVersion(FirmwareDialogs::forScreen(self()), [] {
    ui::ProgressHUD::setAnimationDuration(2);
    ui::ProgressHUD::showInfoWithStatus(text::localized("zuvo_battery_low"));
  });
}
