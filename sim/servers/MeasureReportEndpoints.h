#pragma once

// The app server's report statistics of blood pressure, breath rate, mood and fatigue, steps
// and sleep, for a day, a week and a month, on the fake server. Every reply is computed from
// the user's stored records (ReportStatistics): the period's figures and one row per hour or
// day that holds records.

#include "platform/base/Value.h"
#include "sim/servers/ReportStatistics.h"

namespace sim {

class FakeAppServer;

class MeasureReportEndpoints {
 public:
  // Adds the fifteen endpoints to the server (the server does so when it is made).
  static void install(FakeAppServer& server);

  // The replies over a user's stored records, for tests and benchmarks.
  static base::Value bloodPressureReply(const std::vector<StatRecord>& records,
                                        const std::string& anchor, ReportPeriod period);
  static base::Value breathReply(const std::vector<StatRecord>& records, const std::string& anchor,
                                 ReportPeriod period);
  static base::Value moodFatigueReply(const std::vector<StatRecord>& records,
                                      const std::string& anchor, ReportPeriod period);
  static base::Value stepsReply(const std::vector<StatRecord>& records, const std::string& anchor,
                                ReportPeriod period);
  static base::Value sleepReply(const std::vector<StatRecord>& records, const std::string& anchor,
                                ReportPeriod period);

  // "h:m" of whole minutes.
  static std::string hoursMinutes(int64_t minutes);
};

}  // namespace sim
