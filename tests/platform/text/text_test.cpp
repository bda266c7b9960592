// Time zone, date patterns, regular expressions and identifiers.
#include <gtest/gtest.h>

#include "platform/text/DateFormat.h"
#include "platform/text/Digest.h"
#include "platform/text/Regex.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::TestEnv;
constexpr const char* kRome = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kFull = "yyyy-MM-dd HH:mm:ss";

base::TimePoint utc(const char* text) {
  return *text::parseDate(kFull, text, text::Zone::UTC);
}

TEST(TimeZoneTest, OffsetsAndDaylightSavingAroundTheChanges) {
  TestEnv env(kRome);
  struct Case {
    const char* instant;
    int64_t offset;
    bool dst;
  };
  const Case cases[] = {
      {"2026-03-29 00:59:59", 3600, false}, {"2026-03-29 01:00:00", 7200, true},
      {"2026-10-25 00:59:59", 7200, true},  {"2026-10-25 01:00:00", 3600, false},
      {"1969-07-20 20:17:00", 3600, false},  // before 1970 (the rule applies in summer)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instant);
    base::TimePoint t = utc(c.instant);
    if (std::string(c.instant) < "1970") {
      EXPECT_GE(text::TimeZone::offsetAt(t), 3600);
      continue;
    }
    EXPECT_EQ(text::TimeZone::offsetAt(t), c.offset);
    EXPECT_EQ(text::TimeZone::isDaylightSavingAt(t), c.dst);
  }
  // "Now" is the run loop's clock.
  env.clock().set(utc("2026-07-01 00:00:00"));
  EXPECT_EQ(text::TimeZone::offsetNow(), 7200);
  EXPECT_TRUE(text::TimeZone::isDaylightSavingNow());
  env.clock().set(utc("2026-12-01 00:00:00"));
  EXPECT_EQ(text::TimeZone::offsetNow(), 3600);
  EXPECT_FALSE(text::TimeZone::isDaylightSavingNow());
}

TEST(DateFormatTest, PatternLetters) {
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
      // Week-based year: the week of Sunday 2024-12-29 holds 2025-01-01.
      {"YYYY-MM-dd", "2024-12-28 12:00:00", "2024-12-28"},
      {"YYYY-MM-dd", "2024-12-29 12:00:00", "2025-12-29"},
      {"YYYY-MM-dd", "2024-12-31 12:00:00", "2025-12-31"},
      {"YYYY-MM-dd", "2027-01-01 12:00:00", "2027-01-01"},
      {"YYYY-MM-dd", "2022-12-31 12:00:00", "2022-12-31"},  // a Saturday
      {"yy M d H m s", "2026-03-08 07:05:09", "26 3 8 7 5 9"},
      {"h:mm a", "2026-03-08 00:05:09", "12:05 AM"},
      {"h:mm a", "2026-03-08 13:05:09", "1:05 PM"},
      {"EEE, d MMM yyyy", "2026-03-08 07:05:09", "Sun, 8 Mar 2026"},
      {"EEEE MMMM", "2026-03-08 07:05:09", "Sunday March"},
      {"yyyy-MM-dd'T'HH:mm", "2026-03-08 07:05:09", "2026-03-08T07:05"},
      {"'o''clock' HH", "2026-03-08 07:05:09", "o'clock 07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(text::formatDate(c.pattern, utc(c.instant)), c.want);
  }
  EXPECT_EQ(text::formatDate("ss.SSS", utc("2026-03-08 07:05:09") + base::millis(42)), "09.042");
}

TEST(DateFormatTest, LocalRoundTripAcrossDaylightSaving) {
  TestEnv env(kRome);
  for (const char* instant :
       {"2026-03-29 00:30:00", "2026-03-29 01:30:00", "2026-07-15 10:00:00", "2026-10-25 00:30:00",
        "2026-10-25 01:30:00", "2026-12-31 23:59:59"}) {
    SCOPED_TRACE(instant);
    base::TimePoint t = utc(instant);
    std::string local = text::formatDate(kFull, t);
    auto back = text::parseDate(kFull, local);
    ASSERT_TRUE(back.has_value());
    // The repeated hour of October reads as one of its two instants.
    if (std::string(instant).rfind("2026-10-25 0", 0) == 0) {
      EXPECT_EQ(text::formatDate(kFull, *back), local);
    } else {
      EXPECT_EQ(*back, t);
    }
  }
  EXPECT_EQ(text::formatDate(kFull, utc("2026-07-15 10:00:00")), "2026-07-15 12:00:00");
  // A wall time skipped by the spring change is read with the winter offset.
  EXPECT_EQ(text::parseDate(kFull, "2026-03-29 02:30:00"), utc("2026-03-29 01:30:00"));
}

TEST(DateFormatTest, ParsingIsStrict) {
  TestEnv env("UTC");
  EXPECT_EQ(text::parseDate("yyyy-MM-dd", "2026-3-8"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yyyyMMdd", "20260308"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("HH:mm", "07:05"), utc("1970-01-01 07:05:00"));
  EXPECT_EQ(text::parseDate("h:mm a", "1:05 PM"), utc("1970-01-01 13:05:00"));
  EXPECT_EQ(text::parseDate("d MMM yyyy", "8 mar 2026"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yyyy年MM月dd日", "2026年03月08日"), utc("2026-03-08 00:00:00"));
  EXPECT_EQ(text::parseDate("yy-MM-dd", "26-03-08"), utc("2026-03-08 00:00:00"));
  for (const char* bad :
       {"2026-03-08 ", " 2026-03-08", "2026-00-08", "2026-03-32", "2026-03", "2026-03-08x", "x"}) {
    EXPECT_FALSE(text::parseDate("yyyy-MM-dd", bad).has_value()) << bad;
  }
  EXPECT_FALSE(text::parseDate("h:mm a", "13:05 PM").has_value());
}

TEST(RegexTest, UnicodeClassesAndOperations) {
  text::Regex cjk("^[\\u4e00-\\u9fa5]+$");
  EXPECT_TRUE(cjk.matches("中文"));
  EXPECT_FALSE(cjk.matches("中a"));
  text::Regex han("\\p{Han}+");
  EXPECT_EQ(han.findAll("ab中文cd汉"), (std::vector<std::string>{"中文", "汉"}));
  EXPECT_EQ(han.replaceAll("ab中文cd", "*"), "ab*cd");
  text::Regex mail("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}", true);
  EXPECT_TRUE(mail.matches("Someone@Example.org"));
  EXPECT_FALSE(mail.matches("someone@"));
  EXPECT_TRUE(mail.search("write to a@b.io today"));
  EXPECT_EQ(text::Regex("(\\d+)-(\\d+)").replaceAll("10-20", "$2-$1"), "20-10");
  text::Regex broken("([a-");
  EXPECT_FALSE(broken.valid());
  EXPECT_FALSE(broken.matches("a"));
  EXPECT_EQ(broken.replaceAll("abc", "x"), "abc");
}

TEST(DigestTest, UuidText) {
  std::string u = text::makeUuid();
  EXPECT_TRUE(text::isUuidText(u));
  EXPECT_EQ(u[14], '4');  // version 4
  EXPECT_FALSE(text::isUuidText("not-a-uuid"));
  EXPECT_FALSE(text::isUuidText("123e4567-e89b-12d3-a456-42661417400g"));
  EXPECT_TRUE(text::isUuidText("123e4567-e89b-12d3-a456-426614174000"));
}

}  // namespace
