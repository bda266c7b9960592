/*
 * Keeps a screen's right navigation-bar item in step with the Bluetooth state and the battery
 * level. Attaching builds the item once and then subscribes to the notifications its options name.
 * A battery report is parsed into a percentage text stored app-wide, and it ends, like a state
 * notification, in a rebuild. Each rebuild reads the state and the text afresh, so the
 * notifications only trigger it and the item caches neither.
 */
#include "app/device/BatteryBarItem.h"

#include <cstdio>
#include <map>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"

namespace N = DeviceNotificationName;

// Returns a snapshot of two independent flags; the options decide which of them count.
BatteryBarItem::BLEState BatteryBarItem::bleState() {
  auto tool = ZuvoBLETool::shareInstance();
  return {tool->isBind, tool->isConnected};
}

// The battery text lives app-wide in the server client for the run and is not stored.
std::string BatteryBarItem::battery() {
  return NetworkService::shareServeUtil()->Battery;
}
void BatteryBarItem::setBattery(const std::string& text) {
  NetworkService::shareServeUtil()->Battery = text;
}

// Options are keyed by exact class name. The table is built on the first call and returned by
// copy, so a caller may change its options without affecting other screens.
BatteryBarItem::Options BatteryBarItem::optionsForScreen(const std::string& screen) {
  using S = StateSource;
  static const std::map<std::string, Options> table = [] {
    std::map<std::string, Options> t;
    // Fields in order: state source, refresh names, accept a zero level, defer rebuilds, handle
    // battery reports.
    Options bindOnly{S::Bound, {N::isBind}, false, false, true};
    for (const char* s :
         {"BloodPressureVC", "HeartRateAnalysisVC", "BRVC", "MFVC", "ComprehensiveMeasurementVC",
          "LedSettingsVC", "HomeDetailVC", "WeCareViewController", "careFindController",
          "WCUserInfo", "AddSosPeopleVC", "GuandianVC", "SettingsViewController",
          "UserInfoController", "AboutZuvoController"})
      t[s] = bindOnly;
    t["ECGVC"] = Options{S::Connected, {N::isBind}, false, false, true};
    t["CheckVersionController"] = Options{S::Connected, {N::isBind}, false, false, true};
    t["PairZuvoVC"] = Options{S::Bound, {N::BLEisConnect, N::isBind}, true, false, true};
    // The only entry that defers its rebuilds to the main queue, and the only one whose icon
    // follows either flag.
    t["HomeViewController"] =
        Options{S::BoundOrConnected, {N::isBind, N::BLEisConnect}, false, true, true};
    for (const char* s : {"NewDetailVC", "NewWeCare", "SOSViewController", "PluginSearchVC"})
      t[s] = Options{S::Bound, {N::BLEisConnect}, false, false, true};
    for (const char* s : {"KZRAcountvc", "kzrUnlinkController", "RegisteringZuvoVC"})
      t[s] = Options{S::Bound, {N::BLEisConnect}, true, false, true};
    // Neither refresh names nor battery reports: this item subscribes to nothing and stays as
    // attach built it unless it is rebuilt by a direct call.
    t["kzrWebView"] = Options{S::Bound, {}, false, false, false};
    return t;
  }();
  auto it = table.find(screen);
  return it == table.end() ? Options{} : it->second;
}

BatteryBarItem::BatteryBarItem(std::weak_ptr<ui::ViewController> host, Options options)
    : host_(std::move(host)), options_(std::move(options)) {}

std::shared_ptr<BatteryBarItem> BatteryBarItem::attach(
    const std::shared_ptr<ui::ViewController>& host, Options options) {
  auto item = std::make_shared<BatteryBarItem>(host, std::move(options));
  // Has to be set before observe(), which copies it into the handlers; with an empty self_ their
  // lock() would fail and each notification would be ignored. It is weak so that the item does not
  // keep itself alive.
  item->self_ = item;
  // The first build is immediate, even for options that defer later rebuilds.
  item->rightBarButton();
  item->observe();
  return item;
}

void BatteryBarItem::observe() {
  auto& center = base::NotificationCenter::defaultCenter();
  // The handlers are stored in the item's own observations_, so capturing a strong pointer would
  // form a cycle and the item would never be freed.
  std::weak_ptr<BatteryBarItem> weak = self_;
  if (options_.handlesBattery) {
    observations_.push_back(
        center.addObserver(N::battery_state_result, [weak](const base::Notification& n) {
          if (auto s = weak.lock()) s->parsingBatteryStateData(n);
        }));
  }
  for (auto& name : options_.refreshNames) {
    // Decided at subscription and captured by value, so the handler does not need the name again.
    bool connectNotice = name == N::BLEisConnect;
    observations_.push_back(
        center.addObserver(name, [weak, connectNotice](const base::Notification& n) {
          auto s = weak.lock();
          if (!s) return;
          if (connectNotice) {
            s->bLEisConnectNotice(n);
          } else {
            s->BLEisBindNotice(n);
          }
        }));
  }
}

void BatteryBarItem::rebuild() {
  if (!options_.buildOnMainQueueLater) {
    rightBarButton();
    return;
  }
  std::weak_ptr<BatteryBarItem> weak = self_;
  // The item may be gone by the time the queue runs this, hence the weak pointer and the second
  // lock.
  base::DispatchQueue::main().async([weak] {
    if (auto s = weak.lock()) s->rightBarButton();
  });
}

void BatteryBarItem::rightBarButton() {
  auto host = host_.lock();
  // The screen is held weakly; without it there is no bar to update.
  if (!host) return;
  BLEState st = bleState();
  bool iconOn = false, showBattery = false;
  switch (options_.source) {
    case StateSource::Bound:
      iconOn = showBattery = st.isBind;
      break;
    case StateSource::Connected:
      iconOn = showBattery = st.isConnected;
      break;
    case StateSource::BoundOrConnected:
      // A device that is connected but not bound shows the open icon without the battery.
      iconOn = st.isBind || st.isConnected;
      showBattery = st.isBind;
      break;
  }
  container_ = std::make_shared<ui::View>();
  QDBaseView::sharedInstance()->createBarView(container_, ui::Rect(0, 0, 88, 44), "BATTERY",
                                              iconOn ? "OpenBLE" : "CloseBLE", showBattery,
                                              battery());
  host->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(container_));
}

void BatteryBarItem::parsingBatteryStateData(const base::Notification& n) {
  // The packet text: the first payload byte at characters 10 and 11.
  if (!n.userInfo.is_string()) {
    base::log("battery report without packet text dropped");
    return;
  }
  const std::string text = n.userInfo.get<std::string>();
  // Both digits are checked first because std::stoi throws on text it cannot convert. The length
  // test also keeps the reads at 10 and 11 in range.
  if (text.size() < 12 || !std::isxdigit(static_cast<unsigned char>(text[10])) ||
      !std::isxdigit(static_cast<unsigned char>(text[11]))) {
    base::log("battery report too short or malformed, dropped");
    return;
  }
  // Two hex digits: "55" becomes 85 and is stored as "85%".
  int level = std::stoi(text.substr(10, 2), nullptr, 16);
  // An ignored zero leaves the previous text and the current item in place.
  if (level == 0 && !options_.acceptZero) return;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%%", level);
  setBattery(buf);
  // Follows setBattery because the rebuild reads the text back through battery().
  rebuild();
}

void BatteryBarItem::BLEisBindNotice(const base::Notification&) {
  rebuild();
}
void BatteryBarItem::bLEisConnectNotice(const base::Notification&) {
  rebuild();
}
