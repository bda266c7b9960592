// The home screen's helper for the wearable's binding replies: the match reply and the unbind
// reply.
#include <algorithm>
#include <cstdlib>

#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace N = DeviceNotificationName;

// Joins the digits of the version by dropping its dots: "2.10.3" becomes "2103" and then 2103.
// strtoll stops at the first character that is no digit, so "3.2b1" gives 32, and an empty version
// gives 0.
int64_t HomePublicMethod::appVersionValue() {
  std::string version = AppConfig::shared()->appVersion();
  version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
  return std::strtoll(version.c_str(), nullptr, 10);
}

void HomePublicMethod::parsing_Match_Information_Data(const std::string& packet) {
  auto byte = QDBaseView::packetByte(packet, 5);
  if (!byte) {
    base::log("match reply too short, dropped");
    return;
  }
  auto tool = ZuvoBLETool::shareInstance();
  // Only the lowest bit counts: 0x03 is a match, 0x02 is not.
  bool matched = (*byte & 0x01) != 0;
  if (matched) {
    // Both flags are set before the notices go out, so an observer that reads the tool finds the
    // new state.
    tool->isConnected = true;
    tool->isBind = true;
    tool->sendNotice(N::BLEisConnect);
    tool->sendNotice(N::isBind);
    store::UserDefaults::standard().setString(SettingsKey::IDENTIFIER, tool->ZuvoUINTIdentify);
    tool->sendAPPVersion(appVersionValue());
    // The second match follows the app version after a short pause.
    std::weak_ptr<ZuvoBLETool> weak = tool;
    base::DispatchQueue::main().after(kFramePause, [weak] {
      if (auto t = weak.lock()) t->TheSecondTimeMatchingInformation(1);
    });
    return;
  }
  ui::ProgressHUD::setAnimationDuration(1.0);
  ui::ProgressHUD::showInfoWithStatus(text::localized("ble_reset"));
  // The 0 is sent while the link still stands; dropWearableAndScan cuts the link only after
  // kFramePause.
  tool->TheSecondTimeMatchingInformation(0);
  tool->isConnected = false;
  tool->isBind = false;
  tool->peripheralArray.clear();
  dropWearableAndScan();
}

void HomePublicMethod::dropWearableAndScan() {
  std::weak_ptr<ZuvoBLETool> weak = ZuvoBLETool::shareInstance();
  base::DispatchQueue::main().after(kFramePause, [weak] {
    auto tool = weak.lock();
    // The pointers are checked when the block runs, since the tool may be gone or have no manager
    // by then. Without a peripheral it just scans.
    if (!tool || !tool->m_manger) return;
    if (tool->m_peripheral) tool->m_manger->cancelPeripheralConnection(tool->m_peripheral);
    tool->m_manger->scanForPeripherals();
  });
}

void HomePublicMethod::parsing_unbundling_Data(const std::string& packet) {
  auto value = QDBaseView::packetDecimalByte(packet, 5);
  if (!value) {
    base::log("unbind reply too short, dropped");
    return;
  }
  auto tool = ZuvoBLETool::shareInstance();
  if (*value == 1) {
    // The flags are cleared before the link is cut, so code that reacts to the disconnect already
    // sees the wearable as unbound.
    tool->isConnected = false;
    tool->isBind = false;
    if (tool->m_manger && tool->m_peripheral)
      tool->m_manger->cancelPeripheralConnection(tool->m_peripheral);
    store::UserDefaults::standard().removeObjectForKey(SettingsKey::IDENTIFIER);
  } else {
    // Any value but 1 leaves the binding in force, so both flags are set to true and IDENTIFIER
    // stays stored.
    tool->isBind = true;
    tool->isConnected = true;
  }
  tool->sendNotice(N::isBind);
  tool->sendNotice(N::BLEisConnect);
}
