#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/BackgroundTask.h"
#include "app/core/DeviceNotificationNames.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/net/Reachability.h"
#include "platform/system/Location.h"
#include "platform/ui/Application.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Window.h"

class HomeViewController;
class RegisterController;

// The application delegate: the launch sequence and the choice of the root screen (the
// registration screen, or the side-menu container with the home screen and the side menu),
// the rebuild of the container on "loginHomePage", the network type with the flush of the
// offline queue, and the life cycle (the background keep-alive, the status-bar layout).
class AppDelegate : public ui::ApplicationDelegate,
                    public ui::SideMenuDelegate,
                    public sys::LocationManagerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr const char* kLoginHomePage = DeviceNotificationName::loginHomePage;
  static constexpr int64_t kBackgroundInterval = 5;
  // The menu's status-bar style while it is open.
  static constexpr int kMenuStatusBarStyle = 2;

  // The program's entry: starts the application with a new app delegate.
  static std::shared_ptr<AppDelegate> launchApplication(const base::Value& options = nullptr);
  // The app delegate of the running application, if any.
  static std::shared_ptr<AppDelegate> current();

  // ui::ApplicationDelegate
  bool application_didFinishLaunchingWithOptions(ui::Application& app,
                                                 const base::Value& options) override;
  void applicationDidEnterBackground(ui::Application& app) override;
  void applicationWillEnterForeground(ui::Application& app) override;
  void applicationDidBecomeActive(ui::Application& app) override;
  // A measurement held in memory because its write failed gets a last try.
  void applicationWillTerminate(ui::Application& app) override;
  void application_didChangeStatusBarFrame(ui::Application& app, const ui::Rect& oldFrame) override;

  // Rebuilds the container with a new home screen and makes it the root.
  void loginHomePage();
  void reachabilityChanged(const base::Notification& note);
  // Sets the network type from the monitor's status and flushes the offline queue when the
  // network is reachable.
  void updateInterface(const net::Reachability& monitor);
  // The keep-alive callback: scans for the wearable while none is bound and no log-out
  // stopped reconnection.
  void backgroundCallback(base::Timer& timer);

  // The root rule: the stored app user id, maker-account id and server base URL (any text).
  static bool isRegistered();
  // Whether the phone system's version, read as a number, is at least 8.0 (the push
  // registrations need it).
  static bool systemIsAtLeast8(const ui::Application& app);

  // ---- position and place name (AppDelegateLocation.cpp) ----
  // The one location manager, started at launch.
  void startLocationUpdates();
  void locationManager_didUpdateLocations(sys::LocationManager& manager,
                                          const std::vector<sys::Location>& locations) override;
  void locationManager_didFailWithError(sys::LocationManager& manager,
                                        const std::string& error) override;
  void locationManager_didChangeAuthorizationStatus(sys::LocationManager& manager,
                                                    int status) override;
  // Turns currLocation into a place name and stores "addressDic" with the current texts.
  void reverseGeocode(const sys::Location& location);
  // The stored place after a geocoding: the current coordinates, with the place name found;
  // when none was found the address is empty (never an older place's name).
  void storePlace(const std::optional<std::string>& placeName);

  std::shared_ptr<sys::LocationManager> locationManager;
  std::optional<sys::Location> currLocation;
  std::string txtLng;  // GCJ-02, five decimals
  std::string txtLat;
  int64_t flag = 0;  // 1 after a status that did not allow location use

  // ---- pushes and local notices (AppDelegatePush.cpp) ----
  // Observes the push client's notices.
  void startPushObservers();
  void networkDidLogin(const base::Notification& note);
  void networkDidReceiveMessage(const base::Notification& note);
  // The handlers of one custom message; each tests its own conditions.
  void AddFriendNotice(const base::Value& message);
  void ZuvoUpdateNotice(const base::Value& message);
  void Guandian(const base::Value& message);
  // Shows the card of an SOS text received at the given time.
  void showSOSCard(const std::string& sosText, const std::string& time);
  void application_didRegisterForRemoteNotificationsWithDeviceToken(
      ui::Application& app, const std::string& token) override;
  void application_didReceiveRemoteNotification(ui::Application& app,
                                                const base::Value& userInfo) override;
  void application_didReceiveLocalNotification(ui::Application& app, const base::Value& userInfo,
                                               const std::string& body) override;
  // Shows the follow-request popups of the queue; set by the follow-request popup's owner.
  static std::function<void()>& followRequestPresenter();

  std::string msgContentStr;

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::SideMenuContainer> sideMenuViewController;
  std::shared_ptr<HomeViewController> home;
  std::shared_ptr<BackgroundTask> bgTask;
  std::shared_ptr<net::Reachability> internetReachability;
  base::Value launchOptions;
  std::shared_ptr<RegisterController> registerController;

 private:
  void buildContainer();
  void layoutHomeForStatusBar();

  base::Observation loginObservation_;
  base::Observation pushLoginObservation_;
  base::Observation pushMessageObservation_;
  base::Observation reachabilityObservation_;
};
