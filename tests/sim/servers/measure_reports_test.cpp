// The fake app server's report statistics of blood pressure, breath rate, mood and fatigue,
// steps and sleep: each endpoint's figures and rows for a day, a week and a month over stored
// records, a user without records and a request without a user.
#include <gtest/gtest.h>

#include "sim/servers/FakeAppServer.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportStatistics.h"

namespace {

using base::Value;

Value rec(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

// Thursday 2026-12-17 and days around it, for user "7".
class MeasureReports : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setState(sim::ReportStatistics::kTodayKey, "2026-12-17");
    sim::HomeRecords::add(
        server, "7",
        {rec("Blood Pressure", "2026-12-17 08:10:00", "120/80"),
         rec("Blood Pressure", "2026-12-17 08:40:00", "130/90"),
         rec("Blood Pressure", "2026-12-14 19:00:00", "110/70"),
         rec("Blood Pressure", "2026-12-01 19:00:00", "150/100"),
         rec("Breath Rate", "2026-12-17 09:00:00", "15"),
         rec("Breath Rate", "2026-12-13 09:00:00", "19"),
         rec("Mood", "2026-12-17 10:00:00", "Calm"), rec("Mood", "2026-12-17 11:00:00", "Calm"),
         rec("Mood", "2026-12-17 12:00:00", "Low"), rec("Fatigue", "2026-12-16 15:00:00", "Tired"),
         rec("Steps", "2026-12-17 08:00:00", "1200"), rec("Steps", "2026-12-17 10:00:00", "3000"),
         rec("Steps", "2026-12-16 20:00:00", "9000"), rec("Steps", "2026-11-30 20:00:00", "4000"),
         rec("Sleep", "2026-12-17 06:30:00", "7:30:00"),
         rec("Sleep", "2026-12-15 07:00:00", "8:00:00")});
  }
  Value get(const std::string& path, const std::string& user = "7") {
    net::ServerRequest r;
    r.method = "POST";
    r.path = path;
    if (!user.empty()) r.fields.push_back({"userID", user});
    auto res = server.handle(r);
    EXPECT_EQ(res.status, 200) << path;
    return Value::parse(res.body);
  }
  sim::FakeAppServer server;
};

// The reply's reading is one reading, the newest of the period, under its own date; the rows
// carry the means of their buckets.
TEST_F(MeasureReports, BloodPressureGivesThePeriodsNewestReadingAndOneRowPerBucket) {
  auto day = get("myrepotBp.do");
  EXPECT_EQ(day["statusCode"], 1);
  EXPECT_EQ(day["measuredata"], "130/90");
  EXPECT_EQ(day["measuredate"], "2026-12-17 08:40:00");
  ASSERT_EQ(day["info"].size(), 1u);
  EXPECT_EQ(day["info"][0]["measureData"], "125/85");
  EXPECT_EQ(day["info"][0]["measuredate"], "2026-12-17 08:00:00");
  auto week = get("findBpWeekMyreport.do");
  EXPECT_EQ(week["info"].size(), 2u);
  EXPECT_EQ(week["info"][0]["date"], "2026-12-14");
  auto month = get("findBpMonthMyreport.do");
  EXPECT_EQ(month["info"].size(), 3u);
  EXPECT_EQ(month["measuredata"], "130/90");
}

TEST_F(MeasureReports, BreathRateGivesTheMeanRate) {
  EXPECT_EQ(get("getBreathMyreport.do")["breath"], 15);
  auto week = get("getWeekBreath.do");
  EXPECT_EQ(week["breath"], 17);
  EXPECT_EQ(week["info"][0]["avgBr"], 19);
  EXPECT_EQ(week["info"][0]["date"], "2026-12-13");
  EXPECT_EQ(get("getMonthBreath.do")["info"].size(), 2u);
}

TEST_F(MeasureReports, MoodAndFatigueGroupTheWordsOfEachBucketWithTheirCounts) {
  auto week = get("getWeekHRVMyreport.do");
  ASSERT_EQ(week["mood"].size(), 1u);
  const auto& group = week["mood"][0];
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0], (Value{{"measureData", "Calm"}, {"data", 2}, {"date", "2026-12-17"}}));
  EXPECT_EQ(group[1], (Value{{"measureData", "Low"}, {"data", 1}, {"date", "2026-12-17"}}));
  EXPECT_EQ(week["fatigue"][0][0]["measureData"], "Tired");
  ASSERT_EQ(week["newfatigue"].size(), 2u);
  EXPECT_EQ(week["newfatigue"][1], (Value{{"measuretype", "Mood"},
                                          {"measureData", "Low"},
                                          {"measuredate", "2026-12-17 12:00:00"}}));
  auto day = get("getDayHRVMyreport.do");
  EXPECT_TRUE(day["fatigue"].empty());
  EXPECT_EQ(day["mood"].size(), 3u);  // one group per hour
  EXPECT_EQ(day["mood"][0][0]["measuredate"], "2026-12-17 10:00:00");
}

TEST_F(MeasureReports, StepsCountTheDaysLargestCountAndTheRiseOfEachHour) {
  auto day = get("getDayStepMyreport.do");
  EXPECT_EQ(day["stepsInTotal"], 3000);
  ASSERT_EQ(day["info"].size(), 2u);
  EXPECT_EQ(day["info"][0]["measureData"], 1200);
  EXPECT_EQ(day["info"][1]["measureData"], 1800);
  EXPECT_EQ(day["info"][1]["measuredate"], "2026-12-17 10:00:00");
  auto week = get("getWeekStepMyreport.do");
  EXPECT_EQ(week["stepsInTotal"], 12000);
  EXPECT_EQ(week["info"][0], (Value{{"measureData", 9000}, {"date", "2026-12-16"}}));
  EXPECT_EQ(get("getmonthStepMyreport.do")["stepsInTotal"], 12000);
}

TEST_F(MeasureReports, SleepGivesTheNightsAndTheirSummary) {
  auto day = get("getDaySleepMyreport.do");
  ASSERT_EQ(day["data"].size(), 1u);
  EXPECT_EQ(day["data"][0]["startSleepTime"], "2026-12-16 23:00:00");
  EXPECT_EQ(day["data"][0]["stopSleepTime"], "2026-12-17 06:30:00");
  EXPECT_EQ(day["data"][0]["date"], "2026-12-17");
  EXPECT_EQ(day["data"][0]["measureData"], "7:30");
  EXPECT_EQ(day["data"][0]["deepSleepTime"], "1:52");
  EXPECT_EQ(day["data"][0]["lightSleepTime"], "5:38");
  ASSERT_EQ(day["deepsleep"].size(), 2u);
  EXPECT_EQ(day["deepsleep"][0]["type"], "1");
  auto week = get("getWeekSleepMyreport.do");
  EXPECT_EQ(week["info"].size(), 2u);
  // The card of a week or a month is its last night, under that night's date: the figures
  // read as on the night's own day page, not the period's mean (7:45).
  for (const char* path : {"getWeekSleepMyreport.do", "getMonthSleepMyreport.do"}) {
    SCOPED_TRACE(path);
    const Value card = get(path)["data"][0];
    EXPECT_EQ(card["stopSleepTime"], "2026-12-17 06:30:00");
    for (const char* key :
         {"measureData", "deepSleepTime", "lightSleepTime", "wakeupTimes", "startSleepTime"})
      EXPECT_EQ(card[key], day["data"][0][key]) << key;
  }
  EXPECT_EQ(week["info"][0]["stopSleepTime"], "2026-12-15 07:00:00");
  // A night recorded without its periods reads in the week as on its day page.
  EXPECT_EQ(week["info"][1]["deepSleepTime"], day["data"][0]["deepSleepTime"]);
  EXPECT_EQ(week["info"][1]["lightSleepTime"], day["data"][0]["lightSleepTime"]);
}

// A night with the wearable's detail records: the day's figures are those records' sums, the
// same the app's day detail shows (deep, light, turn-overs), not a share of the length.
TEST_F(MeasureReports, SleepOfANightWithItsDetailRecordsSumsThem) {
  sim::HomeRecords::add(
      server, "8",
      {rec("SLEEP LIGHT", "2026-12-16 23:10:00", "50"),
       rec("SLEEP DEEP", "2026-12-17 00:00:00", "1:10"),
       rec("TURN OVER", "2026-12-17 00:40:00", ""),
       rec("SLEEP LIGHT", "2026-12-17 01:10:00", "200"),
       rec("SLEEP DEEP", "2026-12-17 04:30:00", "40"), rec("TURN OVER", "2026-12-17 05:00:00", ""),
       rec("SLEEP LIGHT", "2026-12-17 05:10:00", "60"),
       rec("Sleep", "2026-12-17 06:10:00", "07:00:00"),
       // The night before, more than 10 hours earlier: not part of this one.
       rec("SLEEP DEEP", "2026-12-16 06:00:00", "90")});
  auto day = get("getDaySleepMyreport.do", "8");
  ASSERT_EQ(day["data"].size(), 1u);
  const Value& night = day["data"][0];
  EXPECT_EQ(night["measureData"], "7:0");
  EXPECT_EQ(night["deepSleepTime"], "1:50");
  EXPECT_EQ(night["lightSleepTime"], "5:10");
  EXPECT_EQ(night["wakeupTimes"], 2);
  EXPECT_EQ(night["startSleepTime"], "2026-12-16 23:10:00");
  EXPECT_EQ(night["stopSleepTime"], "2026-12-17 06:10:00");
  ASSERT_EQ(day["deepsleep"].size(), 2u);
  EXPECT_EQ(day["deepsleep"][0], (Value{{"type", "1"},
                                        {"startdeepsleep", "2026-12-17 00:00:00"},
                                        {"stopdeepsleep", "2026-12-17 01:10:00"}}));
  ASSERT_EQ(day["wakeuptime"].size(), 2u);
  EXPECT_EQ(day["wakeuptime"][1]["wakeuptime"], "2026-12-17 05:00:00");
  // The week's card is that night, with the same periods and turn-overs.
  const Value week = get("getWeekSleepMyreport.do", "8")["data"][0];
  EXPECT_EQ(week["deepSleepTime"], "1:50");
  EXPECT_EQ(week["wakeupTimes"], 2);
  // So does the night's row of the week and the month chart: one night, one set of figures.
  for (const char* path : {"getWeekSleepMyreport.do", "getMonthSleepMyreport.do"}) {
    SCOPED_TRACE(path);
    Value rows = get(path, "8")["info"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["measureData"], night["measureData"]);
    EXPECT_EQ(rows[0]["deepSleepTime"], night["deepSleepTime"]);
    EXPECT_EQ(rows[0]["lightSleepTime"], night["lightSleepTime"]);
    EXPECT_EQ(rows[0]["stopSleepTime"], "2026-12-17 06:10:00");
  }
}

TEST_F(MeasureReports, AUserWithoutRecordsGetsEmptyFiguresAndNoUserGetsStatusZero) {
  for (const char* path : {"myrepotBp.do", "getWeekBreath.do", "getMonthHRVMyreport.do",
                           "getDayStepMyreport.do", "getWeekSleepMyreport.do"}) {
    SCOPED_TRACE(path);
    auto empty = get(path, "99");
    EXPECT_EQ(empty["statusCode"], 1);
    if (empty.contains("info")) {
      EXPECT_TRUE(empty["info"].empty());
    }
    EXPECT_FALSE(empty.contains("measuredata"));
    EXPECT_EQ(get(path, "")["statusCode"], 0);
  }
  EXPECT_TRUE(get("getDaySleepMyreport.do", "99")["data"].empty());
}

}  // namespace
