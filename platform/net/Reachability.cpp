/*
 * Holds a network status set by callers and posts it on the default notification centre: at once
 * when it changes, or from a queued main-queue block when the notifier starts.
 */
#include "platform/net/Reachability.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"

namespace net {

namespace {
void announce(int status) {
  base::NotificationCenter::defaultCenter().post(Reachability::kChangedNotification,
                                                 base::Value{{"status", status}});
}
}  // namespace

std::shared_ptr<Reachability> Reachability::shared() {
  return base::SingletonRegistry::get<Reachability>();
}

void Reachability::setStatus(int status) {
  if (status < NotReachable || status > ReachableViaWWAN || status == status_) return;
  status_ = status;
  announce(status);
}

void Reachability::startNotifier() {
  std::weak_ptr<Reachability> weak = weak_from_this();
  // The status is read when the block runs, so a change made meanwhile is what gets announced.
  base::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) announce(self->status_);
  });
}

}  // namespace net
