#pragma once

#include <chrono>
#include <cstdint>

namespace base {

// Durations and instants in microseconds; instants count from 1970-01-01 UTC so that the same
// clock serves timers and the dates the app shows and stores.
using Duration = std::chrono::microseconds;
using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

constexpr Duration seconds(double s) { return Duration(static_cast<int64_t>(s * 1e6)); }
constexpr Duration millis(int64_t ms) { return Duration(ms * 1000); }
// Seconds since 1970 as a double, the way the app keeps time stamps.
inline double toSeconds(TimePoint t) { return static_cast<double>(t.time_since_epoch().count()) / 1e6; }
inline TimePoint fromSeconds(double s) { return TimePoint(seconds(s)); }

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual bool isVirtual() const = 0;
};

// The system's clock; the only place that reads the real time.
class RealClock : public Clock {
 public:
  TimePoint now() const override;
  bool isVirtual() const override { return false; }
};

// A clock that moves only when the run loop advances it.
class VirtualClock : public Clock {
 public:
  // 2026-12-17 09:00:00 UTC, a fixed instant so tests are repeatable.
  static constexpr int64_t kDefaultStart = 1797498000;

  explicit VirtualClock(TimePoint start = fromSeconds(kDefaultStart)) : now_(start) {}
  TimePoint now() const override { return now_; }
  bool isVirtual() const override { return true; }
  void set(TimePoint t) { now_ = t; }

 private:
  TimePoint now_;
};

}  // namespace base
