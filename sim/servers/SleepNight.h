#pragma once

// A night of sleep as the server reads it from the wearable's detail records ("SLEEP LIGHT"
// and "SLEEP DEEP" with their minutes, "TURN OVER"). Time that two records cover is counted
// once, so a night is never longer than from the start of its first record to the end of its
// last one, however many times its records were uploaded or seeded.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/servers/ReportStatistics.h"

namespace sim {

class SleepNight {
 public:
  static bool isDetail(const std::string& type);
  // Minutes of a detail value: decimal minutes ("45"), or hours and minutes ("1:30").
  static int64_t detailMinutes(const std::string& text);

  struct Figures {
    int64_t deep = 0, light = 0, turns = 0;  // minutes, minutes, distinct turn-over times
    std::string start, stop;  // first start and last end, "yyyy-MM-dd HH:mm:ss"; "" if none
    std::string lastPeriod;   // the start of the last light or deep period
    int64_t total() const { return deep + light; }
  };
  // The figures of one night's detail records, in any order.
  static Figures figures(const std::vector<StatRecord>& details);

  // The detail records of the night whose summary is dated `summaryDate`: from the newest
  // back, each record within 10 hours of the last one taken, starting at the summary, as the
  // app's day detail collects them. `records` oldest first.
  static std::vector<StatRecord> detailsOf(const std::vector<StatRecord>& records,
                                           const std::string& summaryDate);
  // The figures of the night of a "Sleep" summary: those of its detail records; a night
  // recorded without them counts a quarter of its length as deep sleep.
  static Figures ofSummary(const std::vector<StatRecord>& records, const StatRecord& summary);

  // Detail records grouped into nights: a night ends where more than 10 hours pass between the
  // end of one record and the start of the next. Each night's records oldest first.
  static std::vector<std::vector<StatRecord>> nights(std::vector<StatRecord> details);
};

}  // namespace sim
