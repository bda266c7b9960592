/*
 * Runs two independent version checks that write to the same three labels, so the labels show
 * whichever answer came last. Each button's action sends a request, and its reply or failure
 * handler fills in the labels. A newer app leads to the install link, directly or after a
 * question, and newer firmware starts an update run. The callbacks hold the screen weakly, so an
 * answer that arrives after the screen is gone changes nothing.
 */
#include "app/account/CheckVersionController.h"

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/FirmwareCheck.h"
#include "app/device/FirmwareDialogs.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace {

// A reply value as text, as the status and version fields are compared and shown: a text as
// it stands, a whole number in decimal, anything else in its JSON form; nothing for none.
std::string textOf(const base::Value& object, const char* key) {
  // A missing key, a null and a reply that is no object all give "", which matches neither status
  // code. The number 200008 and the text "200008" compare as equal.
  if (!object.is_object() || !object.contains(key)) return "";
  const auto& v = object[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_null()) return "";
  return base::toJsonText(v);
}

std::string appUrl() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::APPURL);
}

// Reads the link at the moment of opening, so a link stored while the alert is on screen is still
// picked up.
void openAppUrl() {
  std::string link = appUrl();
  if (link.empty()) {
    base::log("version: no install link stored");
    return;
  }
  ui::Application::shared()->openURL(link);
}

}  // namespace

// Typed shared pointer to this screen for targets, callbacks and dialogs. It needs a shared_ptr
// that already owns the controller.
std::shared_ptr<CheckVersionController> CheckVersionController::self() {
  return std::static_pointer_cast<CheckVersionController>(shared_from_this());
}

std::string CheckVersionController::versionLine(const std::string& key,
                                                const std::string& version) {
  return text::labelled(text::localized(key), version);
}

// The order matters: the buttons must exist before rightBarButton and _initUI run, because both
// use them without a null check.
void CheckVersionController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // Titled, with the logo of the bar in the title's place (an empty title view).
  setTitle(text::localized("set_check_updates"));
  navigationItem().setTitleView(std::make_shared<ui::View>());
  // The layout: the heading, the two version lines and the two buttons.
  double w = ui::Screen::width();
  // Creates a label and adds it to the view in one step. The three calls below fill 100 to 130,
  // 140 to 170 and 175 to 205, which leaves 35 points before the first button at 240.
  auto label = [&](double y, double size) {
    auto l = std::make_shared<ui::Label>(ui::Rect{20, y, w - 40, 30});
    l->setFont(ui::Font::system(size));
    l->setTextAlignment(ui::TextAlign::Center);
    view()->addSubview(l);
    return l;
  };
  versionLabel = label(100, 18);
  installVersionLabel = label(140, 15);
  lateVersionLabel = label(175, 15);
  auto button = [&](double y, const char* key) {
    auto b = std::make_shared<ui::Button>(ui::Rect{40, y, w - 80, 44});
    b->setTitle(text::localized(key));
    b->setTitleColor(ui::Color::black());
    view()->addSubview(b);
    return b;
  };
  updateVersionBtn = button(240, "check_update_app");
  updateFirmBtn = button(300, "check_update_firmware");
  // The battery item follows the battery reports and "isBind" itself.
  batteryItem =
      BatteryBarItem::attach(self(), BatteryBarItem::optionsForScreen("CheckVersionController"));
  rightBarButton();
  _initUI();
  leftBarButton();
}

// The loop goes over copies of the shared pointers, which still point at the buttons on screen, so
// the styling reaches them.
void CheckVersionController::_initUI() {
  for (const auto& b : {updateVersionBtn, updateFirmBtn}) {
    b->layer.cornerRadius = 4;
    b->layer.borderWidth = 1;
    b->layer.borderColor = ui::Color::gray();
  }
  updateVersionBtn->addTarget(self(), &CheckVersionController::updateVersionAction);
  updateFirmBtn->addTarget(self(), &CheckVersionController::updateFirmAction);
}

void CheckVersionController::leftBarButton() {
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->addTarget(self(), &CheckVersionController::dismiss);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
}

// Enables both buttons when the wearable is connected. Without a connection it leaves them in the
// state they are in; updateFirmAction makes its own check for a bound wearable.
void CheckVersionController::rightBarButton() {
  if (ZuvoBLETool::shareInstance()->isConnected) {
    updateVersionBtn->setEnabled(true);
    updateFirmBtn->setEnabled(true);
  }
  if (batteryItem) batteryItem->rightBarButton();
}

void CheckVersionController::dismiss() {
  if (auto nav = navigationController()) nav->popViewController(true);
}

// ---- the app check ----

void CheckVersionController::updateVersionAction() {
  // Captured by value in both callbacks, so the labels show the same version that was sent to the
  // server.
  std::string installed = AppConfig::shared()->appVersion();
  std::string url =
      store::UserDefaults::standard().stringForKey(SettingsKey::URL) + "versionUpdateIOS.do";
  std::weak_ptr<CheckVersionController> weak = self();
  NetworkService::requestWithUrl(
      url, "POST", {{"versionCode", installed}}, std::nullopt,
      [weak, installed](const base::Value& reply) {
        if (auto s = weak.lock()) s->appVersionReply(reply, installed);
      },
      [weak, installed](const net::NetError& e) {
        // Logged before the weak pointer is tried, so a failure leaves a trace even when the
        // screen has gone.
        base::log("version: app check failed: ", e.reason);
        if (auto s = weak.lock()) s->appVersionFailed(installed);
      });
}

// Branches on the status: kCurrent repeats the installed version as the latest, kNewer shows the
// server's version and offers the link, and any other status, or none, shows "--".
void CheckVersionController::appVersionReply(const base::Value& reply,
                                             const std::string& installed) {
  versionLabel->setText(text::localized("set_check_label"));
  installVersionLabel->setText(versionLine("check_installed", installed));
  std::string status = textOf(reply, "statusCode");
  if (status == kCurrent) {
    lateVersionLabel->setText(versionLine("check_lateset", installed));
    ui::ProgressHUD::showInfoWithStatus(text::localized("set_check_svp"));
  } else if (status == kNewer) {
    lateVersionLabel->setText(versionLine("check_lateset", textOf(reply, "versionCode")));
    base::log("version: install link ", appUrl());
    // An updateFlag of 1 opens the install link without asking. A missing flag, one that yields no
    // integer or any other number leads to the question below.
    auto flag = reply.is_object() && reply.contains("updateFlag")
                    ? base::integerOf(reply["updateFlag"])
                    : std::nullopt;
    if (flag && *flag == 1) {
      openAppUrl();
      return;
    }
    std::weak_ptr<CheckVersionController> weak = self();
    // The alert is presented in a later turn of the main queue, after this reply has been handled.
    // The screen may be gone by then, so the weak pointer is locked again inside.
    base::DispatchQueue::main().async([weak] {
      auto s = weak.lock();
      if (!s) return;
      auto alert = ui::AlertController::make(text::localized("set_check_alertTitle"),
                                             text::localized("set_check_alertMessage"));
      alert->addAction({text::localized("cancel_title"), ui::AlertActionStyle::Cancel, nullptr});
      alert->addAction(
          {text::localized("confirm_title"), ui::AlertActionStyle::Default, [] { openAppUrl(); }});
      s->presentViewController(alert, true);
    });
  } else {
    lateVersionLabel->setText("--");
  }
}

// Still shows the installed version, which is known without the server, and marks the latest one
// as unknown.
void CheckVersionController::appVersionFailed(const std::string& installed) {
  versionLabel->setText(text::localized("set_check_label"));
  lateVersionLabel->setText("--");
  installVersionLabel->setText(versionLine("check_installed", installed));
}

// ---- the firmware check ----

void CheckVersionController::updateFirmAction() {
  // The checks run from the cheapest to the request: first a bound wearable, then enough battery,
  // and nothing is sent if either fails. A level equal to kMinimumBattery passes, as the
  // comparison is strict.
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->isBind) {
    ui::ProgressHUD::showInfoWithStatus(text::localized("set_svpStr"));
    return;
  }
  if (FirmwareUpdate::batteryLevel(NetworkService::shareServeUtil()->Battery) <
      FirmwareUpdate::kMinimumBattery) {
    ui::ProgressHUD::showInfoWithStatus(text::localized("zuvo_battery_low"));
    return;
  }
  auto fields = FirmwareCheck::fields(tool->versionCode, tool->DeviceName);
  base::Value params = base::Value::object();
  std::string described;
  // One pass fills the request and a readable copy for the log, where each field appears as "
  // key=value".
  for (const auto& [k, v] : fields) {
    params[k] = v;
    described += " " + k + "=" + v;
  }
  base::log("version: firmware check for ", tool->DeviceName, ":", described);
  std::string url =
      store::UserDefaults::standard().stringForKey(SettingsKey::URL) + "getFirmwarepath.do";
  std::weak_ptr<CheckVersionController> weak = self();
  // The number of fields sent travels with the request, because the handlers append it to their
  // error texts: with three fields a failure reads "Request error 3".
  size_t count = fields.size();
  NetworkService::requestWithUrl(
      url, "POST", params, std::nullopt,
      [weak, count](const base::Value& reply) {
        if (auto s = weak.lock()) s->firmwareReply(reply, count);
      },
      [weak, count](const net::NetError& e) {
        base::log("version: firmware check failed: ", e.reason);
        if (auto s = weak.lock()) s->firmwareFailed(count);
      });
}

// Unlike the app check, this reads the installed version when the reply arrives, so the label
// shows what the wearable tool holds at that time.
void CheckVersionController::firmwareReply(const base::Value& reply, size_t fieldCount) {
  auto tool = ZuvoBLETool::shareInstance();
  // Without a "data" object this stays null, and textOf then gives "" for the latest version.
  base::Value data = reply.is_object() && reply.contains("data") ? reply["data"] : base::Value();
  std::string latest = textOf(data, "versionCode");
  versionLabel->setText(text::localized("set_check_version"));
  installVersionLabel->setText(versionLine("check_installed", tool->versionCode));
  std::string status = textOf(reply, "statusCode");
  if (status == kCurrent) {
    lateVersionLabel->setText(versionLine("check_lateset", tool->versionCode));
    ui::ProgressHUD::showInfoWithStatus(text::localized("set_check_svp"));
  } else if (status == kNewer) {
    lateVersionLabel->setText(versionLine("check_lateset", latest));
    // The run sets the offer guard; it refuses to start while another update runs.
    auto run = std::make_shared<FirmwareUpdate>(FirmwareDialogs::forScreen(self()));
    // The battery value is read again here, as it may have changed since the check before the
    // request. The run gets the whole data object, not just the version shown in the label.
    run->StartFirmwareUpdate(data, NetworkService::shareServeUtil()->Battery);
  } else {
    lateVersionLabel->setText("The version number is not correct " + std::to_string(fieldCount));
  }
}

// Puts the error text in the latest-version label and still shows the installed firmware version,
// which comes from the wearable tool and not from the server.
void CheckVersionController::firmwareFailed(size_t fieldCount) {
  versionLabel->setText(text::localized("set_check_version"));
  lateVersionLabel->setText("Request error " + std::to_string(fieldCount));
  installVersionLabel->setText(
      versionLine("check_installed", ZuvoBLETool::shareInstance()->versionCode));
}
