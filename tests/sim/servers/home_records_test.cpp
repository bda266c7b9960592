// The fake app server's store of timeline records: generated days, the three-day download
// grouped by day, and uploaded records given back in local time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/DateFormat.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::HomeRecords;

net::ServerRequest download(const std::string& user) {
  net::ServerRequest r;
  r.method = "POST";
  r.path = HomeRecords::kPath;
  if (!user.empty()) r.fields.push_back({"userID", user});
  return r;
}

TEST(HomeRecordsSeed, PlausibleDaysOfEveryKindEndingNow) {
  testing_support::TestEnv env("Europe/Rome");
  auto now = env.clock().now();
  auto records = HomeRecords::generate(3, now);
  EXPECT_EQ(records, HomeRecords::generate(3, now));
  std::set<std::string> kinds, days;
  std::string latest = text::formatDate("yyyy-MM-dd HH:mm:ss", now);
  for (const auto& r : records) {
    std::string date = r["measuredate"];
    ASSERT_EQ(date.size(), 19u);
    EXPECT_LE(date, latest);
    kinds.insert(r["measuretype"]);
    days.insert(date.substr(0, 10));
    if (r["measuretype"] == "Blood Pressure") {
      std::string v = r["measureData"];
      int sys = std::stoi(v), dia = std::stoi(v.substr(v.find('/') + 1));
      EXPECT_GT(sys, dia);
      EXPECT_GE(dia, 60);
      EXPECT_LE(sys, 160);
    }
  }
  // A month of blood pressures is a resting adult's: a diastolic of 60 to 90 mmHg with the
  // systolic 30 to 60 above it.
  for (const auto& r : HomeRecords::generate(30, now)) {
    if (r["measuretype"] != "Blood Pressure") continue;
    const std::string v = r["measureData"];
    SCOPED_TRACE(v);
    const int sys = std::stoi(v), dia = std::stoi(v.substr(v.find('/') + 1));
    EXPECT_GE(dia, 60);
    EXPECT_LE(dia, 90);
    EXPECT_GE(sys - dia, 30);
    EXPECT_LE(sys - dia, 60);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"Blood Pressure", "Heart Rate", "Breath Rate", "Mood",
                                          "Fatigue", "ECG", "Steps", "Sleep", "SLEEP LIGHT",
                                          "SLEEP DEEP", "TURN OVER"}));
  // Three days and the evening before the first one (its night's beginning).
  EXPECT_EQ(days.size(), 4u);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const Value& a, const Value& b) {
    return a["measuredate"] < b["measuredate"];
  }));
  EXPECT_TRUE(HomeRecords::generate(0, now).empty());
}

// The days drawn from one seed are the same in every build: each reading's minute, second and
// value are drawn in that order (libstdc++'s distributions, which both compilers use here).
TEST(HomeRecordsSeed, OneSeedGivesTheSameReadingsInEveryBuild) {
  testing_support::TestEnv env("Europe/Rome");
  const auto now = text::parseDate("yyyy-MM-dd HH:mm:ss", "2026-12-17 23:30:00");
  ASSERT_TRUE(now);
  std::vector<std::string> readings;
  for (const auto& r : HomeRecords::generate(1, *now, 1)) {
    const std::string type = r["measuretype"];
    if (type == "SLEEP LIGHT" || type == "SLEEP DEEP" || type == "TURN OVER") continue;
    readings.push_back(type + " " + r["measuredate"].get<std::string>() + " " +
                       r["measureData"].get<std::string>());
  }
  EXPECT_EQ(readings, (std::vector<std::string>{
                          "Sleep 2026-12-17 07:24:00 08:11:00",
                          "Steps 2026-12-17 08:00:00 1541",
                          "Blood Pressure 2026-12-17 08:11:57 114/75",
                          "Heart Rate 2026-12-17 08:46:55 60",
                          "Breath Rate 2026-12-17 09:24:16 17",
                          "Steps 2026-12-17 10:00:00 1971",
                          "Mood 2026-12-17 10:26:40 Depression",
                          "ECG 2026-12-17 11:44:51 Normal",
                          "Steps 2026-12-17 12:00:00 3140",
                          "Heart Rate 2026-12-17 12:46:36 82",
                          "Steps 2026-12-17 14:00:00 3633",
                          "Fatigue 2026-12-17 15:44:47 Normal",
                          "Steps 2026-12-17 16:00:00 3966",
                          "Breath Rate 2026-12-17 17:16:56 14",
                          "Steps 2026-12-17 18:00:00 5333",
                          "Blood Pressure 2026-12-17 19:13:06 124/76",
                          "Steps 2026-12-17 20:00:00 6250",
                          "Heart Rate 2026-12-17 21:20:04 60",
                          "Steps 2026-12-17 22:00:00 7979",
                      }));
}

// Two people have days of their own: seeding two users gives them different nights and readings.
TEST(HomeRecordsSeed, TwoUsersGetDifferentDays) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  const auto now = env.clock().now();
  HomeRecords::seed(server, "1", 3, now);
  HomeRecords::seed(server, "2", 3, now);
  auto readings = [&](const std::string& user) {
    std::vector<std::string> out;
    for (const auto& r : HomeRecords::records(server, user))
      out.push_back(r["measuretype"].get<std::string>() + " " +
                    r["measuredate"].get<std::string>() + " " +
                    r["measureData"].get<std::string>());
    return out;
  };
  const auto first = readings("1"), second = readings("2");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // User 1's days are those of the default draw.
  EXPECT_EQ(first.size(), HomeRecords::generate(3, now).size());
}

// One wearable counts one night and one day's steps: seeding a month after three days, or after
// the app uploaded a night and steps, adds no second night and no second step count of a day.
TEST(HomeRecordsSeed, OneNightAndOneStepCountADay) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  const auto now = env.clock().now() + base::seconds(12 * 3600.0);
  const std::string today = text::formatDate("yyyy-MM-dd", now);
  // The app uploads last night (02:00 to 05:00) and this morning's steps.
  net::ServerRequest up;
  up.method = "POST";
  up.path = sim::MeasurementUploads::kPath;
  auto ms = [&](const std::string& time) {
    auto t = text::parseDate("yyyy-MM-dd HH:mm:ss", today + " " + time);
    return std::to_string(t->time_since_epoch().count() / 1000);
  };
  up.fields = {
      {"userID", "1"},
      {"data", Value::array({{{"cmd", "SLEEP LIGHT"}, {"time", ms("02:00:00")}, {"value", "90"}},
                             {{"cmd", "SLEEP DEEP"}, {"time", ms("03:30:00")}, {"value", "90"}},
                             {{"cmd", "Steps"}, {"time", ms("09:00:00")}, {"value", "700"}}})
                   .dump()}};
  ASSERT_EQ(server.handle(up).status, 200);

  const size_t three = HomeRecords::seed(server, "1", 3, now);
  const size_t month = HomeRecords::seed(server, "1", 30, now);
  EXPECT_GT(three, 0u);
  EXPECT_GT(month, three);
  // The same days are drawn alike whatever the run's length: the month adds only older days.
  EXPECT_EQ(HomeRecords::seed(server, "1", 30, now), 0u);

  std::map<std::string, int> nights;
  std::map<std::string, std::vector<int>> steps;
  for (const auto& r : HomeRecords::records(server, "1")) {
    const std::string type = r["measuretype"], date = r["measuredate"], data = r["measureData"];
    if (type == "Sleep") ++nights[date.substr(0, 10)];
    if (type == "Steps") steps[date.substr(0, 10)].push_back(std::stoi(data));
    // Nothing generated lies in the uploaded night; its summary is made from its periods,
    // dated at the last of them, as the app makes it.
    if (type != "SLEEP LIGHT" && type != "SLEEP DEEP" && type != "TURN OVER" && type != "Sleep")
      continue;
    if (date.substr(0, 10) == today && date < today + " 06:00:01") {
      EXPECT_EQ(data, type == "Sleep" ? "03:00:00" : "90") << date << " " << type;
    }
  }
  EXPECT_EQ(nights[today], 1);
  for (const auto& [day, n] : nights) EXPECT_EQ(n, 1) << day;
  EXPECT_EQ(steps[today], std::vector<int>{700});
  for (const auto& [day, counts] : steps)
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << day;  // one counter a day
  EXPECT_GE(nights.size(), 29u);
}

TEST(HomeRecordsDownload, ThreeCalendarDaysOfTheUserOldestFirst) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  HomeRecords::add(
      server, "1",
      {{{"measuretype", "Heart Rate"},
        {"measuredate", "2016-05-03 08:00:00"},
        {"measureData", "61"}},
       {{"measuretype", "Heart Rate"},
        {"measuredate", "2016-05-05 08:00:00"},
        {"measureData", "62"}},
       {{"measuretype", "Mood"}, {"measuredate", "2016-05-07 09:00:00"}, {"measureData", "Calm"}},
       {{"measuretype", "Heart Rate"},
        {"measuredate", "2016-05-07 08:00:00"},
        {"measureData", "63"}}});
  HomeRecords::add(server, "2",
                   {{{"measuretype", "Heart Rate"},
                     {"measuredate", "2016-05-08 08:00:00"},
                     {"measureData", "99"}}});
  auto reply = Value::parse(server.handle(download("1")).body);
  EXPECT_EQ(reply["statusCode"], 1);
  EXPECT_EQ(reply["date"], Value({"2016-05-05", "2016-05-07"}));
  ASSERT_EQ(reply["info"].size(), 2u);
  EXPECT_EQ(reply["info"][1][0]["measureData"], "63");
  EXPECT_EQ(reply["info"][1][1]["measureData"], "Calm");

  auto none = Value::parse(server.handle(download("3")).body);
  EXPECT_EQ(none["info"], Value::array());
  EXPECT_EQ(Value::parse(server.handle(download("")).body)["statusCode"], 0);
}

Value stored(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

// A night belongs to the day it ends on: the first day of the download comes with the records
// of its night from the evening before, and not with those of a night that ended before it.
TEST(HomeRecordsDownload, TheFirstDaysNightComesWhole) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  HomeRecords::add(server, "1",
                   {stored("SLEEP LIGHT", "2016-05-04 07:00:00", "30"),  // ended on the 4th
                    stored("SLEEP LIGHT", "2016-05-04 23:20:00", "40"),
                    stored("SLEEP DEEP", "2016-05-05 00:00:00", "1:00"),
                    stored("Sleep", "2016-05-05 01:00:00", "01:40:00"),
                    stored("Heart Rate", "2016-05-04 08:00:00", "60"),
                    stored("Heart Rate", "2016-05-07 08:00:00", "63")});
  auto reply = Value::parse(server.handle(download("1")).body);
  EXPECT_EQ(reply["date"], Value({"2016-05-05", "2016-05-07"}));
  std::vector<std::string> first;
  for (const auto& r : reply["info"][0]) first.push_back(r["measuredate"]);
  EXPECT_EQ(first, (std::vector<std::string>{"2016-05-04 23:20:00", "2016-05-05 00:00:00",
                                             "2016-05-05 01:00:00"}));
}

// Records uploaded over hours a stored night already holds make one night with one summary,
// its hours counted once, dated at its last period as the app dates it.
TEST(HomeRecordsDownload, AnUploadedNightOverAStoredOneIsOneNight) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  HomeRecords::add(server, "1",
                   {stored("SLEEP LIGHT", "2016-05-04 23:00:00", "240"),
                    stored("SLEEP DEEP", "2016-05-05 03:00:00", "240"),
                    stored("Sleep", "2016-05-05 07:00:00", "08:00:00")});
  net::ServerRequest up;
  up.method = "POST";
  up.path = sim::MeasurementUploads::kPath;
  Value data = Value::array();
  for (const auto& [type, at, value] : {std::tuple{"SLEEP LIGHT", "2016-05-05 05:00:00", "180"},
                                        std::tuple{"SLEEP DEEP", "2016-05-05 08:00:00", "60"}}) {
    auto t = text::parseDate("yyyy-MM-dd HH:mm:ss", at);
    ASSERT_TRUE(t);
    data.push_back({{"cmd", type},
                    {"time", std::to_string(t->time_since_epoch().count() / 1000)},
                    {"value", value}});
  }
  up.fields = {{"userID", "1"}, {"data", data.dump()}};
  ASSERT_EQ(server.handle(up).status, 200);
  std::vector<std::string> nights;
  for (const auto& r : HomeRecords::records(server, "1"))
    if (r["measuretype"] == "Sleep")
      nights.push_back(r["measuredate"].get<std::string>() + " " +
                       r["measureData"].get<std::string>());
  // 23:00 to 09:00: ten hours, not the 8 h stored plus the 4 h uploaded.
  EXPECT_EQ(nights, std::vector<std::string>{"2016-05-05 08:00:00 10:00:00"});
}

// The app sends the UTC wall-clock text read as local time; the store gives local time back.
TEST(HomeRecordsDownload, UploadedRecordsComeBackInLocalTime) {
  testing_support::TestEnv env("Europe/Rome");
  sim::FakeAppServer server;
  net::ServerRequest up;
  up.method = "POST";
  up.path = sim::MeasurementUploads::kPath;
  // 2016-05-07 08:30:00 in Rome is 06:30:00 UTC; that text read in Rome's zone.
  auto sent = text::parseDate("yyyy-MM-dd HH:mm:ss", "2016-05-07 06:30:00");
  ASSERT_TRUE(sent);
  std::string ms = std::to_string(sent->time_since_epoch().count() / 1000);
  up.fields = {
      {"userID", "1"},
      {"data", Value::array({{{"cmd", "Heart Rate"}, {"time", ms}, {"value", "72"}}}).dump()}};
  ASSERT_EQ(server.handle(up).status, 200);
  auto records = HomeRecords::records(server, "1");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["measuredate"], "2016-05-07 08:30:00");
  EXPECT_EQ(records[0]["measureData"], "72");
}

TEST(VersionReply, EachStatusCodeOnRequest) {
  testing_support::TestEnv env;
  sim::FakeAppServer server;
  net::ServerRequest r;
  r.method = "POST";
  r.path = "versionUpdateIOS.do";
  r.fields = {{"versionCode", "1.0.0"}};
  EXPECT_EQ(Value::parse(server.handle(r).body)["statusCode"], 200008);
  for (const Value& fixed :
       {Value{{"statusCode", 200007}, {"updateFlag", 1}},
        Value{{"statusCode", 200007}, {"updateFlag", 0}}, Value{{"statusCode", 1}}}) {
    server.setState(sim::FakeAppServer::kVersionReplyKey, fixed);
    EXPECT_EQ(Value::parse(server.handle(r).body), fixed);
  }
}

}  // namespace
