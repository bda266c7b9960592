#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"

namespace sys {

using BackgroundTaskId = uint64_t;
constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

// Background execution of the application: background tasks that the platform expires when
// the background time runs out, and the keep-alive handler it calls periodically while the
// app is in the background. Nothing is suspended here; the stand-in keeps the state and fires
// the handlers on the run loop at the instants the platform would.
class BackgroundExecution {
 public:
  // Background time a task gets once the app is in the background.
  static constexpr base::Duration kBackgroundTime = std::chrono::seconds(180);
  // The shortest keep-alive timeout the platform accepts.
  static constexpr double kMinimumKeepAliveTimeout = 600;

  static BackgroundExecution& shared();

  // Begins a task; the expiration handler runs when the background time is over. The handler
  // is expected to end the task; the platform forgets it afterwards either way.
  BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
  void endBackgroundTask(BackgroundTaskId id);
  bool isActive(BackgroundTaskId id) const { return tasks_.count(id) != 0; }
  size_t activeTaskCount() const { return tasks_.size(); }

  // Registers the handler called every `timeout` seconds (at least 600) while the app is in the
  // background; replaces an earlier one. Returns false for a shorter timeout.
  bool setKeepAliveTimeout(double timeout, std::function<void()> handler);
  void clearKeepAliveTimeout();
  bool hasKeepAliveHandler() const { return static_cast<bool>(keepAlive_); }

  // The application's state, told by whoever moves the app between foreground and background.
  void setInBackground(bool background);
  bool inBackground() const { return background_; }

  // Ends the background time now: every held task's expiration handler runs.
  void expireAll();

 private:
  struct Task {
    std::function<void()> expiration;
    base::Timer expiry;
  };
  void armExpiry(BackgroundTaskId id);
  void expire(BackgroundTaskId id);
  void armKeepAlive();

  std::map<BackgroundTaskId, Task> tasks_;
  BackgroundTaskId nextId_ = 1;
  bool background_ = false;
  double keepAliveTimeout_ = 0;
  std::function<void()> keepAlive_;
  base::Timer keepAliveTimer_;
};

}  // namespace sys
