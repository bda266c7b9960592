/*
 * Decides whether a reading's value is possible, from one table of numeric ranges and three word
 * lists. plausibleText chooses the check by kind: word lists first, then the sleep duration, the
 * blood-pressure pair and last a single number, with plausible doing the range comparison.
 * fromWearable adds a stricter lower bound for readings straight from the device. A kind found in
 * neither the table nor the word lists passes, so a new kind goes unchecked until it is added to
 * one of them.
 */
#include "app/core/MeasurementRanges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/core/EachModel.h"
#include "platform/base/Log.h"

const std::vector<MeasurementRanges::Range>& MeasurementRanges::table() {
  // The columns are kind, lowest, highest and lowest measured. The 1 in the last column makes a
  // rate of 0 pass plausible but fail fromWearable.
  static const std::vector<Range> kTable = {
      {EachModel::kHeartRate, 0, 255, 1},     {EachModel::kBreathRate, 0, 255, 1},
      {EachModel::kBloodPressure, 0, 255, 0}, {EachModel::kSteps, 0, 10'000'000, 0},
      {EachModel::kSleep, 0, 24 * 60, 0},  // minutes
  };
  return kTable;
}

// The result points to a static list that callers must not free. Words are matched exactly,
// including their case and a leading backspace.
const std::vector<std::string_view>* MeasurementRanges::wordsOf(std::string_view kind) {
  // The wearable's own mood records carry a backspace before "Low" (older ones before
  // "Depression"); the server may send the fatigue words in Chinese.
  static const std::vector<std::string_view> kMood = {"Depression", "\bDepression", "Low",
                                                      "\bLow",      "Excitement",   "Calm"};
  static const std::vector<std::string_view> kFatigue = {"Normal", "Tired", "Very tired",
                                                         "正常",   "累",    "很疲惫"};
  static const std::vector<std::string_view> kEcg = {"Normal", "Abnormal"};
  if (kind == EachModel::kMood) return &kMood;
  if (kind == EachModel::kFatigue || kind == "Energy") return &kFatigue;
  if (kind == EachModel::kECG) return &kEcg;
  return nullptr;
}

std::optional<MeasurementRanges::Range> MeasurementRanges::rangeOf(std::string_view kind) {
  for (const auto& r : table())
    if (kind == r.kind) return r;
  return std::nullopt;
}

bool MeasurementRanges::plausible(std::string_view kind, double value) {
  auto r = rangeOf(kind);
  if (!r) return true;
  // Both ends pass: a heart rate of 255 is accepted, 256 is not. Infinity and NaN fail.
  return std::isfinite(value) && value >= r->lowest && value <= r->highest;
}

// Checks the form by hand before calling strtod, which alone would also take hexadecimal, "inf",
// "nan" and trailing text. " 12.5e1 " gives 125, while "12a" and "1e" give nothing.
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
  // Digits on one side of the point are enough: "5." and ".5" are numbers, "." is not.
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

namespace {

// The minutes of a duration "h:mm" or "h:mm:ss" (whole hours, minutes and seconds below 60).
std::optional<double> durationMinutes(std::string_view text) {
  double parts[3] = {0, 0, 0};
  size_t count = 0;
  // Each pass cuts off one part: "7:30:30" gives 7, 30 and 30, and so 7 * 60 + 30 + 30 / 60 =
  // 450.5 minutes.
  while (count < 3) {
    size_t colon = text.find(':');
    std::string_view part = text.substr(0, colon);
    // An empty part makes "7:" and ":30" fail.
    if (part.empty() || part.size() > 4) return std::nullopt;
    double n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    parts[count++] = n;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count < 2 || (count == 3 && text.find(':') != std::string_view::npos)) return std::nullopt;
  // Hours have no limit here; the range check in plausibleText stops them, so "24:00" (1440)
  // passes and "24:01" does not.
  if (parts[1] >= 60 || parts[2] >= 60) return std::nullopt;
  return parts[0] * 60 + parts[1] + parts[2] / 60;
}

}  // namespace

bool MeasurementRanges::plausibleText(std::string_view kind, std::string_view value) {
  // This comes before the range lookup because word kinds are not in the table and would otherwise
  // pass with any text.
  if (auto words = wordsOf(kind))
    return std::find(words->begin(), words->end(), value) != words->end();
  if (!rangeOf(kind)) return true;
  if (kind == EachModel::kSleep) {
    auto minutes = durationMinutes(value);
    return minutes && plausible(kind, *minutes);
  }
  if (kind == EachModel::kBloodPressure) {
    // One bare number is no reading: a blood pressure has its two values.
    if (numberOf(value)) return false;
    auto slash = value.find('/');
    if (slash == std::string_view::npos || value.find('/', slash + 1) != std::string_view::npos)
      return true;
    auto first = numberOf(value.substr(0, slash)), second = numberOf(value.substr(slash + 1));
    if (!first || !second) return true;
    // "128/85" needs both 128 and 85 in range; "128/300" fails on its second value.
    return plausible(kind, *first) && plausible(kind, *second);
  }
  auto n = numberOf(value);
  return !n || plausible(kind, *n);
}

bool MeasurementRanges::fromWearable(const std::string& kind, const std::string& value) {
  bool ok = plausibleText(kind, value);
  if (auto range = rangeOf(kind); ok && range) {
    // Only text that is one number meets this bound: a heart rate of "0" is dropped against 1,
    // while a sleep of "7:30" is no single number and keeps the earlier result.
    auto n = numberOf(value);
    ok = !n || *n >= range->lowestMeasured;
  }
  if (!ok) base::log("wearable: ", kind, " ", value, " is no reading it can measure; dropped");
  return ok;
}
