#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/CustomAlertView.h"
#include "app/core/EachModel.h"
#include "app/core/HomePublicMethod.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "app/sos/followingInfoModel.h"
#include "app/wecare/careFindController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The home screen: the content of the side-menu container and the first screen a registered
// user sees. It runs the app-wide set-up, scans for the wearable every 5 seconds while none is
// bound, and turns the wearable's events into the bind question, the status row and the
// battery item.
//
// Its operations are spread over files by area: HomeViewController.cpp (set-up, views,
// appearing), HomeViewControllerDevice.cpp (the wearable's events and the bind answer),
// HomeViewControllerTimeline.cpp (summary tiles, middle banner, the three-day timeline, the
// app-version notice), HomeViewControllerFirmware.cpp (the firmware version report and the
// firmware update offer).
//
// The scan timer and the observers are handles owned by the screen: a home screen that is
// replaced by a newer one (after "loginHomePage") stops scanning and answering device events
// when it ends, and takes its dialogs off the window.
class HomeViewController : public ui::ViewController,
                           public CustomViewDelegate,
                           public careFindControllerDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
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
  // ---- firmware (HomeViewControllerFirmware.cpp) ----
  // The wearable's version report: the version code, the update check while bound, and the
  // stored "oldVersionCode".
  void parsing_Firmware_Version_Match_Data(const base::Notification& note);
  // The update check ("getFirmwarepath.do") with the manager's version; an offered update
  // runs with this screen's dialogs. The argument is not read.
  void uploadDeviceVersion(const std::string& unused = "");

  // CustomViewDelegate: the bind question (tag 1254).
  void customViewDidDismiss(CustomAlertView& view, long index) override;

  // ---- tiles, banner, timeline and version notice (HomeViewControllerTimeline.cpp) ----
  static constexpr int kTimelineTag = 1;
  static constexpr int kStripTag = 0;
  static constexpr double kHeaderHeight = 50;
  // The web shop page the middle banner opens.
  static constexpr const char* kShopPage = "https://shop.zuvo-maker.example/";
  // The tiles, the middle banner and the timeline table, under the top panel.
  void buildTimeline();
  void AddControllerToMiddleView();
  void MiddleButtonMethod();
  // The own timeline is regrouped from the cache; then the table and the tiles redraw on the
  // main queue.
  void reloadTableView();
  // Folds or unfolds the day of the header button's tag.
  void expandButtonClicked(ui::Control& sender);
  // A tile's record ("MyTimelineSelectedNotification") opens its day-detail screen.
  void myTimeLineSelectMethod(const base::Notification& note);
  // The app-version notice ("versionUpdateIOS.do"): with 200007, a forced update opens the
  // install link at once, any other asks first.
  void getversionData(const base::Notification& note);
  // The title area (title, triangle, a transparent button over both), the add-person button
  // and the following strip under the title.
  void buildTitleArea();
  // Cuts the title to the area left of the triangle, and places the triangle after it.
  void setFitMyTimelineLabel();
  // Opens or closes the following strip (the triangle is selected while it is open).
  void selectedButtonMethod();
  // Whether the user's own timeline is shown: the strip's row 0 is the chosen one.
  bool isOwnTimeline() const;

  // ---- following strip and followed timelines (HomeViewControllerFollowing.cpp) ----
  static constexpr const char* kFollowingPath = "/friends/findfollowingbycondition.action";
  static constexpr const char* kFollowingDetailPath =
      "/friends/findfollowingdetailbycondition.action";
  // The add-person button opens the find screen while the user has at most this many
  // followed and pending persons.
  static constexpr size_t kMaxFollowing = 20;
  // The following-list request; the strip is rebuilt from its accepted rows.
  void NETWORKFOLLOWING();
  // A followed person's last three days, by the relation id.
  void NETWORKFriendData(const std::string& friendsTableId);
  // Row 0: the own timeline; row n: the n-th followed person's.
  void reloadHomePageData(int row);
  void addFriendButtonMethod();
  // After a follow request was sent from the find screen.
  void Hrefresh() override;
  // Back to the own timeline (title, picture, table).
  void showOwnTimeline();

  // ---- sharing and push clients (HomeViewControllerShare.cpp) ----
  // The QQ and WeChat clients with their app ids, the multi-network client's key and its
  // Instagram options.
  void registeredShare();
  // The push client: notification types, start with the environment's key, and the alias.
  void RegisterPushClient();
  // Hands a messaging app's return URL to its client (the scheme is the app id); false for
  // any other URL. Nothing routes return URLs here.
  bool application_openURL(const std::string& url);
  // The WeChat client's response: an alert with its error code.
  void onResp(int errorCode);

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& table,
                                           const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table,
                                                             int section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                         const ui::IndexPath& indexPath) override;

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
  std::shared_ptr<ui::View> myTimelineLabelButtonView;
  std::shared_ptr<ui::Button> selectedButton;    // the triangle right of the title
  std::shared_ptr<ui::Button> selectedButton_1;  // transparent, over the title area
  std::shared_ptr<ui::Button> addFriendButton;
  std::shared_ptr<ui::TableView> followingTableView;  // tag 0, hidden until opened
  std::shared_ptr<ui::ImageView> connectedImageView;
  std::shared_ptr<ui::ImageView> localizationImageView;
  std::shared_ptr<ui::Label> topViewLbl;
  std::shared_ptr<ui::Label> localizationLabel;
  std::shared_ptr<HomePublicMethod> publicMethod;
  std::shared_ptr<ui::ScrollView> TimelineScrollView;
  std::shared_ptr<ui::View> tabBarView;
  std::shared_ptr<ui::View> topView;
  base::Timer ScanTimer;
  std::shared_ptr<MyTimelineView> myTimelineView;
  std::shared_ptr<ui::View> middleView;
  std::shared_ptr<ui::TableView> tableView;
  std::vector<EachModelList> DataSourceArray;     // the timeline's day groups (at most 3)
  std::vector<std::string> DataSourceTitleArray;  // "yyyy-MM-dd" of each group
  std::vector<std::string> friendArray;           // row 0: the own timeline's title
  // Accepted followed persons (the strip's rows 1...), and accepted and pending ones.
  std::vector<std::shared_ptr<followingInfoModel>> followingData;
  std::vector<std::shared_ptr<followingInfoModel>> followingData_1;
  // The strip row whose timeline is shown (0: the user's own).
  int shownTimelineRow = 0;
  // The battery item of the navigation bar; the screen rebuilds it on its own device events.
  std::shared_ptr<BatteryBarItem> batteryItem;

  // Whether this screen runs its scan timer and answers device events.
  bool isLive() const { return ScanTimer.isValid(); }

 private:
  std::shared_ptr<HomeViewController> self();
  // Observes a notification with a member of this screen, for as long as the screen lives.
  void observe(const char* name, void (HomeViewController::*handler)(const base::Notification&));
  static ui::Rect dialogFrame();
  // The table as tall as its sections, and the scroll view's content down to its bottom.
  void fitTimeline();

  std::vector<base::Observation> observations_;
  // The BLE manager, for the destructor (which may run after the app's shared objects ended).
  std::weak_ptr<ZuvoBLETool> tool_;
};
