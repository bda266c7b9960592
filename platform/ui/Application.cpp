/*
 * Carries the app through launch, background, foreground and exit, and passes outside events such
 * as incoming URLs and notifications on to the delegate, if there is one. The state is set before
 * the delegate hears that the app has become active or entered the background, so
 * applicationState() gives the new value inside those callbacks. The badge number is kept by
 * LocalNotifications, not here.
 */
#include "platform/ui/Application.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/system/LocalNotifications.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<Application> Application::shared() {
  return base::SingletonRegistry::get<Application>();
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate,
                         const base::Value& options) {
  delegate_ = std::move(delegate);
  state_ = ApplicationState::Inactive;
  // A false result is only handed back to the caller; the app still goes on to become active.
  bool ok = delegate_ ? delegate_->application_didFinishLaunchingWithOptions(*this, options) : true;
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  return ok;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  if (delegate_) delegate_->applicationWillResignActive(*this);
  state_ = ApplicationState::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
}

bool Application::openURL(const std::string& url) {
  opened_.push_back(url);
  base::log("open URL: ", url);
  return true;
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
  return delegate_ ? delegate_->application_openURL(*this, url, sourceApplication) : false;
}

int Application::applicationIconBadgeNumber() const {
  return sys::LocalNotifications::shared().badge();
}
void Application::setApplicationIconBadgeNumber(int n) {
  sys::LocalNotifications::shared().setBadge(n);
}

void Application::setStatusBarHeight(double h) {
  if (h == statusBarHeight_) return;
  // Taken before the height changes, because statusBarFrame() reads statusBarHeight_: going from
  // 20 to 40 hands the delegate a frame 20 high.
  Rect old = statusBarFrame();
  statusBarHeight_ = h;
  if (keyWindow_) {
    keyWindow_->setNeedsLayout();
    // A std::function, so that the lambda can call itself for the whole view tree under the key
    // window.
    std::function<void(View&)> mark = [&](View& v) {
      v.setNeedsLayout();
      for (auto& s : v.subviews()) mark(*s);
    };
    mark(*keyWindow_);
  }
  if (delegate_) delegate_->application_didChangeStatusBarFrame(*this, old);
}

void Application::deliverDeviceToken(const std::string& token) {
  if (delegate_)
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRemoteNotification(const base::Value& userInfo) {
  if (delegate_) delegate_->application_didReceiveRemoteNotification(*this, userInfo);
}

void Application::deliverLocalNotification(const base::Value& userInfo, const std::string& body) {
  if (delegate_) delegate_->application_didReceiveLocalNotification(*this, userInfo, body);
}

void Application::terminate(int code) {
  if (terminated_) return;
  // Set before the delegate is called, so a terminate() from inside applicationWillTerminate
  // returns at once and the first exit code stands.
  terminated_ = true;
  if (delegate_) delegate_->applicationWillTerminate(*this);
  base::log("application exits (", code, ")");
  // A handler takes the place of stopping the loop. With no handler and a virtual main loop,
  // nothing is stopped here.
  if (exitHandler_) {
    exitHandler_(code);
  } else if (!base::RunLoop::main().isVirtual()) {
    base::RunLoop::main().stop();
  }
}

}  // namespace ui
