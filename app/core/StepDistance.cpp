#include "app/core/StepDistance.h"

#include <cmath>
#include <cstdio>

namespace {

std::string oneDecimal(double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

StepDistance StepDistance::of(double steps) {
  StepDistance out;
  if (!std::isfinite(steps) || steps <= 0) return out;
  // In whole millimetres, so that a count of steps converts exactly: 1000 steps are 762 m and
  // 2500 ft, not 2499 ft after a rounding error of the metres.
  const double mm = std::floor(steps * 762);
  if (mm < 1e6) {
    out.metric = std::to_string(static_cast<long long>(std::floor(mm / 1000)));
    out.imperial = std::to_string(static_cast<long long>(std::floor(mm * 10 / 3048)));
    return out;
  }
  out.metric = oneDecimal(mm / 1e6);
  out.metricUnit = "step_km";
  out.imperial = oneDecimal(mm / 1609344);
  out.imperialUnit = "step_miles";
  return out;
}
