#pragma once

#include <functional>
#include <memory>

#include "platform/base/RunLoop.h"

namespace base {

// A timer on the main run loop, held by a handle: destroying or reassigning the handle
// cancels it. A repeating timer schedules its next tick before it calls the callback, so the
// callback may cancel it or drop the handle.
class Timer {
 public:
  using Callback = std::function<void()>;

  Timer() = default;
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // Fires once after delay.
  static Timer once(Duration delay, Callback cb);
  // Fires every interval; with fireNow the first tick comes at once (on the next turn).
  static Timer repeating(Duration interval, Callback cb, bool fireNow = false);

  void cancel();
  bool isValid() const;
  // Moves the next tick; later ticks of a repeating timer follow on from it.
  void setFireDate(TimePoint when);
  TimePoint fireDate() const;
  Duration interval() const;

 private:
  struct State;
  static void arm(const std::shared_ptr<State>& s, TimePoint when);
  std::shared_ptr<State> state_;
};

}  // namespace base
