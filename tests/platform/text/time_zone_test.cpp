// The local time zone from TZ: offsets and daylight saving, wall times broken down and built.
#include <gtest/gtest.h>

#include <array>
#include <ctime>

#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::TestEnv;

// POSIX offsets count westward, so CET-1 is one hour ahead of UTC. The changes fall on the last
// Sundays of March, at the default 02:00, and of October, at 03:00 summer time: both are 01:00
// UTC.
constexpr const char* kRomeRule = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kFull = "yyyy-MM-dd HH:mm:ss";

// Reads in UTC, so the result does not depend on the zone a test has set. A text that cannot be
// read fails the test but yields the default time point, and the test runs on.
base::TimePoint utc(const char* text) {
  auto t = text::parseDate(kFull, text, text::Zone::UTC);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(base::TimePoint{});
}

struct OffsetCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters
  // GoogleTest accepts.
  const char* name;
  const char* tz;
  const char* instant;  // UTC
  // Seconds east of UTC with daylight saving included: Rome has 3600 in winter and 7200 in summer.
  int64_t offset;
  bool dst;
};

class ZoneOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ZoneOffsets, AtTheInstant) {
  const OffsetCase& c = GetParam();
  TestEnv env(c.tz);
  base::TimePoint t = utc(c.instant);
  EXPECT_EQ(text::TimeZone::offsetAt(t), c.offset);
  EXPECT_EQ(text::TimeZone::isDaylightSavingAt(t), c.dst);
  // The broken-down time carries its own offset and flag, which must agree with the direct
  // queries.
  text::CivilTime local = text::toCivil(t);
  EXPECT_EQ(local.offset, c.offset);
  EXPECT_EQ(local.daylightSaving, c.dst);
}

// The Rome pairs lie one second apart around each change, once by zone name and once by rule, so a
// change applied a second off fails.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneOffsets,
    ::testing::Values(
        OffsetCase{"Utc", "UTC", "2026-07-01 12:00:00", 0, false},
        OffsetCase{"ShanghaiWinter", "Asia/Shanghai", "2026-01-15 12:00:00", 28800, false},
        OffsetCase{"ShanghaiSummer", "Asia/Shanghai", "2026-07-15 12:00:00", 28800, false},
        // China kept daylight saving from 1986 to 1991.
        OffsetCase{"Shanghai1988", "Asia/Shanghai", "1988-07-01 00:00:00", 32400, true},
        OffsetCase{"RomeBeforeSpring", "Europe/Rome", "2026-03-29 00:59:59", 3600, false},
        OffsetCase{"RomeAtSpring", "Europe/Rome", "2026-03-29 01:00:00", 7200, true},
        OffsetCase{"RomeBeforeAutumn", "Europe/Rome", "2026-10-25 00:59:59", 7200, true},
        OffsetCase{"RomeAtAutumn", "Europe/Rome", "2026-10-25 01:00:00", 3600, false},
        OffsetCase{"Rome1969Summer", "Europe/Rome", "1969-07-20 20:17:00", 7200, true},
        OffsetCase{"RomeRuleBeforeSpring", kRomeRule, "2026-03-29 00:59:59", 3600, false},
        OffsetCase{"RomeRuleAtSpring", kRomeRule, "2026-03-29 01:00:00", 7200, true},
        OffsetCase{"RomeRuleBeforeAutumn", kRomeRule, "2026-10-25 00:59:59", 7200, true},
        OffsetCase{"RomeRuleAtAutumn", kRomeRule, "2026-10-25 01:00:00", 3600, false},
        OffsetCase{"IndiaHalfHour", "IST-5:30", "2026-07-01 00:00:00", 19800, false},
        OffsetCase{"QuotedName", "<+0545>-5:45", "2026-07-01 00:00:00", 20700, false},
        OffsetCase{"WestOfGreenwich", "<-03>3", "2026-07-01 00:00:00", -10800, false},
        // A rule without change days takes the United States' ones.
        OffsetCase{"DefaultChangeDays", "XST8XDT", "2026-07-01 00:00:00", -25200, true},
        OffsetCase{"EmptyIsUtc", "", "2026-07-01 00:00:00", 0, false}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

// Every hour of a year, a POSIX rule reads as the C library reads it.
TEST(ZoneRules, AgreeWithTheCLibraryHourByHour) {
  // Between them the rules cover summers that run over New Year, a change at hour 24, days counted
  // with J, a stated summer offset (MDT6), quoted names and zones without daylight saving.
  for (const char* rule :
       {kRomeRule, "EST5EDT,M3.2.0,M11.1.0", "AEST-10AEDT,M10.1.0,M4.1.0/3",
        "NZST-12NZDT,M9.5.0,M4.1.0/3", "CST-8", "UTC-8", "IST-5:30", "<+0545>-5:45",
        "XST3XDT,J60/1:30,J300/0", "MST7MDT6,M3.2.0/02:30,M11.1.0/24", "EST5EDT"}) {
    SCOPED_TRACE(rule);
    TestEnv env(rule);
    int mismatches = 0;
    // Half-hour steps also land on changes such as J60/1:30. The loop gives up after three
    // mismatches, so one misread rule does not flood the output.
    for (int64_t s = 1767225600; s < 1767225600 + 366 * 86400 && mismatches < 3; s += 1800) {
      std::time_t tt = static_cast<std::time_t>(s);
      std::tm tm{};
      // Uses the process's TZ, so env has to exist before this call.
      localtime_r(&tt, &tm);
      base::TimePoint t = base::fromSeconds(static_cast<double>(s));
      if (text::TimeZone::offsetAt(t) != tm.tm_gmtoff ||
          text::TimeZone::isDaylightSavingAt(t) != (tm.tm_isdst > 0)) {
        ++mismatches;
        ADD_FAILURE() << "at " << s << ": " << text::TimeZone::offsetAt(t) << " vs "
                      << tm.tm_gmtoff;
      }
    }
  }
}

TEST(ZoneRules, AZoneNeitherNamedNorARuleIsUtcWithALogLine) {
  // An unknown name, a rule with a start but no end, and a rule whose days are bare numbers, which
  // is not accepted here although J60 is.
  for (const char* tz : {"Nowhere/Land", "CET-1CEST,M3.5.0", "CET-1CEST,60,300"}) {
    SCOPED_TRACE(tz);
    TestEnv env(tz);
    EXPECT_EQ(text::TimeZone::offsetAt(utc("2026-07-01 00:00:00")), 0);
    EXPECT_TRUE(env.logContains(tz));
  }
}

TEST(ZoneRules, FollowTzWhenItChangesAndNowIsTheRunLoopsClock) {
  TestEnv env(kRomeRule);
  // The now queries use this clock, so the expected offsets do not depend on the day the test
  // runs.
  env.clock().set(utc("2026-07-01 00:00:00"));
  EXPECT_EQ(text::TimeZone::offsetNow(), 7200);
  EXPECT_TRUE(text::TimeZone::isDaylightSavingNow());
  EXPECT_EQ(text::formatDate(kFull, utc("2026-07-01 00:00:00")), "2026-07-01 02:00:00");
  env.clock().set(utc("2026-12-01 00:00:00"));
  EXPECT_EQ(text::TimeZone::offsetNow(), 3600);
  EXPECT_FALSE(text::TimeZone::isDaylightSavingNow());

  // Switches the zone within one test: offsets, writing, reading and breaking down must all drop
  // the Rome rule at once.
  env.setTimeZone("Asia/Shanghai");
  EXPECT_EQ(text::TimeZone::offsetNow(), 28800);
  EXPECT_EQ(text::formatDate(kFull, utc("2026-07-01 00:00:00")), "2026-07-01 08:00:00");
  EXPECT_EQ(text::parseDate(kFull, "2026-07-01 08:00:00"), utc("2026-07-01 00:00:00"));
  EXPECT_EQ(text::toCivil(utc("2026-07-01 00:00:00")).hour, 8);
}

TEST(CivilTime, BrokenDownInTheZone) {
  TestEnv env("Europe/Rome");
  // Half past eleven at night in UTC is 00:30 in Rome, so day, month and year all turn over, while
  // the UTC breakdown below stays in 2026.
  base::TimePoint t = utc("2026-12-31 23:30:05") + base::millis(250);
  text::CivilTime local = text::toCivil(t);
  EXPECT_EQ(local.year, 2027);
  EXPECT_EQ(local.month, 1);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 0);
  EXPECT_EQ(local.minute, 30);
  EXPECT_EQ(local.second, 5);
  EXPECT_EQ(local.microsecond, 250000);
  // Weekdays count from 1 for Sunday, whereas yearDay counts from 0, which makes December 31 of
  // 2026 day 364.
  EXPECT_EQ(local.weekday, 6);  // a Friday
  EXPECT_EQ(local.yearDay, 0);
  text::CivilTime inUtc = text::toCivil(t, text::Zone::UTC);
  EXPECT_EQ(inUtc.year, 2026);
  EXPECT_EQ(inUtc.yearDay, 364);
  EXPECT_EQ(inUtc.offset, 0);
  // Both breakdowns name the same instant, so each must lead back to t, fraction included, when
  // read in its own zone.
  EXPECT_EQ(text::fromCivil(local), t);
  EXPECT_EQ(text::fromCivil(inUtc, text::Zone::UTC), t);
  // Before 1970, to the microsecond.
  base::TimePoint early = utc("1969-12-31 23:59:59") + std::chrono::microseconds(1);
  // The instant is 999999 microseconds before the epoch. Rounding must go down to second 59 plus 1
  // microsecond; cutting toward zero would give second 0 and a negative fraction.
  text::CivilTime e = text::toCivil(early, text::Zone::UTC);
  EXPECT_EQ(e.second, 59);
  EXPECT_EQ(e.microsecond, 1);
  EXPECT_EQ(text::fromCivil(e, text::Zone::UTC), early);
}

TEST(CivilTime, WallTimesAroundTheClockChangesAndOutOfRange) {
  TestEnv env("Europe/Rome");
  auto wall = [](int month, int day, int hour, int minute) {
    text::CivilTime c;
    c.year = 2026;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return text::fromCivil(c);
  };
  // Skipped by the spring change: the winter offset; repeated in autumn: the later instant.
  EXPECT_EQ(wall(3, 29, 2, 30), utc("2026-03-29 01:30:00"));
  // In Rome 02:30 occurs at 00:30 and again at 01:30 UTC.
  EXPECT_EQ(wall(10, 25, 2, 30), utc("2026-10-25 01:30:00"));
  // Before the repeated hour summer time still holds, so two hours come off and the UTC date is
  // the day before.
  EXPECT_EQ(wall(10, 25, 1, 30), utc("2026-10-24 23:30:00"));

  // Fields out of range give no value instead of rolling over as mktime does; February 29 is
  // refused because 2026 is no leap year.
  for (auto [month, day, hour, minute] :
       {std::array{13, 1, 0, 0}, std::array{2, 29, 0, 0}, std::array{4, 31, 0, 0},
        std::array{1, 1, 24, 0}, std::array{1, 1, 0, 60}, std::array{0, 1, 0, 0}}) {
    EXPECT_FALSE(wall(month, day, hour, minute).has_value())
        << month << "-" << day << " " << hour << ":" << minute;
  }
  text::CivilTime far;
  // A 64-bit count of microseconds ends in the year 294247, so 300000 fits in neither direction,
  // while 100000 does and must survive the round trip.
  far.year = 300000;
  EXPECT_FALSE(text::fromCivil(far, text::Zone::UTC).has_value());
  far.year = -300000;
  EXPECT_FALSE(text::fromCivil(far).has_value());
  far.year = 100000;
  auto t = text::fromCivil(far, text::Zone::UTC);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(text::toCivil(*t, text::Zone::UTC).year, 100000);
}

}  // namespace
