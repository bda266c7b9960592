#include "platform/text/TimeZone.h"

#include <ctime>

#include "platform/base/RunLoop.h"

namespace text {

namespace {

constexpr int64_t kMicros = 1000000;

// Whole seconds toward minus infinity, so instants before 1970 break down correctly.
int64_t floorSeconds(base::TimePoint t, int* micros) {
  int64_t us = t.time_since_epoch().count();
  int64_t s = us / kMicros;
  int64_t rem = us % kMicros;
  if (rem < 0) {
    --s;
    rem += kMicros;
  }
  if (micros) *micros = static_cast<int>(rem);
  return s;
}

bool localTm(int64_t secs, std::tm* out) {
  std::time_t tt = static_cast<std::time_t>(secs);
  return localtime_r(&tt, out) != nullptr;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

int64_t TimeZone::offsetAt(base::TimePoint t) {
  std::tm tm{};
  if (!localTm(floorSeconds(t, nullptr), &tm)) return 0;
  return tm.tm_gmtoff;
}

int64_t TimeZone::offsetNow() {
  return offsetAt(base::RunLoop::main().now());
}

bool TimeZone::isDaylightSavingAt(base::TimePoint t) {
  std::tm tm{};
  if (!localTm(floorSeconds(t, nullptr), &tm)) return false;
  return tm.tm_isdst > 0;
}

bool TimeZone::isDaylightSavingNow() {
  return isDaylightSavingAt(base::RunLoop::main().now());
}

bool isLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

CivilTime toCivil(base::TimePoint t, Zone zone) {
  int micros = 0;
  int64_t secs = floorSeconds(t, &micros);
  std::tm tm{};
  std::time_t tt = static_cast<std::time_t>(secs);
  bool ok = zone == Zone::UTC ? gmtime_r(&tt, &tm) != nullptr : localtime_r(&tt, &tm) != nullptr;
  CivilTime c;
  if (!ok) return c;
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec;
  c.microsecond = micros;
  c.weekday = tm.tm_wday + 1;
  c.yearDay = tm.tm_yday;
  c.offset = zone == Zone::UTC ? 0 : tm.tm_gmtoff;
  c.daylightSaving = zone == Zone::Local && tm.tm_isdst > 0;
  return c;
}

std::optional<base::TimePoint> fromCivil(const CivilTime& c, Zone zone) {
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month) ||
      c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59 ||
      c.microsecond < 0 || c.microsecond >= kMicros)
    return std::nullopt;
  int64_t wall =
      daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) * 86400 +
      c.hour * 3600 + c.minute * 60 + c.second;
  int64_t secs = wall;
  if (zone == Zone::Local) {
    // Find the instant whose local wall time is `wall`: first guess with the offset at the
    // wall time read as UTC, then correct once with the offset at the guess.
    auto offsetOf = [](int64_t s) {
      return TimeZone::offsetAt(base::fromSeconds(0) + std::chrono::seconds(s));
    };
    int64_t o1 = offsetOf(wall - offsetOf(wall));
    secs = wall - o1;
    int64_t o2 = offsetOf(secs);
    if (o2 != o1) {
      int64_t alt = wall - o2;
      // Keep the candidate that really reads as `wall`; in a skipped hour neither does, and
      // the earlier offset (the larger instant) is used.
      if (offsetOf(alt) == o2)
        secs = alt;
      else
        secs = std::max(secs, alt);
    }
  }
  return base::TimePoint(std::chrono::seconds(secs)) + std::chrono::microseconds(c.microsecond);
}

}  // namespace text
