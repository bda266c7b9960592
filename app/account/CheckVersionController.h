#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "app/device/BatteryBarItem.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The version screen: one button asks the app server for a newer app (and leads to the
// install link), the other for newer firmware of the bound wearable (and starts the update).
// Three labels show the last check: a heading, the installed and the latest version.
class CheckVersionController : public ui::ViewController {
 public:
  static constexpr const char* kNewer = "200007";
  static constexpr const char* kCurrent = "200008";

  void viewDidLoad() override;
  void _initUI();
  void leftBarButton();
  void rightBarButton();
  void dismiss();

  // The app check: "versionUpdateIOS.do" with the installed version.
  void updateVersionAction();
  // The firmware check: refused without a bound wearable or under 30 % battery; otherwise
  // "getFirmwarepath.do", and an offered update starts with this screen's dialogs.
  void updateFirmAction();

  // A version line: the key's text, a colon and the version ("Installed:1.0.0").
  static std::string versionLine(const std::string& key, const std::string& version);

  std::shared_ptr<ui::Label> versionLabel;
  std::shared_ptr<ui::Label> installVersionLabel;
  std::shared_ptr<ui::Label> lateVersionLabel;
  std::shared_ptr<ui::Button> updateVersionBtn;
  std::shared_ptr<ui::Button> updateFirmBtn;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  void appVersionReply(const base::Value& reply, const std::string& installed);
  void appVersionFailed(const std::string& installed);
  void firmwareReply(const base::Value& reply, size_t fieldCount);
  void firmwareFailed(size_t fieldCount);
  std::shared_ptr<CheckVersionController> self();
};
