// The fake app server's report statistics over stored records, the heart-rate and ECG replies
// built from them, the history lists' pages and the ECG recording download.
#include <gtest/gtest.h>

#include "platform/base/Json.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportEndpoints.h"
#include "sim/servers/ReportStatistics.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::ReportPeriod;
using sim::ReportStatistics;
using sim::ValueForm;

Value rec(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

// An empty user or page leaves its field out. The page is text so that a test can also send one
// that is out of range, such as "-1".
net::ServerRequest post(const std::string& path, const std::string& user,
                        const std::string& page = "") {
  net::ServerRequest r;
  r.method = "POST";
  r.path = path;
  if (!user.empty()) r.fields.push_back({"userID", user});
  if (!page.empty()) r.fields.push_back({"page", page});
  return r;
}

// HTTP 200 is expected even when the request names no user; that refusal shows only as statusCode
// 0 in the body.
Value reply(sim::FakeAppServer& server, const net::ServerRequest& r) {
  auto res = server.handle(r);
  EXPECT_EQ(res.status, 200);
  return Value::parse(res.body);
}

// Thursday 2026-12-17 and days around it, for user "7" (and one record of another user).
class ReportServer : public ::testing::Test {
 protected:
  // No fixed day is set here, so the anchor day comes from the records themselves, whose newest is
  // of 2026-12-17. Adding a later record for user "7" would move each period the tests ask for.
  // The value "bad" is there to be left out of the figures.
  void SetUp() override {
    sim::HomeRecords::add(
        server, "7",
        {rec("Heart Rate", "2026-12-17 08:10:00", "60"),
         rec("Heart Rate", "2026-12-17 08:50:00", "80"),
         rec("Heart Rate", "2026-12-17 21:00:00", "100"),
         rec("Heart Rate", "2026-12-13 09:00:00", "50"),  // Sunday
         rec("Heart Rate", "2026-12-12 09:00:00", "55"),  // last week
         rec("Heart Rate", "2026-11-30 09:00:00", "90"),  // last month
         rec("Heart Rate", "2026-12-16 09:00:00", "bad"),
         rec("ECG", "2026-12-17 11:00:00", "Normal"), rec("ECG", "2026-12-16 11:00:00", "Abnormal"),
         rec("ECG", "2026-12-01 11:00:00", "Normal"),
         rec("Blood Pressure", "2026-12-17 08:00:00", "120/80")});
    // It falls on the same day as user "7"'s readings and is far higher, so if users were mixed
    // the day's maximum would be 200 instead of 100.
    sim::HomeRecords::add(server, "8", {rec("Heart Rate", "2026-12-17 10:00:00", "200")});
  }
  sim::FakeAppServer server;
};

TEST(ReportCalendar, PeriodsHoldTheirAnchorDay) {
  struct Case {
    const char* anchor;
    ReportPeriod period;
    const char *first, *last;
    int days;
  };
  // Weeks run from Sunday to Saturday: Thursday the 17th gives the 13th to the 19th, and a Sunday
  // opens its own week. A week may cross into the next year, and February has 29 days in 2016. A
  // time after the date is ignored. A day that does not exist, or an empty anchor, gives empty
  // texts and 0 days.
  const Case cases[] = {
      {"2026-12-17", ReportPeriod::Day, "2026-12-17", "2026-12-17", 1},
      {"2026-12-17", ReportPeriod::Week, "2026-12-13", "2026-12-19", 7},
      {"2026-12-13", ReportPeriod::Week, "2026-12-13", "2026-12-19", 7},
      {"2027-01-01", ReportPeriod::Week, "2026-12-27", "2027-01-02", 7},
      {"2016-02-10", ReportPeriod::Month, "2016-02-01", "2016-02-29", 29},
      {"2015-02-10", ReportPeriod::Month, "2015-02-01", "2015-02-28", 28},
      {"2026-12-17 08:00:00", ReportPeriod::Month, "2026-12-01", "2026-12-31", 31},
      {"2026-02-30", ReportPeriod::Day, "", "", 0},
      {"", ReportPeriod::Month, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    auto r = ReportStatistics::periodOf(c.anchor, c.period);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(r.days, c.days);
  }
}

TEST(ReportValues, EachFormReadsItsTextsAndRefusesOthers) {
  // The same three variables serve all calls, so each result has to be checked before the next
  // successful read overwrites it.
  double a = 0, b = 0;
  std::string w;
  EXPECT_TRUE(ReportStatistics::readValue("72", ValueForm::Number, a, b, w));
  EXPECT_EQ(a, 72);
  // The whole text must be a number; a leading "72" is not enough.
  EXPECT_FALSE(ReportStatistics::readValue("72x", ValueForm::Number, a, b, w));
  EXPECT_FALSE(ReportStatistics::readValue("", ValueForm::Number, a, b, w));
  EXPECT_TRUE(ReportStatistics::readValue("120/80", ValueForm::Pair, a, b, w));
  EXPECT_EQ(a, 120);
  EXPECT_EQ(b, 80);
  EXPECT_FALSE(ReportStatistics::readValue("120", ValueForm::Pair, a, b, w));
  EXPECT_TRUE(ReportStatistics::readValue("07:30:00", ValueForm::Duration, a, b, w));
  // Durations are read in minutes: 7 * 60 + 30 = 450.
  EXPECT_EQ(a, 450);
  EXPECT_FALSE(ReportStatistics::readValue("730", ValueForm::Duration, a, b, w));
  EXPECT_TRUE(ReportStatistics::readValue("Normal", ValueForm::Word, a, b, w));
  EXPECT_EQ(w, "Normal");
}

TEST_F(ReportServer, DayWeekAndMonthFiguresOfTheUsersReadableRecords) {
  auto records = ReportStatistics::storedRecords(server, "7");
  EXPECT_EQ(ReportStatistics::anchorDay(server, records), "2026-12-17");
  auto day = ReportStatistics::compute(records, {"Heart Rate"}, ValueForm::Number,
                                       ReportPeriod::Day, "2026-12-17");
  // The 60, 80 and 100 of the 17th: 240 / 3 = 80.
  EXPECT_EQ(day.total.count, 3u);
  EXPECT_DOUBLE_EQ(day.total.mean(), 80);
  EXPECT_EQ(day.total.min, 60);
  EXPECT_EQ(day.total.max, 100);
  // A day is split by hour, and hours without a reading get no bucket. The readings of 08:10 and
  // 08:50 share the key 08:00 with a mean of (60 + 80) / 2 = 70; the one of 21:00 stands alone.
  ASSERT_EQ(day.series.size(), 2u);
  EXPECT_EQ(day.series[0].key, "2026-12-17 08:00:00");
  EXPECT_DOUBLE_EQ(day.series[0].summary.mean(), 70);
  EXPECT_EQ(day.series[1].key, "2026-12-17 21:00:00");

  auto week = ReportStatistics::compute(records, {"Heart Rate"}, ValueForm::Number,
                                        ReportPeriod::Week, "2026-12-17");
  EXPECT_EQ(week.total.count, 4u);  // the unreadable value and last week are left out
  // The buckets of a week are days, with keys that carry no time, and the oldest comes first.
  // Sunday's 50 is therefore both the first bucket and the week's minimum.
  EXPECT_EQ(week.series.front().key, "2026-12-13");
  EXPECT_EQ(week.total.min, 50);

  auto month = ReportStatistics::compute(records, {"Heart Rate"}, ValueForm::Number,
                                         ReportPeriod::Month, "2026-12-17");
  // The month adds the 55 of the 12th to the week's four readings; the 90 of 30 November stays
  // out.
  EXPECT_EQ(month.total.count, 5u);
  // This is the full date of the newest reading, not the key of its bucket.
  EXPECT_EQ(month.total.lastDate, "2026-12-17 21:00:00");

  auto ecg = ReportStatistics::compute(records, {"ECG"}, ValueForm::Word, ReportPeriod::Month,
                                       "2026-12-17");
  // Words are counted by their text: Normal on the 1st and the 17th, Abnormal on the 16th.
  EXPECT_EQ(ecg.total.words.at("Normal"), 2u);
  EXPECT_EQ(ecg.total.words.at("Abnormal"), 1u);
}

TEST_F(ReportServer, HeartRateRepliesCarryTheFiguresAndTheirRows) {
  auto day = reply(server, post("myreportHr.do", "7"));
  EXPECT_EQ(day["statusCode"], 1);
  EXPECT_EQ(day["avgHr"], 80);
  EXPECT_EQ(day["maxHr"], 100);
  EXPECT_EQ(day["minHr"], 60);
  // The reply's own date is that of the newest reading, while each row below carries the start of
  // its hour.
  EXPECT_EQ(day["measuredate"], "2026-12-17 21:00:00");
  ASSERT_EQ(day["info"].size(), 2u);
  EXPECT_EQ(day["info"][0]["measuredate"], "2026-12-17 08:00:00");
  EXPECT_EQ(day["info"][0]["avgHr"], 70);

  auto week = reply(server, post("getWeekHrMyreport.do", "7", "0"));
  // Week rows give their day under "date", unlike the hour rows of the day reply, which use
  // "measuredate".
  EXPECT_EQ(week["info"][0]["date"], "2026-12-13");
  EXPECT_EQ(week["info"][0]["avgHr"], 50);
  auto month = reply(server, post("getMouthHrMyreport.do", "7", "0"));
  EXPECT_EQ(month["avgHr"], 69);  // (60 + 80 + 100 + 50 + 55) / 5

  // A user without records: success with no rows; without a user: status 0.
  auto empty = reply(server, post("myreportHr.do", "9"));
  EXPECT_EQ(empty["statusCode"], 1);
  EXPECT_TRUE(empty["info"].empty());
  EXPECT_EQ(reply(server, post("myreportHr.do", ""))["statusCode"], 0);

  // A fixed day for the anchor.
  server.setState(ReportStatistics::kTodayKey, "2026-11-30");
  // With the day fixed at 30 November only that day's single 90 counts, although newer records
  // exist. The setting stays on the server, so checks that rely on the 17th must come before it.
  EXPECT_EQ(reply(server, post("myreportHr.do", "7"))["avgHr"], 90);
}

TEST_F(ReportServer, EcgRepliesCountVerdictsTheDayInANestedList) {
  auto day = reply(server, post("getMyreportEcg.do", "7"));
  EXPECT_EQ(day["interface"], "getMyreportEcg");
  ASSERT_EQ(day["info"].size(), 1u);
  // The day reply wraps its verdicts in one more list; the month reply below gives them flat. A
  // client has to read the two differently.
  EXPECT_EQ(day["info"][0], Value::array({Value{{"measureData", "Normal"}, {"count", 1}}}));
  // This figure comes from the heart-rate records of the same day, (60 + 80 + 100) / 3, not from
  // the ECG records.
  EXPECT_EQ(day["avgHr"], 80);
  auto month = reply(server, post("getMyreportEcgmonth.do", "7", "0"));
  EXPECT_EQ(month["interface"], "getMyreportEcgmonth");
  // The lists are compared with their order, so Normal with 2 has to come before Abnormal with 1,
  // which is not alphabetical.
  EXPECT_EQ(month["info"], Value::array({Value{{"measureData", "Normal"}, {"count", 2}},
                                         Value{{"measureData", "Abnormal"}, {"count", 1}}}));
}

TEST_F(ReportServer, HistoryListsGiveTenRowsAPageNewestFirst) {
  std::vector<Value> many;
  for (int i = 0; i < 23; ++i) {
    char date[32];
    // The days run from 01 to 23, padded to two digits so that the dates also sort correctly as
    // text. All are older than the records from SetUp, so the newest row stays the one of 17
    // December.
    std::snprintf(date, sizeof date, "2026-10-%02d 08:00:00", i + 1);
    many.push_back(rec("Heart Rate", date, std::to_string(60 + i)));
  }
  sim::HomeRecords::add(server, "7", many);
  auto page0 = reply(server, post("getHrList.do", "7", "0"));
  EXPECT_EQ(page0["interface"], "getHrList");
  ASSERT_EQ(page0["info"].size(), 10u);
  EXPECT_EQ(page0["info"][0]["measuredate"], "2026-12-17 21:00:00");
  auto page3 = reply(server, post("getHrList.do", "7", "3"));
  // Pages count from 0. The 23 new records and the 7 from SetUp make 30 rows, which fill pages 0
  // to 2 and leave page 3 empty.
  EXPECT_EQ(page3["info"].size(), 0u);
  // Ten rows here mean that the record with the value "bad" is listed too: without it there would
  // be 29 rows and only 9 on this page.
  EXPECT_EQ(reply(server, post("getHrList.do", "7", "2"))["info"].size(), 10u);
  // A negative page gives the first page, not an error.
  EXPECT_EQ(reply(server, post("getHrList.do", "7", "-1"))["info"], page0["info"]);

  auto ecg = reply(server, post("getEcgList.do", "7", "0"));
  ASSERT_EQ(ecg["info"].size(), 3u);
  // The id is the record's date without its separators: 2026-12-17 11:00:00 becomes
  // 20261217110000. The download test below asks for its recording by this id.
  EXPECT_EQ(ecg["info"][0]["id"], "20261217110000");
  auto bp = reply(server, post("getBpList.do", "7", "0"));
  // The stored "120/80" is split into two members, and both stay text.
  EXPECT_EQ(bp["info"][0]["highbp"], "120");
  EXPECT_EQ(bp["info"][0]["lowbp"], "80");
}

TEST_F(ReportServer, EcgDownloadIsTheRecordingAsCommaSeparatedSamples) {
  net::ServerRequest r;
  r.method = "GET";
  r.path = sim::ReportEndpoints::kEcgDownloadPath;
  r.fields = {{"ecgId", "20261217110000"}, {"userId", "7"}};
  auto res = server.handle(r);
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.contentType, "text/csv");
  size_t commas = std::count(res.body.begin(), res.body.end(), ',');
  // Commas stand only between samples, so there is one more sample than commas: 250 for each
  // second of the recording.
  EXPECT_EQ(commas + 1, 250u * sim::ReportEndpoints::kEcgSeconds);
  // Asking again must give the same samples, so the recording may not change from one call to the
  // next.
  EXPECT_EQ(res.body, server.handle(r).body);
  // Another user's id or an unknown id: an HTML page with 404.
  r.fields = {{"ecgId", "20261217110000"}, {"userId", "8"}};
  // The id belongs to a record of user "7". User "8" has no such record, so the look-up has to go
  // by user and id together.
  EXPECT_EQ(server.handle(r).status, 404);
  r.fields = {{"ecgId", "1"}, {"userId", "7"}};
  EXPECT_EQ(server.handle(r).contentType, "text/html");
}

}  // namespace
