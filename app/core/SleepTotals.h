#pragma once

// The totals of one night from the wearable's sleep records ("SLEEP LIGHT" and "SLEEP DEEP"
// with their minutes, "TURN OVER"), as every screen shows them. Time that two records cover
// (a night from the wearable over the same hours as a downloaded one) is counted once, so a
// night is never longer than from the start of its first record to the end of its last one.

#include <cstdint>
#include <string>

#include "app/core/EachModel.h"

class SleepTotals {
 public:
  int64_t deep = 0;     // minutes
  int64_t light = 0;    // minutes
  int64_t wakeups = 0;  // turn-overs, one per time
  int64_t total() const { return deep + light; }

  // Minutes of a sleep text: one part is minutes; "h:m" and longer give h x 60 + m (later
  // parts ignored); a text that is no number reads as 0.
  static int64_t minutesOf(const std::string& text);

  // The totals of one night's records, in any order.
  static SleepTotals of(const EachModelList& night);

  // The records of the night of `anchorDate`: walking `records` from the last to the first, a
  // record whose time (its date plus the leading number of its value as seconds) lies within
  // 10 hours of the anchor belongs to it and becomes the anchor. `edgeInside`: whether exactly
  // 10 hours is within. Returned in the order walked (newest first).
  static EachModelList nightOf(const EachModelList& records, const std::string& anchorDate,
                               bool edgeInside);
};
