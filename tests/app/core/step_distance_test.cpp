// The distance of a step count: 0.762 m (2.5 ft) a step, whole metres and feet under 1000 m,
// kilometres and miles from there on.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/core/StepDistance.h"

namespace {

TEST(StepDistance, MetricAndImperialFiguresOfAStepCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  struct Case {
    double steps;
    const char *metric, *metricUnit, *imperial, *imperialUnit;
  };
  const Case cases[] = {
      {0, "0", "step_m", "0", "step_ft"},
      {1, "0", "step_m", "2", "step_ft"},
      // Whole feet of the exact distance: a rounding error of the metres must not cost a foot.
      {718, "547", "step_m", "1795", "step_ft"},
      {812, "618", "step_m", "2030", "step_ft"},
      {999, "761", "step_m", "2497", "step_ft"},
      {1000, "762", "step_m", "2500", "step_ft"},
      {1312, "999", "step_m", "3280", "step_ft"},
      {1313, "1.0", "step_km", "0.6", "step_miles"},
      {5000, "3.8", "step_km", "2.4", "step_miles"},
      {24381, "18.6", "step_km", "11.5", "step_miles"},
      {-40, "0", "step_m", "0", "step_ft"},
      {nan, "0", "step_m", "0", "step_ft"},
      {inf, "0", "step_m", "0", "step_ft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    const auto d = StepDistance::of(c.steps);
    EXPECT_EQ(d.metric, c.metric);
    EXPECT_EQ(std::string(d.metricUnit), c.metricUnit);
    EXPECT_EQ(d.imperial, c.imperial);
    EXPECT_EQ(std::string(d.imperialUnit), c.imperialUnit);
  }
}

}  // namespace
