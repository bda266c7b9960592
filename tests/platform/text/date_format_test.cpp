// Date patterns written and read: letters, week-based years, strict reading, local times
// across clock changes in three zones, two-digit years and years far out.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/DateFormat.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::TestEnv;

constexpr const char* kFull = "yyyy-MM-dd HH:mm:ss";

base::TimePoint utc(const char* text) {
  auto t = text::parseDate(kFull, text, text::Zone::UTC);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(base::TimePoint{});
}

TEST(DateFormat, PatternLetters) {
  TestEnv env("UTC");
  struct Case {
    const char* pattern;
    const char* instant;
    const char* want;
  };
  const Case cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2026-03-08 07:05:09", "2026-03-08 07:05:09"},
      {"yyyy年MM月dd日 HH:mm:ss", "2026-03-08 07:05:09", "2026年03月08日 07:05:09"},
      {"dd / HH:mm", "2026-03-08 07:05:09", "08 / 07:05"},
      {"YYYY/MM/dd HH:mm:ss", "2026-03-08 07:05:09", "2026/03/08 07:05:09"},
      {"yy M d H m s", "2026-03-08 07:05:09", "26 3 8 7 5 9"},
      {"h:mm a", "2026-03-08 00:05:09", "12:05 AM"},
      {"h:mm a", "2026-03-08 13:05:09", "1:05 PM"},
      {"EEE, d MMM yyyy", "2026-03-08 07:05:09", "Sun, 8 Mar 2026"},
      {"EEEE MMMM", "2026-03-08 07:05:09", "Sunday March"},
      {"yyyy-MM-dd'T'HH:mm", "2026-03-08 07:05:09", "2026-03-08T07:05"},
      {"'o''clock' HH", "2026-03-08 07:05:09", "o'clock 07"},
      {"D", "2026-12-31 07:05:09", "365"},
      // A letter ICU does not know makes the pattern unusable.
      {"yyyy-MM-ddTHH", "2026-03-08 07:05:09", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(text::formatDate(c.pattern, utc(c.instant)), c.want);
  }
  // Fractions to the millisecond, cut, not rounded.
  base::TimePoint t = utc("2026-03-08 07:05:09") + std::chrono::microseconds(42999);
  EXPECT_EQ(text::formatDate("ss.SSS", t), "09.042");
  EXPECT_EQ(text::formatDate("ss.SSSSSS", t), "09.042000");
  EXPECT_EQ(text::parseDate("yyyy-MM-dd HH:mm:ss.SSSS", "2026-03-08 07:05:09.0429"),
            utc("2026-03-08 07:05:09") + base::millis(42));
}

// The week-based year is the year of the week (Sunday to Saturday) that holds January 1.
TEST(DateFormat, WeekBasedYearsAtTheTurnOfTheYear) {
  TestEnv env("UTC");
  const std::pair<const char*, const char*> cases[] = {
      {"2020-12-26 12:00:00", "2020-12-26"},  // Saturday before the week of 2021-01-01
      {"2020-12-27 12:00:00", "2021-12-27"},  // Sunday of that week
      {"2021-01-02 12:00:00", "2021-01-02"},
      {"2022-12-31 23:59:59", "2022-12-31"},  // 2023-01-01 is a Sunday: no week is shared
      {"2023-01-01 00:00:00", "2023-01-01"},
      {"2024-12-28 12:00:00", "2024-12-28"},
      {"2024-12-29 00:00:00", "2025-12-29"},
      {"2024-12-31 12:00:00", "2025-12-31"},
      {"2025-12-27 23:59:59", "2025-12-27"},
      {"2025-12-28 00:00:00", "2026-12-28"},
      {"2026-12-31 12:00:00", "2027-12-31"},
      {"2027-01-01 12:00:00", "2027-01-01"},
  };
  for (const auto& [instant, want] : cases) {
    SCOPED_TRACE(instant);
    EXPECT_EQ(text::formatDate("YYYY-MM-dd", utc(instant)), want);
    EXPECT_EQ(text::formatDate("yyyy-MM-dd", utc(instant)), std::string(instant).substr(0, 10));
  }
  // The local day decides: midnight of Sunday 2024-12-29 in Shanghai is still Saturday in UTC.
  env.setTimeZone("Asia/Shanghai");
  EXPECT_EQ(text::formatDate("YYYY/MM/dd HH:mm:ss", utc("2024-12-28 16:00:00")),
            "2025/12/29 00:00:00");
  EXPECT_EQ(text::formatDate("YYYY/MM/dd HH:mm:ss", utc("2024-12-28 15:59:59")),
            "2024/12/28 23:59:59");
  EXPECT_EQ(text::formatDate("YYYY-MM-dd", utc("2024-12-28 16:00:00"), text::Zone::UTC),
            "2024-12-28");
}

TEST(DateFormat, ReadingIsStrict) {
  TestEnv env("UTC");
  struct Good {
    const char* pattern;
    const char* text;
    const char* instant;
  };
  const Good good[] = {
      {"yyyy-MM-dd", "2026-03-08", "2026-03-08 00:00:00"},
      {"yyyyMMdd", "20260308", "2026-03-08 00:00:00"},
      {"HH:mm", "07:05", "1970-01-01 07:05:00"},
      {"h:mm a", "1:05 PM", "1970-01-01 13:05:00"},
      {"h:mm a", "12:05 am", "1970-01-01 00:05:00"},
      {"d MMM yyyy", "8 mar 2026", "2026-03-08 00:00:00"},
      {"d MMM yyyy", "8 March 2026", "2026-03-08 00:00:00"},
      {"EEE, d MMM yyyy", "Sun, 8 Mar 2026", "2026-03-08 00:00:00"},
      {"yyyy年MM月dd日", "2026年03月08日", "2026-03-08 00:00:00"},
      {"yyyy-MM-dd", "2024-02-29", "2024-02-29 00:00:00"},
      {"yyyy-MM-dd", "2026-3-08", "2026-03-08 00:00:00"},
      {"yyyy-MM-dd", " 2026-03-08", "2026-03-08 00:00:00"},
      {"YYYY-MM-dd", "2024-12-29", "2024-12-29 00:00:00"},
      {kFull, "2026-03-08 7:05:09", "2026-03-08 07:05:09"},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    EXPECT_EQ(text::parseDate(c.pattern, c.text), utc(c.instant));
  }
  struct Bad {
    const char* pattern;
    const char* text;
  };
  const Bad bad[] = {
      {"yyyy-MM-dd", ""},
      {"yyyy-MM-dd", "x"},
      {"yyyy-MM-dd", "2026-03"},
      {"yyyy-MM-dd", "2026-03-08 "},
      {"yyyy-MM-dd", "2026-03-08x"},
      {"yyyy-MM-dd", "2026-03-08 12:00:00"},  // the whole text must match
      {"yyyy-MM-dd", "2026-00-08"},
      {"yyyy-MM-dd", "2026-03-32"},
      {"yyyy-MM-dd", "2025-02-29"},
      {"yyyy-MM-dd", "2026-03-8"},
      {"yyyy-MM-dd", "2026/03/08"},
      {"yyyy-MM-dd", "-0005-03-08"},
      {"yyyy-MM-dd", "2026-03-08\xff"},
      {kFull, "2026-03-08T07:05:09"},
      {kFull, "2026-03-08 24:00:00"},
      {kFull, "2026-03-08 07:60:00"},
      {kFull, "2026-03-08 07:5:09"},
      {"h:mm a", "13:05 PM"},
      {"d MMM yyyy", "8 Mrz 2026"},
      {"yyyy-MM-ddTHH", "2026-03-08T07"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(text::parseDate(c.pattern, c.text).has_value()) << c.pattern << " / " << c.text;
  }
}

// Every ten minutes across both of Rome's changes of 2026, in each zone: a local text reads
// back as its instant, except in the repeated hour, which reads as its later instant.
class LocalTimes : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalTimes, RoundTripAcrossTheClockChanges) {
  TestEnv env(GetParam());
  for (const char* from : {"2026-03-28 22:00:00", "2026-10-24 22:00:00"}) {
    for (int step = 0; step <= 36; ++step) {
      base::TimePoint t = utc(from) + std::chrono::minutes(10 * step);
      std::string local = text::formatDate(kFull, t);
      SCOPED_TRACE(local);
      auto back = text::parseDate(kFull, local);
      ASSERT_TRUE(back.has_value());
      bool repeated =
          std::string(GetParam()) == "Europe/Rome" && local.rfind("2026-10-25 02:", 0) == 0;
      if (repeated) {
        EXPECT_EQ(text::formatDate(kFull, *back), local);
        EXPECT_GE(*back, utc("2026-10-25 01:00:00"));
      } else {
        EXPECT_EQ(*back, t);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimes,
                         ::testing::Values("UTC", "Asia/Shanghai", "Europe/Rome"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(name.find('/') + 1);
                         });

TEST(LocalTimesAt, TheChangesThemselves) {
  TestEnv env("Europe/Rome");
  EXPECT_EQ(text::formatDate(kFull, utc("2026-03-29 00:59:59")), "2026-03-29 01:59:59");
  EXPECT_EQ(text::formatDate(kFull, utc("2026-03-29 01:00:00")), "2026-03-29 03:00:00");
  EXPECT_EQ(text::formatDate(kFull, utc("2026-10-25 00:59:59")), "2026-10-25 02:59:59");
  EXPECT_EQ(text::formatDate(kFull, utc("2026-10-25 01:00:00")), "2026-10-25 02:00:00");
  // A wall time skipped by the spring change reads with the winter offset.
  EXPECT_EQ(text::parseDate(kFull, "2026-03-29 02:30:00"), utc("2026-03-29 01:30:00"));
  // The repeated hour reads as the winter one.
  EXPECT_EQ(text::parseDate(kFull, "2026-10-25 02:30:00"), utc("2026-10-25 01:30:00"));
  // The same under the zone's POSIX rule.
  env.setTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(text::parseDate(kFull, "2026-03-29 02:30:00"), utc("2026-03-29 01:30:00"));
  EXPECT_EQ(text::parseDate(kFull, "2026-10-25 02:30:00"), utc("2026-10-25 01:30:00"));
  // Where the clocks jump at midnight, the day still reads.
  env.setTimeZone("America/Havana");
  EXPECT_EQ(text::parseDate("yyyy-MM-dd", "2026-03-08"), utc("2026-03-08 05:00:00"));
  EXPECT_EQ(text::formatDate("yyyy-MM-dd HH:mm", utc("2026-03-08 05:00:00")), "2026-03-08 01:00");
}

TEST(DateFormat, TextsWithTheirOwnZoneKeepIt) {
  TestEnv env("Asia/Shanghai");
  EXPECT_EQ(text::parseDate("yyyy-MM-dd HH:mm:ss Z", "2026-03-29 02:30:00 +0100"),
            utc("2026-03-29 01:30:00"));
  EXPECT_EQ(text::parseDate("yyyy-MM-dd HH:mm:ss VV", "2026-07-01 12:00:00 Europe/Rome"),
            utc("2026-07-01 10:00:00"));
  EXPECT_EQ(text::formatDate("HH:mm xxx", utc("2026-07-01 12:00:00")), "20:00 +08:00");
}

TEST(DateFormat, TwoDigitYearsFollowTheRunLoopsClock) {
  TestEnv env("UTC");
  env.clock().set(utc("2026-06-01 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "26-03-08"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "45-03-08"), utc("2045-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "47-03-08"), utc("1947-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "1926-03-08"), utc("1926-03-08 00:00:00"));
  env.clock().set(utc("2090-06-01 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "26-03-08"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "05-03-08"), utc("2105-03-08 00:00:00"));
  // Four letters take the digits as they are.
  EXPECT_EQ(text::parseDate("yyyy-MM-dd", "26-03-08"), utc("0026-03-08 00:00:00"));
}

TEST(DateFormat, YearsFarOut) {
  TestEnv env("Europe/Rome");
  // Written: every instant the clock holds; years before 1 AD as years of their era, in the
  // Julian calendar (as every date before 1582-10-15).
  EXPECT_EQ(text::formatDate(kFull, utc("9999-12-31 23:59:59"), text::Zone::UTC),
            "9999-12-31 23:59:59");
  EXPECT_EQ(text::formatDate(kFull, base::TimePoint::max(), text::Zone::UTC),
            "294247-01-10 04:00:54");
  EXPECT_EQ(text::formatDate("yyyy-MM-dd G", base::TimePoint::min(), text::Zone::UTC),
            "290303-12-10 BC");
  EXPECT_FALSE(text::formatDate(kFull, base::TimePoint::min()).empty());
  // Read: years up to ICU's strict limit, beyond it nothing (the clock holds no year 300000).
  for (text::Zone zone : {text::Zone::UTC, text::Zone::Local}) {
    auto far = text::parseDate(kFull, "144683-01-01 00:00:00", zone);
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(text::formatDate(kFull, *far, zone), "144683-01-01 00:00:00");
    for (const char* text : {"144684-01-01 00:00:00", "300000-01-01 00:00:00",
                             "99999999999999999999-01-01 00:00:00"}) {
      EXPECT_FALSE(text::parseDate(kFull, text, zone).has_value()) << text;
      EXPECT_FALSE(
          text::parseDate("uuuu-MM-dd HH:mm:ss", std::string("-") + text, zone).has_value())
          << text;
    }
  }
  // Years before 1 AD read with their era; numbers carry no sign.
  auto bc = text::parseDate("yyyy-MM-dd G", "5001-01-01 BC", text::Zone::UTC);
  ASSERT_TRUE(bc.has_value());
  EXPECT_EQ(text::formatDate("uuuu-MM-dd", *bc, text::Zone::UTC), "-5000-01-01");
  EXPECT_FALSE(text::parseDate("uuuu-MM-dd", "-5000-01-01", text::Zone::UTC).has_value());
}

// The app's all-numeric patterns take a shorter road than the other patterns; the quoted 'T'
// keeps the same fields on the general one. Both must agree on every instant, and on every
// text of the pattern's widths: across the clock changes, at midnight, around the years where
// the short road hands over, and on texts either may refuse. (Texts of other widths are left
// to the general reader whatever the pattern.)
class NumericPatterns : public ::testing::TestWithParam<const char*> {};

TEST_P(NumericPatterns, AgreeWithTheGeneralReader) {
  TestEnv env(GetParam());
  constexpr const char* kShort = "yyyy-MM-dd HH:mm:ss";
  constexpr const char* kGeneral = "yyyy-MM-dd'T'HH:mm:ss";
  auto general = [](std::string s) {
    if (auto space = s.find(' '); space != std::string::npos) s[space] = 'T';
    return s;
  };
  std::vector<base::TimePoint> instants;
  for (const char* from : {"2026-03-28 22:00:00", "2026-10-24 22:00:00", "1969-12-31 20:00:00"})
    for (int step = 0; step <= 60; ++step)
      instants.push_back(utc(from) + std::chrono::minutes(7 * step) + std::chrono::seconds(step));
  for (const char* edge : {"1599-12-31 23:59:59", "1600-01-01 00:00:00", "9999-12-31 23:59:59",
                           "2024-02-29 12:00:00", "1900-03-01 00:00:00"})
    instants.push_back(utc(edge));
  instants.push_back(utc("9999-12-31 23:59:59") + std::chrono::hours(30));
  instants.push_back(utc("2026-05-01 10:00:00") + std::chrono::microseconds(999999));
  instants.push_back(utc("1960-05-01 10:00:00") - std::chrono::microseconds(1));
  for (text::Zone zone : {text::Zone::Local, text::Zone::UTC}) {
    for (base::TimePoint t : instants) {
      std::string written = text::formatDate(kShort, t, zone);
      SCOPED_TRACE(written);
      EXPECT_EQ(general(written), text::formatDate(kGeneral, t, zone));
      if (written.size() != 19) continue;
      EXPECT_EQ(text::parseDate(kShort, written, zone),
                text::parseDate(kGeneral, general(written), zone));
    }
    for (const char* text :
         {"2026-03-29 02:30:00", "2026-10-25 02:30:00", "2026-02-29 10:00:00",
          "2024-02-29 24:00:00", "2026-13-01 00:00:00", "2026-00-10 00:00:00",
          "2026-04-31 00:00:00", "2026-04-30 23:60:00", "2026-4-30 23:00:00", "2026-04-30 23:00:5",
          "02026-04-30 23:00:00", "2026-04-30 23:00:00 ", "2026-04-30  23:00:00",
          "1599-06-01 00:00:00", "0000-01-01 00:00:00"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(text::parseDate(kShort, text, zone),
                text::parseDate(kGeneral, general(text), zone));
    }
  }
  // The parts of the pattern that the app uses alone.
  base::TimePoint t = utc("2026-10-25 00:30:00");
  EXPECT_EQ(text::formatDate("yyyy-MM-dd", t), text::formatDate("yyyy-MM-dd''", t).substr(0, 10));
  EXPECT_EQ(text::parseDate("yyyy-MM-dd", "2026-10-25"),
            text::parseDate("yyyy-MM-dd'T'", "2026-10-25T"));
  EXPECT_EQ(text::parseDate("HH:mm", "02:30"), text::parseDate("'T'HH:mm", "T02:30"));
}

INSTANTIATE_TEST_SUITE_P(Zones, NumericPatterns,
                         ::testing::Values("UTC", "Asia/Shanghai", "Europe/Rome",
                                           "CET-1CEST,M3.5.0,M10.5.0/3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return testing_support::paramName(info.param);
                         });

}  // namespace
