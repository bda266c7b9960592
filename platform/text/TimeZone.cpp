/*
 * Converts between instants and calendar fields, in UTC or the local zone, and tells the local
 * offset and daylight saving. Field conversions share ICU calendars kept per thread; since a
 * calendar is changed by each use, every conversion sets it up anew. toCivil reads the fields from
 * a calendar of the wanted zone, while fromCivil always computes in UTC and then shifts the result
 * by the local offset. Questions about offsets go straight to the zone.
 */
#include "platform/text/TimeZone.h"

#include <unicode/gregocal.h>

#include <memory>

#include "platform/base/RunLoop.h"
#include "platform/text/IcuTime.h"

namespace text {

namespace {

constexpr int64_t kMicros = 1000000;

// A Gregorian calendar in a zone, made once per thread and zone.
class CalendarCache {
 public:
  icu::Calendar& forZone(Zone zone) {
    if (zone == Zone::UTC) {
      if (!utc_) utc_ = make(icutime::utcZone());
      return *utc_;
    }
    uint64_t generation = icutime::localZoneGeneration();
    // The calendar holds its own copy of the zone, so a change of TZ reaches it only by making a
    // new one. The UTC calendar never needs that.
    if (!local_ || generation != localGeneration_) {
      local_ = make(icutime::localZone());
      localGeneration_ = generation;
    }
    return *local_;
  }

 private:
  static std::unique_ptr<icu::Calendar> make(const icu::TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) cal = std::make_unique<icu::GregorianCalendar>(status);
    return cal;
  }

  std::unique_ptr<icu::Calendar> utc_, local_;
  uint64_t localGeneration_ = 0;
};

CalendarCache& calendars() {
  thread_local CalendarCache cache;
  return cache;
}

}  // namespace

int64_t TimeZone::offsetAt(base::TimePoint t) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says the date is an instant, not wall time.
  icutime::localZone().getOffset(icutime::toUDate(t), false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  // ICU gives milliseconds in two parts: 3,600,000 standard and 3,600,000 daylight make 7200
  // seconds.
  return (static_cast<int64_t>(raw) + dst) / 1000;
}

int64_t TimeZone::offsetNow() {
  return offsetAt(base::RunLoop::main().now());
}

bool TimeZone::isDaylightSavingAt(base::TimePoint t) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  icutime::localZone().getOffset(icutime::toUDate(t), false, raw, dst, status);
  return U_SUCCESS(status) && dst != 0;
}

bool TimeZone::isDaylightSavingNow() {
  return isDaylightSavingAt(base::RunLoop::main().now());
}

bool isLeapYear(int y) {
  // 2024 and 2000 are leap years, 1900 is not.
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

CivilTime toCivil(base::TimePoint t, Zone zone) {
  icu::Calendar& cal = calendars().forZone(zone);
  UErrorCode status = U_ZERO_ERROR;
  UDate ms = icutime::toUDate(t);
  cal.setTime(ms, status);
  CivilTime c;
  if (U_FAILURE(status)) return c;
  // The extended year runs on through zero, so 1 BC is 0; the plain year field would need the era
  // beside it.
  c.year = cal.get(UCAL_EXTENDED_YEAR, status);
  c.month = cal.get(UCAL_MONTH, status) + 1;
  c.day = cal.get(UCAL_DATE, status);
  c.hour = cal.get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal.get(UCAL_MINUTE, status);
  c.second = cal.get(UCAL_SECOND, status);
  // toUDate rounds down, so the difference is 0 to 999 even before 1970. One microsecond before
  // 1970 gives ms -1, a difference of 999 and a millisecond field of 999: 999,999 in all.
  c.microsecond = static_cast<int>(t.time_since_epoch().count() - static_cast<int64_t>(ms) * 1000) +
                  cal.get(UCAL_MILLISECOND, status) * 1000;
  c.weekday = cal.get(UCAL_DAY_OF_WEEK, status);
  c.yearDay = cal.get(UCAL_DAY_OF_YEAR, status) - 1;
  int32_t dst = cal.get(UCAL_DST_OFFSET, status);
  c.offset = (static_cast<int64_t>(cal.get(UCAL_ZONE_OFFSET, status)) + dst) / 1000;
  c.daylightSaving = dst != 0;
  // ICU calls do nothing once status holds an error, so one check covers all the reads above, and
  // no half-filled result gets out.
  if (U_FAILURE(status)) return CivilTime{};
  return c;
}

std::optional<base::TimePoint> fromCivil(const CivilTime& c, Zone zone) {
  // ICU's calendar has no microseconds, so its strict check could not catch these.
  if (c.microsecond < 0 || c.microsecond >= kMicros) return std::nullopt;
  // The wall time read strictly as UTC (fields out of range refused), then placed in the zone.
  icu::Calendar& cal = calendars().forZone(Zone::UTC);
  // Removes what the last use of this shared calendar left behind, milliseconds included. Strict
  // mode then makes getTime fail for a date like February 30 instead of rolling it into March.
  cal.clear();
  cal.setLenient(false);
  cal.set(UCAL_EXTENDED_YEAR, c.year);
  cal.set(UCAL_MONTH, c.month - 1);
  cal.set(UCAL_DATE, c.day);
  cal.set(UCAL_HOUR_OF_DAY, c.hour);
  cal.set(UCAL_MINUTE, c.minute);
  cal.set(UCAL_SECOND, c.second);
  UErrorCode status = U_ZERO_ERROR;
  UDate wall = cal.getTime(status);
  // Restored before the error check, so that a refused date does not leave the shared calendar
  // strict.
  cal.setLenient(true);
  if (U_FAILURE(status)) return std::nullopt;
  UDate instant = zone == Zone::UTC ? wall : icutime::wallToInstant(wall, icutime::localZone());
  auto t = icutime::fromUDate(instant);
  if (!t) return std::nullopt;
  auto micros = std::chrono::microseconds(c.microsecond);
  // Compared by subtraction, because the sum itself could overflow close to the clock's last
  // instant.
  if (t->time_since_epoch().count() > std::numeric_limits<int64_t>::max() - micros.count())
    return std::nullopt;
  return *t + micros;
}

}  // namespace text
