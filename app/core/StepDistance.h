#pragma once

// The distance walked and the energy burned in a number of steps, as every screen shows them:
// 0.762 m a step, rounded to whole metres; whole feet of those metres under 1000 m, kilometres
// and miles to one decimal from 1000 m on; 0.041015625 kcal a step, rounded to whole kcal.

#include <string>

class StepDistance {
 public:
  std::string metric = "0";
  const char* metricUnit = "step_m";  // or "step_km"
  std::string imperial = "0";
  const char* imperialUnit = "step_ft";  // or "step_miles"
  std::string calories = "0";            // kcal

  // The figures of a step count; no steps, a negative count or no finite number is 0 m, 0 ft,
  // 0 kcal.
  static StepDistance of(double steps);
};
