#include "app/core/MeasurementRanges.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/core/EachModel.h"

const std::vector<MeasurementRanges::Range>& MeasurementRanges::table() {
  static const std::vector<Range> kTable = {
      {EachModel::kHeartRate, 0, 255},
      {EachModel::kBreathRate, 0, 255},
      {EachModel::kBloodPressure, 0, 255},
      {EachModel::kSteps, 0, 10'000'000},
  };
  return kTable;
}

std::optional<MeasurementRanges::Range> MeasurementRanges::rangeOf(std::string_view kind) {
  for (const auto& r : table())
    if (kind == r.kind) return r;
  return std::nullopt;
}

bool MeasurementRanges::plausible(std::string_view kind, double value) {
  auto r = rangeOf(kind);
  if (!r) return true;
  return std::isfinite(value) && value >= r->lowest && value <= r->highest;
}

std::optional<double> MeasurementRanges::numberOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  size_t i = 0;
  auto digits = [&text, &i] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t whole = digits(), fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // strtod reads a number beyond the double range as infinity, which no range holds.
  return std::strtod(std::string(text).c_str(), nullptr);
}

bool MeasurementRanges::plausibleText(std::string_view kind, std::string_view value) {
  if (!rangeOf(kind)) return true;
  if (kind == EachModel::kBloodPressure) {
    auto slash = value.find('/');
    if (slash == std::string_view::npos || value.find('/', slash + 1) != std::string_view::npos)
      return true;
    auto first = numberOf(value.substr(0, slash)), second = numberOf(value.substr(slash + 1));
    if (!first || !second) return true;
    return plausible(kind, *first) && plausible(kind, *second);
  }
  auto n = numberOf(value);
  return !n || plausible(kind, *n);
}
