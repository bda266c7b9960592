/*
 * Reads the system's wall clock in whole microseconds; it can jump backwards.
 */
#include "platform/base/Clock.h"

namespace base {

TimePoint RealClock::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());  // RealClock
}

}  // namespace base
