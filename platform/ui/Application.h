#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Types.h"

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };

// The app delegate: what the application tells the app about its life.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool application_didFinishLaunchingWithOptions(Application&, const base::Value& options) {
    (void)options;
    return true;
  }
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  // A URL handed to the app by another app (a sharing app returning).
  virtual bool application_openURL(Application&, const std::string& url,
                                   const std::string& sourceApplication) {
    (void)url;
    (void)sourceApplication;
    return false;
  }
  virtual void application_didChangeStatusBarFrame(Application&, const Rect& oldFrame) {
    (void)oldFrame;
  }
  virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(
      Application&, const std::string& token) {
    (void)token;
  }
  virtual void application_didReceiveRemoteNotification(Application&, const base::Value& userInfo) {
    (void)userInfo;
  }
  virtual void application_didReceiveLocalNotification(Application&, const base::Value& userInfo,
                                                       const std::string& body) {
    (void)userInfo;
    (void)body;
  }
};

// The running application: its delegate and state, the key window, URLs it was asked to open,
// the icon badge, the status bar and the orderly exit.
class Application {
 public:
  static std::shared_ptr<Application> shared();

  // Starts the app with its delegate: didFinishLaunching, then didBecomeActive.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const base::Value& options = nullptr);
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  ApplicationState applicationState() const { return state_; }
  // The person leaves the app or comes back to it.
  void enterBackground();
  void enterForeground();

  std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
  void setKeyWindow(std::shared_ptr<Window> w) { keyWindow_ = std::move(w); }

  // Opening a URL outside the app: recorded and logged; true.
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const { return !url.empty(); }
  const std::vector<std::string>& openedURLs() const { return opened_; }
  // A URL coming in from another app: goes to the delegate.
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication = "");

  int applicationIconBadgeNumber() const;
  void setApplicationIconBadgeNumber(int n);

  // 20 points, or 40 while a call is on.
  double statusBarHeight() const { return statusBarHeight_; }
  Rect statusBarFrame() const { return {0, 0, Screen::kWidth, statusBarHeight_}; }
  void setStatusBarHeight(double h);

  // The phone system's version text ("10.3"); tests set another.
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

  void registerUserNotificationSettings(int types) { notificationTypes_ = types; }
  int userNotificationTypes() const { return notificationTypes_; }
  void registerForRemoteNotifications() { remoteRegistered_ = true; }
  bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
  // Test and host hooks: the push service answers or delivers.
  void deliverDeviceToken(const std::string& token);
  void deliverRemoteNotification(const base::Value& userInfo);
  void deliverLocalNotification(const base::Value& userInfo, const std::string& body);

  // Orderly exit: the delegate hears willTerminate, then the exit handler runs (the host
  // stops its loop; by default the main run loop is stopped).
  void terminate(int code = 0);
  bool isTerminated() const { return terminated_; }
  void setExitHandler(std::function<void(int)> h) { exitHandler_ = std::move(h); }

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::shared_ptr<Window> keyWindow_;
  std::vector<std::string> opened_;
  double statusBarHeight_ = 20;
  std::string systemVersion_ = "10.3";
  int notificationTypes_ = 0;
  bool remoteRegistered_ = false;
  bool terminated_ = false;
  std::function<void(int)> exitHandler_;
};

}  // namespace ui
