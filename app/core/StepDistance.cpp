#include "app/core/StepDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Calories past this are shown as this, the largest figure every whole-number type holds.
constexpr double kMostCalories = 9.2e18;

std::string fixed(double v, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

StepDistance StepDistance::of(double steps) {
  StepDistance out;
  if (!std::isfinite(steps) || steps <= 0) return out;
  // The metres are rounded first; feet, kilometres and miles are figures of those metres, so
  // 1312 steps (999.7 m) read 1000 m, that is 1.0 km.
  const double metres = std::round(steps * 0.762);
  out.calories = fixed(std::min(std::round(steps * 0.041015625), kMostCalories), 0);
  if (metres < 1000) {
    out.metric = fixed(metres, 0);
    out.imperial = fixed(std::round(metres * 3.280839895013123), 0);
    return out;
  }
  out.metric = fixed(metres / 1000, 1);
  out.metricUnit = "step_km";
  out.imperial = fixed(metres * 0.000621371192237, 1);
  out.imperialUnit = "step_miles";
  return out;
}
