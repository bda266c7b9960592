/*
 * Turns the guardian record into yes-or-no answers: whether a flag is on and whether a measurement
 * lies outside its limits. fromServer prepares the server's record for store, and stored hands it
 * back. Every reading goes through textOf, which flattens texts and numbers to text, and then
 * integerValue, which makes a whole number of it, so a limit held as 90 or as "90" acts the same.
 * No state is kept here; the record lives in the settings store under one key.
 */
#include "app/sos/GuardianSettings.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "app/core/EachModel.h"
#include "platform/store/UserDefaults.h"

base::Value GuardianSettings::defaults() {
  return {{dyastolicLower, "60"},   {dyastolicHighter, "90"}, {systolicLower, "90"},
          {systolicHighter, "140"}, {heartLower, "48"},       {heartHighter, "140"},
          {breathLower, "11"},      {breathHighter, "23"},    {isToMe, "1"},
          {isToSOS, "0"},           {isToWeCare, "0"}};
}

base::Value GuardianSettings::fromServer(const base::Value& serverRecord) {
  // Anything but a dictionary yields the full defaults, so a caller that would rather keep its old
  // record has to test the type before calling.
  if (!serverRecord.is_object()) return defaults();
  // A null member is absent: the settings screen shows its field empty, so no limit may apply.
  base::Value record = base::Value::object();
  for (const auto& [key, value] : serverRecord.items())
    if (!value.is_null()) record[key] = value;
  // A record without any limit is shown with the default limits and the own phone on; those
  // are then what applies.
  static const char* const kLimits[] = {dyastolicLower,  dyastolicHighter, systolicLower,
                                        systolicHighter, heartLower,       heartHighter,
                                        breathLower,     breathHighter};
  bool anyLimit = false;
  for (const char* key : kLimits) {
    auto text = textOf(record, key);
    // Empty texts do not count, but one filled limit is enough to keep the record as sent: with
    // only heartLower "50" no default is mixed in, and the heart pair stays unused for want of its
    // upper limit.
    anyLimit = anyLimit || (text && !text->empty());
  }
  if (!anyLimit) {
    base::Value defs = defaults();
    for (const char* key : kLimits) record[key] = defs[key];
    // The other two targets keep what the server sent.
    record[isToMe] = defs[isToMe];
  }
  return record;
}

base::Value GuardianSettings::stored() {
  base::Value v = store::UserDefaults::standard().objectForKey(kKey);
  // A null result is harmless to the readers below: textOf finds nothing in it, so flags read as
  // off and no value is out of range.
  return v.is_object() ? v : base::Value();
}

void GuardianSettings::store(const base::Value& record) {
  auto& defaults = store::UserDefaults::standard();
  defaults.removeObjectForKey(kKey);
  defaults.setObject(kKey, record);
}

std::optional<std::string> GuardianSettings::textOf(const base::Value& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  const base::Value& v = *it;
  if (v.is_string()) return v.get<std::string>();
  // Unsigned numbers are tested first because the integer test accepts them too, and reading them
  // as signed would spoil values above the signed range.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The cast drops the fraction, so 98.7 becomes "98". The bound keeps the cast defined; NaN,
    // infinities and larger values count as absent.
    if (std::isfinite(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
  }
  return std::nullopt;
}

int64_t GuardianSettings::integerValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 10;
  // Stops at the first character that is no digit: "72.5" gives 72, "-5" gives -5 and "abc" gives
  // 0.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value > kMax) break;  // far beyond any limit; keeps the arithmetic defined
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

bool GuardianSettings::flagOn(const base::Value& record, const char* key) {
  auto t = textOf(record, key);
  return t && integerValue(*t) == 1;
}

bool GuardianSettings::outOfRange(const base::Value& record, const char* lowerKey,
                                  const char* upperKey, int64_t value) {
  auto lower = textOf(record, lowerKey);
  auto upper = textOf(record, upperKey);
  if (!lower || !upper || lower->empty() || upper->empty()) return false;
  // Both limits belong to the allowed range: with 48 and 140, the values 48 and 140 pass while 47
  // and 141 are out.
  return value < integerValue(*lower) || value > integerValue(*upper);
}

bool GuardianSettings::outOfRange(const base::Value& record, const EachModel& model) {
  if (model.measuretype == EachModel::kHeartRate)
    return outOfRange(record, heartLower, heartHighter, integerValue(model.measureData));
  if (model.measuretype == EachModel::kBreathRate)
    return outOfRange(record, breathLower, breathHighter, integerValue(model.measureData));
  if (model.measuretype != EachModel::kBloodPressure) return false;
  auto slash = model.measureData.find('/');
  if (slash == std::string::npos) return false;
  int64_t a = integerValue(model.measureData.substr(0, slash));
  int64_t b = integerValue(model.measureData.substr(slash + 1));
  // The larger number is taken as systolic whatever the order, so "85/150" is judged like
  // "150/85". With the default limits 85 lies within 60 to 90, but 150 exceeds 140, so the reading
  // is out of range.
  int64_t systolic = std::max(a, b), diastolic = std::min(a, b);
  auto dl = textOf(record, dyastolicLower), du = textOf(record, dyastolicHighter);
  bool diastolicUsed = dl && du && !dl->empty() && !du->empty();
  if (diastolicUsed && outOfRange(record, dyastolicLower, dyastolicHighter, diastolic)) return true;
  return outOfRange(record, systolicLower, systolicHighter, systolic);
}
