#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/Clock.h"

namespace text {

// The local time zone, from the TZ rules the process runs under (a zone name such as
// "Europe/Rome" or a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3"), through ICU. "Now" is
// the main run loop's clock, so a virtual clock moves the zone's answers too.
class TimeZone {
 public:
  // Offset from UTC in seconds (east positive) at an instant.
  static int64_t offsetAt(base::TimePoint t);
  static int64_t offsetNow();
  // Daylight-saving time in force at an instant.
  static bool isDaylightSavingAt(base::TimePoint t);
  static bool isDaylightSavingNow();
};

// A calendar date and time of day, broken down in a zone (Gregorian from 1582-10-15, Julian
// before; years before 1 AD count down from 0).
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  int weekday = 5;     // 1 Sunday .. 7 Saturday
  int yearDay = 0;     // 0..365
  int64_t offset = 0;  // seconds east of UTC in force at that instant
  bool daylightSaving = false;
};

enum class Zone { Local, UTC };

CivilTime toCivil(base::TimePoint t, Zone zone = Zone::Local);
// The instant of a wall-clock time (weekday, yearDay, offset are ignored). Nothing for fields
// out of range (month 13, February 30) or a year the clock cannot hold. A local time skipped
// by a clock change is read with the offset in force before the change; a repeated one as
// its later instant.
std::optional<base::TimePoint> fromCivil(const CivilTime& c, Zone zone = Zone::Local);

bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace text
