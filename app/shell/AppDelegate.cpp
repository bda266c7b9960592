#include "app/shell/AppDelegate.h"

#include <algorithm>

#include "app/account/RegisterController.h"
#include "app/account/SettingsViewController.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/core/SystemVersion.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/SosAlerting.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "app/sos/SosAlertSequence.h"
#include "app/wecare/WCCustomView.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/AudioSession.h"
#include "platform/system/LocalNotifications.h"
#include "platform/ui/NavigationController.h"

namespace {

// User notification types: badge 1, sound 2, alert 4.
constexpr int kBadgeAndSound = 3;
constexpr int kBadgeSoundAndAlert = 7;

// The rooms below reach the app delegate and each other through these hooks: the registration
// screen a log-out shows becomes the delegate's (and the follow-request popups follow the queue
// log-out emptied: none stays over it), the follow-request popups show the queue of follow
// requests the pushes bring, and the SOS room sends the BLE manager's alerts.
const bool kHooksInstalled = [] {
  SettingsViewController::registerScreenShown() =
      [](const std::shared_ptr<RegisterController>& reg) {
        if (auto app = AppDelegate::current()) app->registerController = reg;
        WCCustomView::showPendingRequests();
      };
  AppDelegate::followRequestPresenter() = [] { WCCustomView::showPendingRequests(); };
  // The BLE manager's SOS press and guardian window send their messages through the SOS room.
  SosAlerting::installed() = std::make_shared<SosAlertSequence>();
  return true;
}();

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::launchApplication(const base::Value& options) {
  (void)kHooksInstalled;
  auto delegate = std::make_shared<AppDelegate>();
  ui::Application::shared()->launch(delegate, options);
  return delegate;
}

std::shared_ptr<AppDelegate> AppDelegate::current() {
  return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared()->delegate());
}

bool AppDelegate::isRegistered() {
  auto& defaults = store::UserDefaults::standard();
  return defaults.has(SettingsKey::UserIDZuvo) && defaults.has(SettingsKey::PlenzUserID) &&
         defaults.has(SettingsKey::URL);
}

bool AppDelegate::application_didFinishLaunchingWithOptions(ui::Application& app,
                                                            const base::Value& options) {
  launchOptions = options;
  bgTask = std::make_shared<BackgroundTask>();

  std::weak_ptr<AppDelegate> weak = weak_from_this();
  loginObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      kLoginHomePage, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->loginHomePage();
      });
  store::UserDefaults::standard().removeObjectForKey(SettingsKey::localmeasure);
  app.setApplicationIconBadgeNumber(0);
  if (systemIsAtLeast8(app)) {
    app.registerUserNotificationSettings(kBadgeAndSound);
    app.registerForRemoteNotifications();
  }

  // Errors of the audio session are of no consequence here.
  auto& session = sys::AudioSession::shared();
  session.setCategory(sys::AudioSession::kCategoryPlayback);
  session.setActive(true);

  startLocationUpdates();
  app.registerUserNotificationSettings(kBadgeSoundAndAlert);

  window = std::make_shared<ui::Window>(ui::Screen::bounds());
  buildContainer();
  window->setBackgroundColor(ui::Color::white());
  window->makeKeyAndVisible();

  registerController = std::make_shared<RegisterController>();
  registerController->setHomeBlock([weak] {
    auto self = weak.lock();
    if (self && self->window) self->window->setRootViewController(self->sideMenuViewController);
  });

  if (isRegistered()) {
    window->setRootViewController(sideMenuViewController);
  } else {
    window->setRootViewController(registerController);
  }

  // The network type follows the internet monitor: it tells Wi-Fi and cellular apart, where a
  // Wi-Fi-only monitor would call a phone on a cellular network offline.
  reachabilityObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      net::Reachability::kChangedNotification, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->reachabilityChanged(note);
      });
  internetReachability = net::Reachability::shared();
  internetReachability->startNotifier();
  updateInterface(*internetReachability);
  startPushObservers();
  return true;
}

bool AppDelegate::systemIsAtLeast8(const ui::Application& app) {
  return ::systemIsAtLeast8(app);
}

void AppDelegate::buildContainer() {
  auto newHome = std::make_shared<HomeViewController>();
  auto nav = ui::NavigationController::make(newHome);
  auto menu = std::make_shared<ZuvoLeftViewController>();
  auto container = std::make_shared<ui::SideMenuContainer>(nav, menu, nullptr);
  container->scaleMenuView = false;
  container->fadeMenuView = false;
  container->scaleBackgroundImageView = false;
  container->scaleContentView = false;
  container->menuPreferredStatusBarStyle = kMenuStatusBarStyle;
  container->delegate = weak_from_this();
  home = newHome;
  sideMenuViewController = container;
}

void AppDelegate::loginHomePage() {
  // The previous container, its home screen and every screen it shows are released here; the
  // old home screen's scan timer, observers and dialogs end with it (a bind question it was
  // asking passes to the new home screen).
  auto previous = home;
  buildContainer();
  if (previous) home->adoptBindQuestion(*previous);
  previous.reset();
  window->setRootViewController(sideMenuViewController);
}

void AppDelegate::reachabilityChanged(const base::Notification&) {
  if (internetReachability) updateInterface(*internetReachability);
}

void AppDelegate::updateInterface(const net::Reachability& monitor) {
  // 2 cellular, 1 Wi-Fi, 0 none; a reachable network flushes the offline queue.
  NetworkService::shareServeUtil()->updateNetType(monitor.status());
}

void AppDelegate::backgroundCallback(base::Timer&) {
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->isBind && !tool->exit) tool->startScan();
}

void AppDelegate::applicationDidEnterBackground(ui::Application& app) {
  app.setApplicationIconBadgeNumber(0);
  bgTask->startBackgroundTasks(kBackgroundInterval, shared_from_this(),
                               &AppDelegate::backgroundCallback);
}

void AppDelegate::applicationWillEnterForeground(ui::Application& app) {
  auto& defaults = store::UserDefaults::standard();
  defaults.removeObjectForKey(SettingsKey::localmeasure);
  defaults.removeObjectForKey(SettingsKey::localSleep);
  defaults.removeObjectForKey(SettingsKey::localStep);
  app.setApplicationIconBadgeNumber(0);
  sys::LocalNotifications::shared().cancelAll();
  bgTask->stopBackgroundTask();
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
  if (!store::UserDefaults::standard().synchronize())
    base::log("exit: settings changes could not be written and are lost with the process");
  auto net = NetworkService::shareServeUtil();
  if (!net->hasUnsavedMeasurements() || net->retryUnsavedWrites()) return;
  // What is lost with the process: a record the server already took is not among them.
  if (size_t n = net->unsavedQueueRecords(); n == 1)
    base::log("exit: a measurement could not be written and is lost with the process");
  else if (n > 1)
    base::log("exit: ", n, " measurements could not be written and are lost with the process");
  if (size_t n = net->unsavedSampleFiles(); n == 1)
    base::log(
        "exit: a file of measurement samples could not be written and is lost with the "
        "process");
  else if (n > 1)
    base::log("exit: ", n,
              " files of measurement samples could not be written and are lost with the process");
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
  layoutHomeForStatusBar();
}

void AppDelegate::application_didChangeStatusBarFrame(ui::Application&, const ui::Rect&) {
  layoutHomeForStatusBar();
}

void AppDelegate::layoutHomeForStatusBar() {
  if (home) home->layoutForStatusBarHeight(ui::Application::shared()->statusBarHeight());
}
