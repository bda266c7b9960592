/*
 * Holds background tasks by id and gives each a one-shot timer while the app is in the background;
 * going to the foreground cancels the timers but keeps the tasks. The keep-alive timer follows the
 * same switch, and its handler stays registered across it.
 */
#include "platform/system/BackgroundExecution.h"

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"

namespace sys {

BackgroundExecution& BackgroundExecution::shared() {
  return *base::SingletonRegistry::get<BackgroundExecution>();
}

BackgroundTaskId BackgroundExecution::beginBackgroundTask(std::function<void()> expirationHandler) {
  BackgroundTaskId id = nextId_++;
  tasks_[id].expiration = std::move(expirationHandler);
  if (background_) armExpiry(id);
  return id;
}

void BackgroundExecution::endBackgroundTask(BackgroundTaskId id) {
  tasks_.erase(id);
}

void BackgroundExecution::armExpiry(BackgroundTaskId id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  it->second.expiry = base::Timer::once(kBackgroundTime, [this, id] { expire(id); });
}

void BackgroundExecution::expire(BackgroundTaskId id) {
  // A task may have ended before its timer fires; then there is nothing to run.
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  // The handler is moved out and the task erased before the call, so a handler that ends its own
  // task or begins another finds the map in order.
  auto handler = std::move(it->second.expiration);
  tasks_.erase(it);
  if (handler) handler();
}

void BackgroundExecution::expireAll() {
  // The ids are copied because expire() erases from the map.
  std::vector<BackgroundTaskId> ids;
  for (const auto& [id, task] : tasks_) ids.push_back(id);
  for (auto id : ids) expire(id);
}

bool BackgroundExecution::setKeepAliveTimeout(double timeout, std::function<void()> handler) {
  if (timeout < kMinimumKeepAliveTimeout || !handler) return false;
  keepAliveTimeout_ = timeout;
  keepAlive_ = std::move(handler);
  armKeepAlive();
  return true;
}

void BackgroundExecution::clearKeepAliveTimeout() {
  keepAlive_ = nullptr;
  keepAliveTimer_.cancel();
}

void BackgroundExecution::armKeepAlive() {
  keepAliveTimer_.cancel();
  if (!background_ || !keepAlive_) return;
  keepAliveTimer_ = base::Timer::repeating(base::seconds(keepAliveTimeout_), [this] {
    auto handler = keepAlive_;  // the handler may register a new one
    if (handler) handler();
  });
}

void BackgroundExecution::setInBackground(bool background) {
  // Repeating the current state must not restart the 180 seconds of the held tasks.
  if (background == background_) return;
  background_ = background;
  for (auto& [id, task] : tasks_) {
    if (background) {
      armExpiry(id);
    } else {
      task.expiry.cancel();
    }
  }
  armKeepAlive();
}

}  // namespace sys
