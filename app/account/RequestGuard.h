#pragma once

#include <string>
#include <utility>

#include "platform/base/Log.h"

// One request of a screen at a time: while a request is under way the screen's presses send
// nothing and leave a log line.
class RequestGuard {
 public:
  explicit RequestGuard(std::string busyLine) : busyLine_(std::move(busyLine)) {}

  // True when no request is under way; otherwise logs the busy line.
  bool idle() const {
    if (active_) base::log(busyLine_);
    return !active_;
  }
  // Begins a request when none is under way; false (after the busy line) otherwise.
  bool begin() {
    if (!idle()) return false;
    active_ = true;
    return true;
  }
  // Marks a request under way without the check, for a request that continues another.
  void hold() { active_ = true; }
  void end() { active_ = false; }
  bool active() const { return active_; }

 private:
  std::string busyLine_;
  bool active_ = false;
};
