#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/BatteryBarItem.h"
#include "app/core/CustomAlertView.h"
#include "app/core/HomePublicMethod.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The home screen: the content of the side-menu container and the first screen a registered
// user sees. It runs the app-wide set-up, scans for the wearable every 5 seconds while none is
// bound, and turns the wearable's events into the bind question, the status row and the
// battery item.
//
// Its operations are spread over files by area: HomeViewController.cpp (set-up, views,
// appearing), HomeViewControllerDevice.cpp (the wearable's events and the bind answer).
//
// The scan timer and the observers are handles owned by the screen: a home screen that is
// replaced by a newer one (after "loginHomePage") stops scanning and answering device events
// when it ends, and takes its dialogs off the window.
class HomeViewController : public ui::ViewController, public CustomViewDelegate {
 public:
  static constexpr int kBindDialogTag = 1254;
  static constexpr double kScanInterval = 5.0;
  static constexpr double kTabBarHeight = 90;

  HomeViewController();
  ~HomeViewController() override;

  // ---- set-up and views (HomeViewController.cpp) ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void initData();
  void addPersonalInfo();
  void createHomeUI();
  void BuildUI();
  void buildCustomTabBar();
  void buildTopView();
  void rightBarButton();
  void createNotofication();
  void LocalizationMethod(const base::Notification& note);
  void tabBarButtonEvents(ui::Control& sender);
  // Takes over the bind question that the home screen this one replaces is asking, so that
  // the answer reaches the live home screen.
  void adoptBindQuestion(HomeViewController& previous);
  // Opens the side menu with both sections expanded.
  void presentLeftMenu();
  // The frames of the tab bar and the timeline for a status bar of the given height (20 or 40
  // points; any other height changes nothing).
  void layoutForStatusBarHeight(double statusBarHeight);

  // ---- the wearable's events (HomeViewControllerDevice.cpp) ----
  void scanZuvo();
  void BLEstates(const base::Notification& note);
  void BLEisConnected(const base::Notification& note);
  void BLEisBindNotice(const base::Notification& note);
  void theDeviceIsNotMobilePhoneBindingEquipment();
  void parsing_Request_Binding_Data(const base::Notification& note);
  void parsing_Match_Information_Data(const base::Notification& note);
  void parsing_unbundling_Data(const base::Notification& note);
  void parsingBatteryStateData(const base::Notification& note);
  void sendCalibrationData();
  // CustomViewDelegate: the bind question (tag 1254).
  void customViewDidDismiss(CustomAlertView& view, long index) override;

  // ---- fields ----
  std::shared_ptr<CustomAlertView> dd;        // the unbound-wearable (waiting) dialog
  std::shared_ptr<CustomAlertView> alerview;  // the bind question
  std::string IsSelfController;               // "2" while on screen, empty otherwise
  bool isSendCalibration = false;
  double myTimeline_height = 64;
  double zuvoConnect_height = 44;
  double myTimeline_left = 20;
  double myTimelineView_height = 500;
  double tableView_height = 500;
  std::shared_ptr<ui::ImageView> myTimelineHomeImageView;
  std::shared_ptr<ui::Label> myTimelineLabel;
  std::shared_ptr<ui::ImageView> connectedImageView;
  std::shared_ptr<ui::ImageView> localizationImageView;
  std::shared_ptr<ui::Label> topViewLbl;
  std::shared_ptr<ui::Label> localizationLabel;
  std::shared_ptr<HomePublicMethod> publicMethod;
  std::shared_ptr<ui::ScrollView> TimelineScrollView;
  std::shared_ptr<ui::View> tabBarView;
  std::shared_ptr<ui::View> topView;
  base::Timer ScanTimer;
  // The battery item of the navigation bar; the screen rebuilds it on its own device events.
  std::shared_ptr<BatteryBarItem> batteryItem;

  // Whether this screen runs its scan timer and answers device events.
  bool isLive() const { return ScanTimer.isValid(); }

 private:
  std::shared_ptr<HomeViewController> self();
  // Observes a notification with a member of this screen, for as long as the screen lives.
  void observe(const char* name, void (HomeViewController::*handler)(const base::Notification&));
  static ui::Rect dialogFrame();

  std::vector<base::Observation> observations_;
  // The BLE manager, for the destructor (which may run after the app's shared objects ended).
  std::weak_ptr<ZuvoBLETool> tool_;
};
