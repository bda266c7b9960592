#pragma once

// The distance walked in a number of steps, as every screen shows it: 0.762 m a step (2.5 ft),
// whole metres and feet under 1000 m, kilometres and miles to one decimal from 1000 m on.

#include <string>

class StepDistance {
 public:
  std::string metric = "0";
  const char* metricUnit = "step_m";  // or "step_km"
  std::string imperial = "0";
  const char* imperialUnit = "step_ft";  // or "step_miles"

  // The distance of a step count; no steps, a negative count or no finite number is 0 m, 0 ft.
  static StepDistance of(double steps);
};
