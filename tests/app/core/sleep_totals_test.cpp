// A night's totals count the time its records cover once: records repeated, contained in one
// another or overlapping (a night from the wearable over a downloaded one) never make a night
// longer than from its first record's start to its last record's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/SleepTotals.h"
#include "tests/support/TestEnv.h"

namespace {

EachModelPtr rec(const char* type, const char* date, const char* data) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measuredate = date;
  m->measureData = data;
  return m;
}

class SleepTotalsTest : public testing_support::EnvTest {};

TEST_F(SleepTotalsTest, TimeTwoRecordsCoverCountsOnce) {
  const struct {
    const char* name;
    EachModelList night;
    int64_t deep, light, wakeups;
  } cases[] = {
      {"back to back",
       {rec("SLEEP LIGHT", "2016-05-06 23:00:00", "60"),
        rec("SLEEP DEEP", "2016-05-07 00:00:00", "1:30"),
        rec("TURN OVER", "2016-05-07 00:40:00", "")},
       90,
       60,
       1},
      {"the same record twice",
       {rec("SLEEP DEEP", "2016-05-07 00:00:00", "90"),
        rec("SLEEP DEEP", "2016-05-07 00:00:00", "90"), rec("TURN OVER", "2016-05-07 00:40:00", ""),
        rec("TURN OVER", "2016-05-07 00:40:00", "")},
       90,
       0,
       1},
      {"one inside another: the earlier one holds the time",
       {rec("SLEEP LIGHT", "2016-05-07 00:00:00", "120"),
        rec("SLEEP DEEP", "2016-05-07 00:30:00", "30")},
       0,
       120,
       0},
      {"overlapping: only the later part of the second counts",
       {rec("SLEEP DEEP", "2016-05-07 01:00:00", "60"),
        rec("SLEEP LIGHT", "2016-05-07 00:00:00", "90")},
       30,
       90,
       0},
      {"in any order",
       {rec("SLEEP LIGHT", "2016-05-07 03:00:00", "60"),
        rec("SLEEP LIGHT", "2016-05-07 01:00:00", "60")},
       0,
       120,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SleepTotals t = SleepTotals::of(c.night);
    EXPECT_EQ(t.deep, c.deep);
    EXPECT_EQ(t.light, c.light);
    EXPECT_EQ(t.wakeups, c.wakeups);
    EXPECT_EQ(t.total(), c.deep + c.light);
  }
}

}  // namespace
