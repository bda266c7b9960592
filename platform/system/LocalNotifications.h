#pragma once

#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"

namespace sys {

// Local notices and the application icon badge. Nothing is shown here: scheduled notices are
// recorded (tests and the host read them) and the badge is a number.
struct LocalNotice {
  std::string body;
  base::Value userInfo;
  std::string sound;      // "default" for the default sound
  base::TimePoint fireDate;
};

class LocalNotifications {
 public:
  static LocalNotifications& shared();

  void schedule(LocalNotice notice);
  const std::vector<LocalNotice>& scheduled() const { return scheduled_; }
  void cancelAll() { scheduled_.clear(); }

  int badge() const { return badge_; }
  void setBadge(int value) { badge_ = value; }

 private:
  std::vector<LocalNotice> scheduled_;
  int badge_ = 0;
};

}  // namespace sys
