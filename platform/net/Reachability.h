#pragma once

#include <memory>

namespace net {

// The phone's network as the app sees it: 0 none, 1 Wi-Fi, 2 cellular. Nothing here probes
// the machine's network: tests and the host set the status, and every change is announced
// on the default notification centre as kChangedNotification with {"status": n}.
class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
  static constexpr const char* kChangedNotification = "net.reachability.changed";

  static std::shared_ptr<Reachability> shared();

  int status() const { return status_; }
  bool isReachable() const { return status_ != NotReachable; }
  // Values other than 0, 1 and 2 are ignored.
  void setStatus(int status);
  // Announces the current status once, on the next turn of the run loop, as a monitor does
  // when it starts.
  void startNotifier();

 private:
  int status_ = ReachableViaWiFi;
};

}  // namespace net
