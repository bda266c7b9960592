// The utility class's dates, JSON texts, identifiers, digests, notices and word keys.
#include <gtest/gtest.h>

#include "app/core/NSStringUUID.h"
#include "app/core/QDBaseView.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::TestEnv;

// The parse result is dereferenced unchecked, so the text must fit the pattern. Reading it as UTC
// gives the same moment whatever zone a test sets.
base::TimePoint utc(const char* text) {
  return *text::parseDate("yyyy-MM-dd HH:mm:ss", text, text::Zone::UTC);
}

TEST(Dates, FormatAndParseInTheLocalZone) {
  // In a POSIX zone string the sign counts westward, so "CST-8" lies eight hours ahead of UTC:
  // 17:30:05 on 31 December becomes 01:30:05 on 1 January, and day, month and year all roll over.
  TestEnv env("CST-8");
  base::TimePoint t = utc("2026-12-31 17:30:05");
  EXPECT_EQ(QDBaseView::changeCustomDate(t), "2027-01-01 01:30:05");
  EXPECT_EQ(QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd", t), "2027-01-01");
  EXPECT_EQ(QDBaseView::getDateToStringWithFormatter("dd / HH:mm", t), "01 / 01:30");
  EXPECT_EQ(QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd HH:mm:ss", "2027-01-01 01:30:05"),
            t);
  EXPECT_EQ(QDBaseView::stringFromFormatString("2026-03-08 23:59:59"), "2026-03-08");
  EXPECT_EQ(QDBaseView::stringFromFormatString("2026-03-08"), "");
}

TEST(Dates, ParsingRejectsTextThatDoesNotFit) {
  TestEnv env;
  // Month 13, 30 February and hour 24 are refused, not carried over into the next year, month or
  // day.
  for (const char* bad :
       {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01 24:00:00",
        "2026-01-01 10:00:00 extra", "2026/01/01 10:00:00", "abcd-01-01 00:00:00"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd HH:mm:ss", bad).has_value());
  }
  EXPECT_TRUE(QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd", "2024-02-29").has_value());
  EXPECT_FALSE(QDBaseView::getStringToDateWithFormatter("yyyy-MM-dd", "2025-02-29").has_value());
}

TEST(Dates, Timestamp) {
  TestEnv env("CST-8");
  EXPECT_EQ(QDBaseView::getTimestamp(utc("2026-12-17 09:00:00")), "1797498000");
  // Milliseconds are cut off, not rounded: 999 more stay in the same second. Below, -1.5 gives -1
  // where flooring would give -2.
  EXPECT_EQ(QDBaseView::getTimestamp(utc("2026-12-17 09:00:00") + base::millis(999)), "1797498000");
  EXPECT_EQ(QDBaseView::getTimestamp(base::fromSeconds(-1.5)), "-1");  // toward zero
}

TEST(Dates, MinutesAndSecondsText) {
  QDBaseView v;
  // Minutes are not carried into hours: 75 is 1 * 60 + 15, and 6000 / 60 is 100, so two digits are
  // only the least width.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00:00"}, {59, "00:59"}, {75, "01:15"}, {3600, "60:00"}, {6000, "100:00"}};
  for (const auto& [secs, want] : cases) EXPECT_EQ(v.TimeInterToString(secs), want) << secs;
}

TEST(Json, TextsAndValues) {
  auto v = QDBaseView::dictionaryWithJsonString(R"({"a": [1, "x"], "b": {"c": null}})");
  ASSERT_TRUE(v.is_object());
  v["a"].push_back(2);  // modifiable
  EXPECT_EQ(v["a"].size(), 3u);
  EXPECT_TRUE(QDBaseView::dictionaryWithJsonString("[]").is_array());
  // The last three are valid JSON, yet they come back null like the broken texts: the top level
  // has to be an object or an array.
  for (const char* bad : {"", "not json", "{\"a\":", "12", "\"text\"", "null"})
    EXPECT_TRUE(QDBaseView::dictionaryWithJsonString(bad).is_null()) << bad;

  base::Value d = {{"name", "中文"}, {"n", 1}};
  std::string text = QDBaseView::dictionaryToJson(d);
  EXPECT_NE(text.find('\n'), std::string::npos);    // pretty-printed
  EXPECT_NE(text.find("中文"), std::string::npos);  // UTF-8, not escaped
  EXPECT_EQ(QDBaseView::dictionaryWithJsonString(text), d);
  EXPECT_EQ(QDBaseView::ObjectToJsonString(d), text);
  // A text that is not UTF-8 does not stop the encoding.
  EXPECT_FALSE(QDBaseView::dictionaryToJson({{"bad", std::string("\xff\xfe")}}).empty());
}

TEST(Identifiers, UuidAndDigest) {
  std::string u = NSStringUUID::UUID();
  EXPECT_EQ(u.size(), 36u);
  for (size_t i = 0; i < u.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 hex digits put the dashes at these indexes; 32 digits and 4
    // dashes make the 36 characters.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(u[i], '-');
    } else {
      EXPECT_TRUE((u[i] >= '0' && u[i] <= '9') || (u[i] >= 'A' && u[i] <= 'F')) << u;
    }
  }
  EXPECT_NE(NSStringUUID::UUID(), u);
  EXPECT_EQ(NSStringUUID::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(NSStringUUID::md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  // A digest is taken over bytes, so this case also pins the encoding of text outside ASCII.
  EXPECT_EQ(NSStringUUID::md5String("中"), "aed1dfbc31703955e64806b799b67645");
}

TEST(Identifiers, VendorAndAdvertisingSurviveRestartAndSettingsRemoval) {
  TestEnv env;
  std::string vendor = QDBaseView::identifierForVendor();
  std::string ad = QDBaseView::identifierForAdvertising();
  EXPECT_EQ(vendor.size(), 36u);
  EXPECT_NE(vendor, ad);
  // Both identifiers must be kept somewhere other than the settings domain. The reset after the
  // removal matters too: without it an instance still in memory could answer with the old values.
  store::UserDefaults::standard().removePersistentDomain();
  base::SingletonRegistry::resetAll();  // a new run of the app
  EXPECT_EQ(QDBaseView::identifierForVendor(), vendor);
  EXPECT_EQ(QDBaseView::identifierForAdvertising(), ad);
}

TEST(Identifiers, MobileDigits) {
  EXPECT_TRUE(QDBaseView::isValidateMobile("0123456789"));
  // An empty number passes because the rule only forbids characters other than the ASCII digits;
  // the full-width digits below are refused for the same reason.
  EXPECT_TRUE(QDBaseView::isValidateMobile(""));
  for (const char* bad : {"+39123", "123 456", "12a", "１２３", "-1"})
    EXPECT_FALSE(QDBaseView::isValidateMobile(bad)) << bad;
}

TEST(Notices, BadgeArithmetic) {
  TestEnv env;
  auto& n = sys::LocalNotifications::shared();
  QDBaseView::reduceApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 0);
  QDBaseView::addApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 1);
  QDBaseView::reduceApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 0);
  // The step comes first and the floor at 0 after it: -2 + 1 is -1, shown as 0. Raising -2 to 0
  // before adding would give 1.
  n.setBadge(-2);
  QDBaseView::addApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 0);
  n.setBadge(-1);
  QDBaseView::addApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 0);
  n.setBadge(-5);
  QDBaseView::reduceApplicationIconBadgeNumber();
  EXPECT_EQ(n.badge(), 0);
}

TEST(Notices, ScheduleRaisesTheBadgeAndDeliversNow) {
  TestEnv env;
  QDBaseView::scheduleLocalNotification("Battery low");
  auto& n = sys::LocalNotifications::shared();
  EXPECT_EQ(n.badge(), 1);
  ASSERT_EQ(n.scheduled().size(), 1u);
  EXPECT_EQ(n.scheduled()[0].body, "Battery low");
  EXPECT_EQ(n.scheduled()[0].userInfo, (base::Value{{"infoID", "Battery low"}}));
  EXPECT_EQ(n.scheduled()[0].sound, "default");
  // Nothing moves the loop's clock between the call and this check, so the two times can be
  // compared for equality.
  EXPECT_EQ(n.scheduled()[0].fireDate, env.loop().now());
}

TEST(Words, LocalisationKeyOfMeasureAndLevelWords) {
  // Several words share a key, such as "Energy" and "Fatigue". In "\bDepression" the C++ escape is
  // a real backspace character that belongs to the word.
  const std::pair<std::string, const char*> cases[] = {
      {"Heart Rate", "home_heart"},
      {"Blood Pressure", "home_blood"},
      {"Mood", "home_mood"},
      {"ECG", "home_ecg"},
      {"Breath Rate", "home_breath"},
      {"Energy", "home_fatigue"},
      {"Fatigue", "home_fatigue"},
      {"Sleep", "home_sleep"},
      {"Steps", "home_steps"},
      {"Abnormal", "groud_Abnormal"},
      {"Low", "Mood_Depressed"},
      {"\bDepression", "Mood_Depressed"},
      {"Excitement", "Mood_Excitement"},
      {"Calm", "Mood_Calm"},
      {"Tired", "Fatigue_tired"},
      {"Very tired", "Fatigue_verytired"},
      {"Normal", "Fatigue_normal"},
      // A measure name anywhere wins over a level word.
      {"Mood Calm", "home_mood"},
      {"Heart Rate Abnormal", "home_heart"},
  };
  for (const auto& [word, key] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(QDBaseView::localizedSting(word), text::localized(key));
    EXPECT_NE(text::localized(key), key);  // each key has a text
  }
  // Matching heeds case: "Tired" has a key, "tired" has none. A word without a key comes back
  // unchanged.
  EXPECT_EQ(QDBaseView::localizedSting("tired"), "tired");
  EXPECT_EQ(QDBaseView::localizedSting("Running"), "Running");
}

TEST(Escapes, ReplaceUnicode) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\u4e2d", "\u4e2d"},
      {"\\u4e2d\\u6587 name", "\u4e2d\u6587 name"},
      {"plain", "plain"},
      {"say \"hi\"", "say \"hi\""},
      {"\\ud83d\\ude00", "\U0001F600"},  // a surrogate pair
      {"line\\nnext", "line\nnext"},
      {"a\\\\r\\\\nb", "a\nb"},  // an escaped "\r\n" pair becomes a line break
      {"\\U00e9", "\u00e9"},
      {"\\u12", "\u0012"},
      {"end\\", "end\\"},  // a broken escape: shown as it came
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(QDBaseView::replaceUnicode(in), want) << in;
}

}  // namespace
