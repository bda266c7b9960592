/*
 * Builds the home screen and connects it to the wearable, the network layer and the app-wide
 * notifications. Loading runs in a fixed order: the state, scan timer and observers are set up
 * first, then the views are laid out from the measures that state holds. After that, device
 * notices reach member handlers, and each appearance refreshes the following list, the title and
 * the timeline. Timer, observer, main-queue and network callbacks hold the screen weakly, so a
 * pending one neither keeps a replaced screen alive nor calls into it after it has ended. The
 * wearable's bind state, read from the shared BLE tool, decides which dialog and icons show and
 * whether a measurement can be opened.
 */
#include "app/dashboard/HomeViewController.h"

#include "app/account/UserInfoModel.h"
#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/sos/SmsDailyCap.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Location.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/SideMenuContainer.h"

namespace N = DeviceNotificationName;

namespace {

// Replaces every JSON null (at any depth) by the empty text, as the profile is stored.
base::Value withoutNulls(const base::Value& v) {
  if (v.is_null()) return "";
  // Containers are rebuilt into a copy, so the caller's value stays as it was: {"a": null, "b":
  // [1, null]} gives {"a": "", "b": [1, ""]}.
  if (v.is_object()) {
    base::Value out = base::Value::object();
    for (const auto& [k, e] : v.items()) out[k] = withoutNulls(e);
    return out;
  }
  if (v.is_array()) {
    base::Value out = base::Value::array();
    for (const auto& e : v) out.push_back(withoutNulls(e));
    return out;
  }
  return v;
}

// Gives a string's own characters without the quotes that JSON text would put around them. A reply
// field sent as the number 1 and one sent as the string "1" therefore both compare equal to "1",
// which the success check in addPersonalInfo relies on.
std::string textOf(const base::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return base::toJsonText(v);
}

}  // namespace

HomeViewController::HomeViewController() = default;

HomeViewController::~HomeViewController() {
  // A replaced home screen takes its dialogs with it. A bind question that was not handed to
  // the new home screen is forgotten, so the next bind request asks again.
  if (dd) dd->hide();
  // After adoptBindQuestion has moved the dialog out, this pointer is null. A question that was
  // handed over thus stays on the window, and isShowBindAlert keeps its value.
  if (alerview && alerview->isShown()) {
    alerview->hide();
    if (auto tool = tool_.lock()) tool->isShowBindAlert = false;
  }
}

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor or
// the destructor. This is why the set-up that needs it starts in viewDidLoad.
std::shared_ptr<HomeViewController> HomeViewController::self() {
  return std::static_pointer_cast<HomeViewController>(shared_from_this());
}

// The side margin grows with the screen width, 20 points for each 320. On a 375 by 667 screen it
// is about 23.4, which gives a dialog about 328.1 wide and 150 high, with its top at 258.5.
ui::Rect HomeViewController::dialogFrame() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  double m = w / 320 * 20;
  return {m, (h - 150) / 2, w - 2 * m, 150};
}

// ---- start-up ----

void HomeViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Must come first: it creates publicMethod, used further down, and sets the heights that
  // createHomeUI lays the top panel out with.
  initData();
  reloadTableView();
  createHomeUI();

  dd =
      CustomAlertView::initWithFrame_title(dialogFrame(), text::localized("home_zuvo"), "", "", "");
  if (dd->closeBlock)
    dd->closeBlock(text::localized("home_new_wristband"), ui::Color::rgb(111, 112, 114));
  if (!ZuvoBLETool::shareInstance()->isBind) dd->show();
  // A bind question taken over from the replaced home screen stays in front.
  if (alerview && alerview->isShown()) {
    // An adopted question is seen here only if adoptBindQuestion ran before the view loaded. The
    // waiting dialog shown just above is hidden again so that the two don't overlap.
    dd->hide();
    alerview->show();
  }

  auto& defaults = store::UserDefaults::standard();
  base::log("home: user ", defaults.stringForKey(SettingsKey::UserIDZuvo), " on ",
            defaults.stringForKey(SettingsKey::URL));
  publicMethod->requestHomePageData();

  // When the registered account changed, the SOS and guardian text counters become that
  // account's own (as it left them; "0" for one that sent none here); a day after its window
  // started, a count starts again.
  std::string registered = defaults.stringForKey(SettingsKey::registeredWith);
  // A missing key counts as a change in its own right, so the first run enters this branch even
  // when the registered name is empty. Once the name is saved, later loads for the same account
  // leave the counters alone.
  if (!defaults.has(SettingsKey::SaveUserName) ||
      defaults.stringForKey(SettingsKey::SaveUserName) != registered) {
    defaults.setString(SettingsKey::SaveUserName, registered);
    // Read once, so that both counters are measured against the same moment.
    const base::TimePoint now = base::RunLoop::main().now();
    for (const auto& cap :
         {SmsDailyCap(SettingsKey::SosSendMessageCount, SettingsKey::SendSosTime),
          SmsDailyCap(SettingsKey::GuardianSendMessageCount, SettingsKey::SendGuardianTime)}) {
      // The restore has to precede the age check, which must judge the window of the account now
      // registered and not the one left by the previous account.
      cap.restoreAccount();
      cap.startAgainIfElapsed(now);
    }
  }
}

void HomeViewController::initData() {
  tool_ = ZuvoBLETool::shareInstance();
  friendArray = {text::localized("mytimeline_title")};
  DataSourceArray.clear();
  DataSourceTitleArray.clear();
  publicMethod = std::make_shared<HomePublicMethod>();
  followingData.clear();
  followingData_1.clear();
  shownTimelineRow = 0;
  // The two heights add up to the 108 points of the top panel, 64 for the title area and 44 for
  // the status row under it.
  myTimeline_height = 64;
  zuvoConnect_height = 44;
  myTimeline_left = 20;
  myTimelineView_height = 500;
  tableView_height = 500;

  auto service = NetworkService::shareServeUtil();
  service->downloadAppVersion();
  publicMethod->DownLoadGuardian();
  service->reloadOffLineData();

  // Fires at once, then every 5 seconds for as long as this screen lives.
  std::weak_ptr<HomeViewController> weak = self();
  // The handle is kept in a field because the timer's life is tied to it, and isLive() reads it to
  // tell whether this screen is still the active one.
  ScanTimer = base::Timer::repeating(
      base::seconds(kScanInterval),
      [weak] {
        if (auto s = weak.lock()) s->scanZuvo();
      },
      /*fireNow=*/true);

  createNotofication();
  registeredShare();
  publicMethod->setURL();
  RegisterPushClient();
  // The profile is fetched only while none is stored; a stored one is not refreshed here.
  if (!store::UserDefaults::standard().has(SettingsKey::PersonInfomation)) addPersonalInfo();
  publicMethod->downloadSOSurgent();
}

void HomeViewController::observe(const char* name,
                                 void (HomeViewController::*handler)(const base::Notification&)) {
  std::weak_ptr<HomeViewController> weak = self();
  // The handle goes into observations_, which ties the registration to the screen. While a handler
  // runs, the locked pointer keeps the screen alive, even if the handler causes it to be replaced.
  observations_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      name, [weak, handler](const base::Notification& note) {
        if (auto s = weak.lock()) ((*s).*handler)(note);
      }));
}

void HomeViewController::createNotofication() {
  // Dropping the old handles first lets a second call replace the registrations; otherwise each
  // notice would be answered twice.
  observations_.clear();
  observe(N::BLEstates, &HomeViewController::BLEstates);
  observe(N::BLEisConnect, &HomeViewController::BLEisConnected);
  observe(N::isBind, &HomeViewController::BLEisBindNotice);
  observe(N::match_result, &HomeViewController::parsing_Match_Information_Data);
  observe(N::bind_request, &HomeViewController::parsing_Request_Binding_Data);
  observe(N::bind_mesage_result, &HomeViewController::parsing_unbundling_Data);
  observe(N::battery_state_result, &HomeViewController::parsingBatteryStateData);
  observe(N::device_version_match_result, &HomeViewController::parsing_Firmware_Version_Match_Data);
  std::weak_ptr<HomeViewController> weak = self();
  // Registered by hand because this member takes no notification and so doesn't fit the handler
  // type of observe().
  observations_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      N::ZuvoIsNotMobileBindingEq, [weak](const base::Notification&) {
        if (auto s = weak.lock()) s->theDeviceIsNotMobilePhoneBindingEquipment();
      }));
  // One closure serves two notices, TimingMeasurement and reload, since reloadTableView takes no
  // argument either.
  auto reload = [weak](const base::Notification&) {
    if (auto s = weak.lock()) s->reloadTableView();
  };
  observations_.push_back(
      base::NotificationCenter::defaultCenter().addObserver(N::TimingMeasurement, reload));
  observe(N::MyTimelineSelectedNotification, &HomeViewController::myTimeLineSelectMethod);
  observe(N::MyTimelineLocalization, &HomeViewController::LocalizationMethod);
  observe("versionUpdateIOS.do", &HomeViewController::getversionData);
  observations_.push_back(base::NotificationCenter::defaultCenter().addObserver(N::reload, reload));
}

void HomeViewController::addPersonalInfo() {
  auto& defaults = store::UserDefaults::standard();
  // The request needs all three values. If one is missing, or the request fails, nothing is
  // stored, so the next home screen's initData finds the profile still absent and tries again.
  if (!defaults.has(SettingsKey::PlenzUserID) || !defaults.has(SettingsKey::orig_token) ||
      !defaults.has(SettingsKey::uuid)) {
    return;
  }
  base::Value params = {{"action", "get_profile"},
                        {"key_check", defaults.stringForKey(SettingsKey::orig_token)},
                        {"deviceid", defaults.stringForKey(SettingsKey::uuid)},
                        {"UserIDZuvo", defaults.stringForKey(SettingsKey::PlenzUserID)}};
  std::weak_ptr<HomeViewController> weak = self();
  NetworkService::requestWithUrl(
      UserInfoModel::profilePage(), "POST", params, std::nullopt,
      [weak](const base::Value& reply) {
        // The object test comes before the key lookup, so a reply that is a list or plain text is
        // dropped here. A dropped reply leaves the stored settings untouched.
        if (!reply.is_object() || !reply.contains("success") || textOf(reply["success"]) != "1")
          return;
        // Stored before the screen is looked up, so the profile is kept even if this screen ended
        // while the request was under way. Only the calibration step needs a live screen, and by
        // then the profile is in place.
        store::UserDefaults::standard().setObject(SettingsKey::PersonInfomation,
                                                  withoutNulls(reply));
        auto s = weak.lock();
        if (s && s->isSendCalibration) s->sendCalibrationData();
      },
      [](const net::NetError&) {});
}

// Call this while the previous screen still exists, because its destructor hides a question it
// still holds. A question that is no longer shown is left where it is.
void HomeViewController::adoptBindQuestion(HomeViewController& previous) {
  if (!previous.alerview || !previous.alerview->isShown()) return;
  // Moving empties the previous screen's pointer, so exactly one screen owns the dialog. The
  // delegate must follow, or the answer would still go to the old screen.
  alerview = std::move(previous.alerview);
  alerview->delegate = self();
}

// ---- appearing ----

void HomeViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
  layoutForStatusBarHeight(ui::Application::shared()->statusBarHeight());
  IsSelfController = "2";
  ZuvoBLETool::shareInstance()->exit = false;
  view()->endEditing(true);
  NETWORKFOLLOWING();
  auto service = NetworkService::shareServeUtil();
  // The flag is normally true, and the screen then returns to the user's own timeline. When it was
  // set to false beforehand, this one appearance keeps the title and the chosen row, and the flag
  // is set back to true for the next.
  if (service->isBackMyTimeLine) {
    myTimelineLabel->setText(text::localized("mytimeline_title"));
    shownTimelineRow = 0;
    // Runs after the text is set, because the cut and the triangle's position depend on the new
    // title.
    setFitMyTimelineLabel();
  } else {
    service->isBackMyTimeLine = true;
  }
  // Comes last, once shownTimelineRow is settled for this appearance.
  reloadTableView();
}

void HomeViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  IsSelfController.clear();
}

void HomeViewController::layoutForStatusBarHeight(double statusBarHeight) {
  // Guards a call made before createHomeUI has built these two views.
  if (!tabBarView || !TimelineScrollView) return;
  double w = ui::Screen::width(), h = ui::Screen::height();
  // In both cases the scroll view ends where the tab bar begins. With a screen height of 568, a
  // status bar of 20 puts the tab bar at 478 and makes the scroll view 414 high; one of 40 moves
  // the bar up to 458 and leaves 394.
  if (statusBarHeight == 20) {
    tabBarView->setFrame({0, h - kTabBarHeight, w, kTabBarHeight});
    TimelineScrollView->setFrame({0, 64, w, h - 64 - kTabBarHeight});
  } else if (statusBarHeight == 40) {
    tabBarView->setFrame({0, h - kTabBarHeight - 20, w, kTabBarHeight});
    TimelineScrollView->setFrame({0, 64, w, h - 64 - 20 - kTabBarHeight});
  }
}

// ---- views ----

void HomeViewController::createHomeUI() {
  view()->setBackgroundColor(ui::Color::white());
  double w = ui::Screen::width(), h = ui::Screen::height();
  TimelineScrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, w, h - 64 - kTabBarHeight});
  TimelineScrollView->setBackgroundColor(ui::Color::white());
  TimelineScrollView->showsVerticalScrollIndicator = false;
  view()->addSubview(TimelineScrollView);
  // Needs the scroll view from above, as buildTopView adds its panel to it. It also creates
  // topView, whose bottom edge the next line reads.
  BuildUI();
  TimelineScrollView->setContentSize({w, topView->bottom()});
  buildTimeline();
}

void HomeViewController::BuildUI() {
  double w = ui::Screen::width();
  auto menuButton = std::make_shared<ui::Button>(ui::Rect{0, 0, 25, 19});
  menuButton->setImage(ui::imageNamed("mainMenu2"));
  menuButton->addTarget(self(), &HomeViewController::presentLeftMenu);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(menuButton));

  double statusBar = ui::Application::shared()->statusBarHeight();
  // The logo takes what the status bar leaves of the 64 points at the top, 44 when the status bar
  // is 20 high.
  auto logo = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w / 4, 64 - statusBar});
  logo->setImage(ui::imageNamed("mainmenu1"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  navigationItem().setTitleView(logo);

  buildCustomTabBar();
  buildTopView();
  rightBarButton();
}

void HomeViewController::buildCustomTabBar() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  tabBarView = std::make_shared<ui::View>(ui::Rect{0, h - kTabBarHeight, w, kTabBarHeight});
  tabBarView->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  auto caption = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 20});
  caption->setText(text::localized("home_tab_label"));
  caption->setTextAlignment(ui::TextAlign::Center);
  caption->setFont(ui::Font::system(13));
  caption->setTextColor(ui::Color::rgb(123, 124, 127));
  tabBarView->addSubview(caption);
  auto topLine = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
  topLine->setBackgroundColor(ui::Color::rgb(211, 211, 211));
  tabBarView->addSubview(topLine);
  // The order matters: position i gets tag 100 + i, and tabBarButtonEvents picks the screen by
  // that tag. Changing the icons' order means changing the switch there too.
  const char* icons[3] = {"zuvo-heart-rate", "zuvo-blood-pressure", "icon_mainmeasure_all"};
  for (int i = 0; i < 3; ++i) {
    // Each 70-point icon is centred in its third of the width. At a width of 375 a third is 125,
    // the inset 27.5, and the icons start at 27.5, 152.5 and 277.5.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{w / 3 * i + (w / 3 - 70) / 2, 20, 70, 70});
    icon->setImage(ui::imageNamed(icons[i]));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    tabBarView->addSubview(icon);
    // The button is added after the icon and so lies over it; the icon only draws, and taps go to
    // the button.
    auto button = std::make_shared<ui::Button>(ui::Rect{w / 3 * i, 20, w / 3, 48});
    button->setTag(100 + i);
    button->addTarget(self(), &HomeViewController::tabBarButtonEvents);
    tabBarView->addSubview(button);
  }
  for (int i = 1; i < 3; ++i) {
    auto separator = std::make_shared<ui::View>(ui::Rect{w / 3 * i, 33, 1, 44});
    separator->setBackgroundColor(ui::Color::rgb(123, 124, 127));
    tabBarView->addSubview(separator);
  }
  view()->addSubview(tabBarView);
}

void HomeViewController::buildTopView() {
  double w = ui::Screen::width();
  // Under the navigation bar, in the scroll view's coordinates.
  topView = std::make_shared<ui::View>(ui::Rect{0, 0, w, myTimeline_height + zuvoConnect_height});
  topView->setBackgroundColor(ui::Color::rgb(221, 222, 220));

  // With a title area 64 high the picture is about 42.7 points square and sits about 10.7 below
  // the top edge, which centres it vertically.
  double side = myTimeline_height / 1.5;
  myTimelineHomeImageView = std::make_shared<ui::ImageView>(
      ui::Rect{myTimeline_left, (myTimeline_height - side) / 2, side, side});
  myTimelineHomeImageView->setImage(ui::imageNamed("myTimelineHome"));
  myTimelineHomeImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  topView->addSubview(myTimelineHomeImageView);
  buildTitleArea();

  auto statusRow =
      std::make_shared<ui::View>(ui::Rect{0, myTimeline_height, w, zuvoConnect_height});
  statusRow->setBackgroundColor(ui::Color::rgb(197, 199, 200));
  connectedImageView = std::make_shared<ui::ImageView>(ui::Rect{20, 0, 44, 44});
  // A starting picture only; the block queued by rightBarButton replaces it according to the bind
  // state.
  connectedImageView->setImage(ui::imageNamed("myTimelineUbunding"));
  statusRow->addSubview(connectedImageView);
  // The row is split at half the width. On a screen 320 wide this label covers 64 to 160, the
  // location picture 160 to 204, and the location label 204 to 320.
  topViewLbl = std::make_shared<ui::Label>(ui::Rect{64, 0, w / 2 - 64, 44});
  topViewLbl->setText(text::localized("home_top_label"));
  topViewLbl->setFont(ui::Font::system(15));
  topViewLbl->setTextAlignment(ui::TextAlign::Left);
  // The row is 44 high: a state too long for half the width takes a second line.
  topViewLbl->setNumberOfLines(2);
  topViewLbl->setLineBreakMode(ui::LineBreak::WordWrap);
  statusRow->addSubview(topViewLbl);
  localizationImageView = std::make_shared<ui::ImageView>(ui::Rect{w / 2, 0, 44, 44});
  localizationImageView->setImage(ui::imageNamed("myTimelineLocalization"));
  statusRow->addSubview(localizationImageView);
  localizationLabel = std::make_shared<ui::Label>(ui::Rect{w / 2 + 44, 0, w / 2 - 44, 44});
  // The permission as it stands: the notice of a change came before this screen was built.
  const int permission = sys::LocationManager::authorizationStatus();
  // Either kind of grant counts as located. Any other status, including a question the user has
  // not answered yet, shows as not activated.
  const bool located =
      permission == sys::kAuthorizationAlways || permission == sys::kAuthorizationWhenInUse;
  localizationImageView->setImage(
      ui::imageNamed(located ? "myTimelineLocalizationYes" : "myTimelineLocalization"));
  localizationLabel->setText(
      text::localized(located ? "localization_activated" : "localization_not_activated"));
  localizationLabel->setFont(ui::Font::system(15));
  localizationLabel->setTextAlignment(ui::TextAlign::Left);
  localizationLabel->setNumberOfLines(2);
  localizationLabel->setLineBreakMode(ui::LineBreak::WordWrap);
  statusRow->addSubview(localizationLabel);
  topView->addSubview(statusRow);
  TimelineScrollView->addSubview(topView);
}

void HomeViewController::presentLeftMenu() {
  NetworkService::shareServeUtil()->isHomeVC = true;
  if (auto container = sideMenuViewController()) container->presentLeftMenuViewController();
}

void HomeViewController::rightBarButton() {
  // Rebuilt on the main queue, after the current event.
  std::weak_ptr<HomeViewController> weak = self();
  base::DispatchQueue::main().async([weak] {
    auto s = weak.lock();
    if (!s) return;
    // Read when the block runs and not when it was queued, so a bind change in between is already
    // reflected.
    bool bound = ZuvoBLETool::shareInstance()->isBind;
    s->connectedImageView->setImage(
        ui::imageNamed(bound ? "myTimelineConnected" : "myTimelineUbunding"));
    // The first run attaches the item and later runs rebuild the same one. Several calls within
    // one event are harmless, because the second block finds the item already there.
    if (!s->batteryItem) {
      // The screen answers the battery and state notices itself (the battery report goes to
      // the low-battery notices first), so the item observes nothing of its own.
      auto options = BatteryBarItem::optionsForScreen("HomeViewController");
      options.refreshNames.clear();
      options.handlesBattery = false;
      s->batteryItem = BatteryBarItem::attach(s, options);
    } else {
      s->batteryItem->rightBarButton();
    }
  });
}

void HomeViewController::LocalizationMethod(const base::Notification& note) {
  // The text is copied into the closure, since the notification is only a reference and may be
  // gone when the block runs. Here the whole userInfo is the value, not a dictionary to look into.
  std::string object = textOf(note.userInfo);
  std::weak_ptr<HomeViewController> weak = self();
  // Observers are registered before the views are built. Queuing the update lets a notice that
  // arrives during loading wait until the label and the picture exist.
  base::DispatchQueue::main().async([weak, object] {
    auto s = weak.lock();
    if (!s) return;
    // Only 1, as a number or as text, means activated; any other value shows the permission as
    // off.
    bool on = base::integerOfText(object) == 1;
    s->localizationLabel->setText(
        text::localized(on ? "localization_activated" : "localization_not_activated"));
    s->localizationImageView->setImage(
        ui::imageNamed(on ? "myTimelineLocalizationYes" : "myTimelineLocalization"));
  });
}

void HomeViewController::tabBarButtonEvents(ui::Control& sender) {
  // With no wearable bound, a tap shows a hint and no measurement screen is created.
  if (!ZuvoBLETool::shareInstance()->isBind) {
    ui::ProgressHUD::showInfoWithStatus(text::localized("home_tab_event"));
    return;
  }
  std::shared_ptr<ui::ViewController> screen;
  switch (sender.tag()) {
    case 100:
      screen = std::make_shared<HeartRateAnalysisVC>();
      break;
    case 101:
      screen = std::make_shared<BloodPressureVC>();
      break;
    case 102:
      screen = std::make_shared<ComprehensiveMeasurementVC>();
      break;
    default:
      // Leaving on an unknown tag ensures that screen is never null when it is presented below.
      return;
  }
  // Each tap presents a newly made screen inside its own navigation controller, so nothing carries
  // over in the screen object from an earlier measurement.
  presentViewController(ui::NavigationController::make(screen), true);
}
