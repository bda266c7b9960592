// The figures of a step count: 0.762 m a step rounded to whole metres, whole feet of those metres
// under 1000 m, kilometres and miles from there on, and 0.041015625 kcal a step, rounded.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/core/StepDistance.h"

namespace {

TEST(StepDistance, FiguresOfAStepCountAreRoundedNotCut) {
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  struct Case {
    double steps;
    const char *metric, *metricUnit, *imperial, *imperialUnit, *calories;
  };
  const Case cases[] = {
      {0, "0", "step_m", "0", "step_ft", "0"},
      {1, "1", "step_m", "3", "step_ft", "0"},
      {718, "547", "step_m", "1795", "step_ft", "29"},
      {812, "619", "step_m", "2031", "step_ft", "33"},
      // 40.96 kcal reads 41.
      {999, "761", "step_m", "2497", "step_ft", "41"},
      {1000, "762", "step_m", "2500", "step_ft", "41"},
      // 999.744 m is 1000 m, so kilometres and miles; 53.81 kcal reads 54.
      {1312, "1.0", "step_km", "0.6", "step_miles", "54"},
      {1313, "1.0", "step_km", "0.6", "step_miles", "54"},
      {5000, "3.8", "step_km", "2.4", "step_miles", "205"},
      {24369, "18.6", "step_km", "11.5", "step_miles", "1000"},
      {24381, "18.6", "step_km", "11.5", "step_miles", "1000"},
      // 5769.99 kcal reads 5770.
      {140677, "107.2", "step_km", "66.6", "step_miles", "5770"},
      {-40, "0", "step_m", "0", "step_ft", "0"},
      {nan, "0", "step_m", "0", "step_ft", "0"},
      {inf, "0", "step_m", "0", "step_ft", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    const auto d = StepDistance::of(c.steps);
    EXPECT_EQ(d.metric, c.metric);
    EXPECT_EQ(std::string(d.metricUnit), c.metricUnit);
    EXPECT_EQ(d.imperial, c.imperial);
    EXPECT_EQ(std::string(d.imperialUnit), c.imperialUnit);
    EXPECT_EQ(d.calories, c.calories);
  }
}

}  // namespace
