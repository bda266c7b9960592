// The three-day download: one reply split into the three cache files, replies of the wrong
// shape, a refused or failed download, and the day texts of the timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/MyTimelineView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "sim/servers/FakeAppServer.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
// Used both as the mount point of the fake server and as the stored URL setting; the two must
// agree for the download to reach the server.
constexpr const char* kBase = "http://app.test/zuvo/";

// A record as the server sends it. Date and data are taken as Value, so that a test can pass a
// number, null or a list where text belongs.
Value rec(const char* type, Value date, Value data) {
  return {
      {"measuretype", type}, {"measuredate", std::move(date)}, {"measureData", std::move(data)}};
}
// A record as the home file holds it: three fields, with the data turned into text.
Value home(const char* date, const char* type, const char* data) {
  return {{"measuredate", date}, {"measuretype", type}, {"measureData", data}};
}
// The steps and sleep files hold one field more than the home file, flags, which is "0" in the
// records expected here.
Value listed(const char* date, const char* type, const char* data) {
  return {{"measuredate", date}, {"measuretype", type}, {"measureData", data}, {"flags", "0"}};
}

class HomeCache : public testing_support::EnvTest {
 protected:
  // The URL and the user ID have to be stored before a download starts. The "7" comes back twice:
  // as the userID field of the request and as the prefix of the cache files that file() reads.
  void SetUp() override {
    client->mount(kBase, server);
    net::HttpClient::setShared(client);
    auto& d = store::UserDefaults::standard();
    d.setString(SettingsKey::URL, kBase);
    d.setString(SettingsKey::UserIDZuvo, "7");
    // The handler captures this fixture, so its observation is kept in a member beside the counter
    // it raises.
    reloads = base::NotificationCenter::defaultCenter().addObserver(
        DeviceNotificationName::reload, [this](const base::Notification&) { ++reloadCount; });
  }
  // The shared client is global; resetting it keeps this fixture's client and server from serving
  // a later test.
  void TearDown() override { net::HttpClient::setShared(nullptr); }

  // The server answers the download with this reply; the download runs to its end.
  void download(const Value& reply) {
    // The route holds a copy of the reply, so it does not depend on the caller's value staying
    // alive.
    server->route("find3DayData.do", [reply](const net::ServerRequest&, sim::FakeAppServer&) {
      return sim::FakeAppServer::json(reply);
    });
    method->requestHomePageData();
    // The request is answered as the clock moves, so the files and the reload count are ready to
    // check after this step.
    env.advance(1);
  }
  // An earlier download's files.
  void writeOldCache() {
    // The January dates do not occur in the replies, so a leftover record is easy to tell from a
    // downloaded one. The home file is a bare list, while the other two wrap theirs in "array".
    auto net = NetworkService::shareServeUtil();
    net->writeLocalfile(Value::array({home("2016-01-01 08:00:00", "Heart Rate", "70")}),
                        "HomeFile");
    net->writeLocalfile(Value{{"array", {listed("2016-01-01 09:00:00", "Steps", "100")}}},
                        "HomeStepsData");
    net->writeLocalfile(Value{{"array", {listed("2016-01-01 02:00:00", "SLEEP DEEP", "0:40")}}},
                        "HomeDetailFile");
  }
  Value file(const std::string& name) {
    // Reads from disk and not through NetworkService, so the checks see what was really written. A
    // missing file gives a null value, and with exceptions turned off broken JSON fails the
    // comparison instead of throwing.
    auto text = store::readFile(store::Sandbox::documents() / ("7-" + name));
    return text ? Value::parse(*text, nullptr, false) : Value();
  }

  std::shared_ptr<sim::FakeAppServer> server = std::make_shared<sim::FakeAppServer>();
  std::shared_ptr<net::InProcessHttpClient> client = std::make_shared<net::InProcessHttpClient>();
  std::shared_ptr<HomePublicMethod> method = std::make_shared<HomePublicMethod>();
  base::Observation reloads;
  // Tells a reply that was taken, which gives 1, from one that was turned down, which gives 0.
  int reloadCount = 0;
};

// One reply and the contents expected in the three files once it has been handled, whether
// replaced or kept.
struct SplitCase {
  const char* name;
  Value reply;
  Value homeFile, stepsFile, sleepFile;
};

class ReplySplit : public HomeCache, public testing::WithParamInterface<SplitCase> {};

TEST_P(ReplySplit, ReplacesTheThreeFilesTogether) {
  // With the old files in place, each case shows whether a file was replaced or left alone; on an
  // empty disk the two could not be told apart.
  writeOldCache();
  download(GetParam().reply);
  EXPECT_EQ(file("HomeFile"), GetParam().homeFile);
  EXPECT_EQ(file("HomeStepsData"), GetParam().stepsFile);
  EXPECT_EQ(file("HomeDetailFile"), GetParam().sleepFile);
  // One reload per download, not one per file, and also for the replies without records.
  EXPECT_EQ(reloadCount, 1);
  // The timeline regroups what "HomeFile" holds.
  auto net = NetworkService::shareServeUtil();
  // Fatal on a mismatch, since the lines below index the expected list on the strength of the real
  // one not being empty.
  ASSERT_EQ(net->HomeData.size(), GetParam().homeFile.size());
  if (!net->HomeData.empty()) {
    const std::string first = GetParam().homeFile[0]["measuredate"].get<std::string>();
    EXPECT_EQ(net->HomeData.front()->measuredate, first);
    ASSERT_FALSE(net->homeDateArray.empty());
    // The day is the first ten characters of the date: "2016-05-07 09:00:00" gives "2016-05-07".
    EXPECT_EQ(net->homeDateArray.front(), first.substr(0, 10));
  }
  auto request = server->requestsTo("find3DayData.do");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].field("userID"), "7");
}

// In the first case the home file runs newest first across both days, while the steps and sleep
// files keep the order of the reply. Steps go to two files, deep sleep just to the sleep file, and
// the number 5320 becomes the text "5320". The second case shows that a status of "1" as text is
// taken, and that a reply with records but no steps empties the steps file instead of keeping the
// old one.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplySplit,
    testing::Values(SplitCase{"two days of pressure, steps and deep sleep",
                              {{"statusCode", 1},
                               {"info",
                                {{rec("Blood Pressure", "2016-05-06 08:00:00", "120/80"),
                                  rec("Steps", "2016-05-06 20:00:00", 5320),
                                  rec("SLEEP DEEP", "2016-05-06 02:00:00", "0:45")},
                                 {rec("Blood Pressure", "2016-05-07 09:00:00", "118/79"),
                                  rec("Steps", "2016-05-07 07:00:00", "800"),
                                  rec("SLEEP DEEP", "2016-05-07 03:00:00", "1:05")}}}},
                              Value::array({home("2016-05-07 09:00:00", "Blood Pressure", "118/79"),
                                            home("2016-05-07 07:00:00", "Steps", "800"),
                                            home("2016-05-06 20:00:00", "Steps", "5320"),
                                            home("2016-05-06 08:00:00", "Blood Pressure",
                                                 "120/80")}),
                              {{"array",
                                {listed("2016-05-06 20:00:00", "Steps", "5320"),
                                 listed("2016-05-07 07:00:00", "Steps", "800")}}},
                              {{"array",
                                {listed("2016-05-06 02:00:00", "SLEEP DEEP", "0:45"),
                                 listed("2016-05-07 03:00:00", "SLEEP DEEP", "1:05")}}}},
                    SplitCase{"dates cut to nineteen characters, turn-overs only in the sleep file",
                              {{"statusCode", "1"},
                               {"info",
                                {{rec("Heart Rate", "2016-05-07 08:30:00.0", 72),
                                  rec("TURN OVER", "2016-05-07 01:10:00.5", "2"),
                                  rec("SLEEP LIGHT", "2016-05-07 01:00:00", "0:30")}}}},
                              Value::array({home("2016-05-07 08:30:00", "Heart Rate", "72")}),
                              {{"array", Value::array()}},
                              {{"array",
                                {listed("2016-05-07 01:10:00", "TURN OVER", "2"),
                                 listed("2016-05-07 01:00:00", "SLEEP LIGHT", "0:30")}}}},
                    // An empty reply keeps the home file, the timeline and, with them, the
                    // steps and sleep files their tiles and day details read.
                    SplitCase{"no records",
                              {{"statusCode", 1}, {"info", Value::array()}},
                              Value::array({home("2016-01-01 08:00:00", "Heart Rate", "70")}),
                              {{"array", {listed("2016-01-01 09:00:00", "Steps", "100")}}},
                              {{"array", {listed("2016-01-01 02:00:00", "SLEEP DEEP", "0:40")}}}},
                    SplitCase{"no info at all",
                              {{"statusCode", 1}},
                              Value::array({home("2016-01-01 08:00:00", "Heart Rate", "70")}),
                              {{"array", {listed("2016-01-01 09:00:00", "Steps", "100")}}},
                              {{"array", {listed("2016-01-01 02:00:00", "SLEEP DEEP", "0:40")}}}}),
    [](const auto& info) { return testing_support::paramName(info.param.name); });

// After an empty reply the kept timeline's night keeps its verdict: the sleep tile reads the
// night's deep sleep from the kept sleep file.
TEST_F(HomeCache, AnEmptyReplyKeepsTheCachedNightsVerdict) {
  auto net = NetworkService::shareServeUtil();
  // The home file gives the night its length; its stages, 60 of light and 130 of deep sleep, are
  // in the sleep file. The verdict needs both.
  net->writeLocalfile(Value::array({home("2016-01-01 07:00:00", "Sleep", "07:30:00")}), "HomeFile");
  net->writeLocalfile(Value{{"array",
                             {listed("2016-01-01 01:00:00", "SLEEP LIGHT", "60"),
                              listed("2016-01-01 02:00:00", "SLEEP DEEP", "130")}}},
                      "HomeDetailFile");
  // Builds a new view on each call, so the second reading cannot repeat a text left in the first
  // one's tile.
  auto tilesOf = [&net] {
    auto tiles = MyTimelineView::initWithFrame({0, 0, 375, 300}, net->homeDataSource);
    tiles->updateTiles();
    return tiles->sleep->text();
  };
  // The order matters: reading fills HomeData from the file, and grouping turns that into
  // homeDataSource, from which the tiles are built.
  net->readHomeData();
  net->groupHomeData(net->HomeData);
  // Fixes the verdict before the download; without it, the last check would not show that anything
  // was kept.
  ASSERT_EQ(tilesOf(), text::localized("sleep_good"));
  download({{"statusCode", 1}, {"info", Value::array()}});
  EXPECT_EQ(tilesOf(), text::localized("sleep_good"));
}

// Replies the download does not take, and replies of the wrong shape as a whole: the earlier
// cache stays as it was.
TEST_F(HomeCache, RefusedOrMisshapenRepliesKeepTheCache) {
  // The first reply carries a good record, so the status alone has to turn it down. The last two
  // have a good status but an info that is text or an object. An absent info is another matter: it
  // counts as an empty reply and still posts a reload, as the split cases show.
  const Value kept[] = {
      {{"statusCode", 0}, {"info", {{rec("Heart Rate", "2016-05-07 08:30:00", "72")}}}},
      {{"statusCode", "2"}, {"info", Value::array()}},
      {{"statusCode", nullptr}},
      {{"statusCode", 1}, {"info", "not a list"}},
      {{"statusCode", 1}, {"info", {{"a", 1}}}},
  };
  writeOldCache();
  // Read once before the loop, so damage done by one reply is not taken as the starting point for
  // the next.
  Value before[3] = {file("HomeFile"), file("HomeStepsData"), file("HomeDetailFile")};
  for (const auto& reply : kept) {
    // Puts the reply into the failure message, since the checks look the same for each round.
    SCOPED_TRACE(reply.dump());
    download(reply);
    EXPECT_EQ(file("HomeFile"), before[0]);
    EXPECT_EQ(file("HomeStepsData"), before[1]);
    EXPECT_EQ(file("HomeDetailFile"), before[2]);
  }
  // Counted over the whole loop: none of the five replies may post a reload.
  EXPECT_EQ(reloadCount, 0);
}

TEST_F(HomeCache, FailedDownloadKeepsTheCache) {
  writeOldCache();
  // Here the server itself fails, so there is no reply to judge; the cache has to stay and the
  // failure has to be logged.
  server->failPath("find3DayData.do", 500);
  method->requestHomePageData();
  env.advance(1);
  EXPECT_EQ(file("HomeFile"), Value::array({home("2016-01-01 08:00:00", "Heart Rate", "70")}));
  EXPECT_EQ(reloadCount, 0);
  EXPECT_TRUE(env.logContains("download failed"));
}

// Records of the wrong type are left out, one by one, with a log line; the rest is kept.
TEST_F(HomeCache, RecordsOfTheWrongTypeAreLeftOut) {
  // The count of nine is made up of eight entries of the first day (null data, a list as data, a
  // number as type, a date without a time, a number as date, month 13, missing data, plain text)
  // and the text that stands in place of a day. The empty day adds nothing to it.
  Value reply = {
      {"statusCode", 1},
      {"info",
       {{rec("Heart Rate", "2016-05-07 08:30:00", nullptr),
         rec("Heart Rate", "2016-05-07 08:31:00", Value::array()),
         {{"measuretype", 5}, {"measuredate", "2016-05-07 08:32:00"}, {"measureData", "1"}},
         rec("Mood", "2016-05-07", "Calm"),
         rec("Mood", 20160507, "Calm"),
         rec("Mood", "2016-13-07 08:30:00", "Calm"),
         {{"measuretype", "Steps"}, {"measuredate", "2016-05-07 09:00:00"}},
         Value("not a record"),
         rec("Fatigue", "2016-05-07 10:00:00", "Tired")},
        "not a day",
        Value::array(),
        {rec("Steps", "2016-05-06 20:00:00", 12.5)}}}};
  download(reply);
  // One good record survives among the bad ones of its day, and the day after the malformed ones
  // is still read. The number 12.5 becomes the text "12.5".
  EXPECT_EQ(file("HomeFile"), Value::array({home("2016-05-07 10:00:00", "Fatigue", "Tired"),
                                            home("2016-05-06 20:00:00", "Steps", "12.5")}));
  EXPECT_TRUE(env.logContains("9 records left out"));
  auto net = NetworkService::shareServeUtil();
  ASSERT_EQ(net->homeDateArray.size(), 2u);
  EXPECT_EQ(net->homeDateArray[0], "2016-05-07");
}

// A value outside what the wearable can measure is left out like a malformed record, from the
// download and from the home file read back.
struct RangeCase {
  const char* type;
  Value value;
  bool kept;
};

// Built once and handed out by reference. The 32 cases hold 19 that are left out, a number the log
// checks below repeat, so a new refused case has to raise it there too. Limits are tried on both
// sides where it matters: a heart rate of 255 stays and 256 goes.
const std::vector<RangeCase>& rangeCases() {
  static const std::vector<RangeCase> kCases = {
      {"Heart Rate", "72", true},
      {"Heart Rate", "0", true},
      {"Heart Rate", "255", true},
      {"Heart Rate", "256", false},
      {"Heart Rate", "-2147483649", false},
      {"Heart Rate", "1e+300", false},
      {"Heart Rate", 1e300, false},
      {"Heart Rate", -1, false},
      {"Blood Pressure", "120/80", true},
      {"Blood Pressure", "120/-1", false},
      {"Blood Pressure", "999/80", false},
      {"Breath Rate", "16", true},
      {"Breath Rate", 300, false},
      {"Steps", "5320", true},
      {"Steps", "-5", false},
      {"Steps", 20000000, false},
      {"Mood", "Calm", true},
      {"ECG", "Normal", true},
      {"Sleep", "07:30", true},
      // Every kind has its form: a blood pressure is two numbers, a sleep a duration of at
      // most a day, mood, fatigue and ECG their words.
      {"Blood Pressure", "-2147483649", false},
      {"Blood Pressure", 120, false},
      {"Sleep", "07:33:00", true},
      {"Sleep", "1e300", false},
      {"Sleep", -2147483649.0, false},
      {"Sleep", "25:00", false},
      {"Mood", "Depression", true},
      {"Mood", 1e300, false},
      {"Fatigue", "Very tired", true},
      {"Fatigue", "-2147483649", false},
      {"Energy", "1e300", false},
      {"ECG", "Abnormal", true},
      {"ECG", 1e300, false},
  };
  return kCases;
}

// The records of the cases, one minute apart, newest first; and the values kept, in order.
Value rangeRecords(std::vector<std::string>* kept) {
  Value day = Value::array();
  // Counting down makes the order of the cases the newest-first order of the home list, so both
  // can be compared directly. The present cases run from 08:59 to 08:28; the minute has two digits
  // for up to 50 cases.
  int minute = 59;
  for (const auto& c : rangeCases()) {
    std::string date = "2016-05-07 08:" + std::to_string(minute--) + ":00";
    day.push_back(rec(c.type, date, c.value));
    // Text is taken as it stands, because dump() would put quotes around it.
    if (c.kept) kept->push_back(c.value.is_string() ? c.value.get<std::string>() : c.value.dump());
  }
  return day;
}

TEST_F(HomeCache, ValuesTheWearableCannotMeasureAreLeftOut) {
  std::vector<std::string> kept;
  Value day = rangeRecords(&kept);
  // The records form a single day, hence the extra list around them.
  download({{"statusCode", 1}, {"info", {day}}});
  std::vector<std::string> shown;
  for (const auto& m : NetworkService::shareServeUtil()->HomeData) shown.push_back(m->measureData);
  // Compares values and order together, so a record wrongly kept, lost or moved makes the test
  // fail.
  EXPECT_EQ(shown, kept);
  // The message gives one kind as its example: Heart Rate, the kind of the first case left out.
  EXPECT_TRUE(
      env.logContains("19 records left out (a Heart Rate value outside what the wearable "
                      "can measure)"));

  // A home file written before holds them all: reading it back leaves them out as well.
  NetworkService::shareServeUtil()->writeLocalfile(day, "HomeFile");
  // Reads the file straight back, with no download between, so the check on reading has to catch
  // the values by itself.
  NetworkService::shareServeUtil()->readHomeData();
  // Emptied first, or the values from the download would still be in the list and the comparison
  // would fail.
  shown.clear();
  for (const auto& m : NetworkService::shareServeUtil()->HomeData) shown.push_back(m->measureData);
  EXPECT_EQ(shown, kept);
  EXPECT_TRUE(env.logContains("19 record(s) with a value outside what the wearable can measure"));
}

// The home list regrouped after the download: newest day first, at most three days.
TEST_F(HomeCache, RegroupsIntoAtMostThreeDays) {
  // Four days are sent, oldest first, so both the limit and the order are put to the test:
  // 2016-05-04 has to drop out and 2016-05-07 has to come first.
  Value days = Value::array();
  for (const char* d : {"2016-05-04", "2016-05-05", "2016-05-06", "2016-05-07"})
    days.push_back({rec("Heart Rate", std::string(d) + " 08:00:00", "70"),
                    rec("Steps", std::string(d) + " 09:00:00", "100"),
                    rec("Steps", std::string(d) + " 10:00:00", "200")});
  download({{"statusCode", 1}, {"info", days}});
  auto net = NetworkService::shareServeUtil();
  EXPECT_EQ(net->homeDateArray,
            (std::vector<std::string>{"2016-05-07", "2016-05-06", "2016-05-05"}));
  // Of the day's three records, the steps at 09:00 give way to the later ones at 10:00. These also
  // come before the heart rate of 08:00, hence "200" at the front.
  ASSERT_EQ(net->homeDataSource[0].size(), 2u);  // the latest steps record and the heart rate
  EXPECT_EQ(net->homeDataSource[0][0]->measureData, "200");
}

TEST(HomeDayTexts, WeekdayNightWindowAndWords) {
  // Built here because this test has no fixture, and with a fixed time zone, so that the day texts
  // do not depend on the machine's own.
  testing_support::TestEnv env("Europe/Rome");
  HomePublicMethod m;
  // The text is the weekday, two spaces and the two-digit day of the month: 2016-05-01 was a
  // Sunday. A time after the date changes nothing.
  EXPECT_EQ(m.weekdayStringFromDateStr("2016-05-01"), text::localized("week_SUN") + "  01");
  EXPECT_EQ(m.weekdayStringFromDateStr("2016-05-07 08:30:00"),
            text::localized("week_SAT") + "  07");
  // A date too short to be read gives an empty text, not a wrong weekday.
  EXPECT_EQ(m.weekdayStringFromDateStr("2016-5"), "");
  // The window of a day runs from 23:59:59 of the evening before to 23:59:59 of the day itself,
  // with both ends inside. The two refusals below lie one second beyond either end.
  EXPECT_TRUE(m.RestrictionSleep("2016-05-06 23:59:59", "2016-05-07"));
  EXPECT_TRUE(m.RestrictionSleep("2016-05-07 23:59:59", "2016-05-07"));
  EXPECT_FALSE(m.RestrictionSleep("2016-05-08 00:00:00", "2016-05-07"));
  EXPECT_FALSE(m.RestrictionSleep("2016-05-06 23:59:58", "2016-05-07"));
  // Stored English words are mapped to texts of the current language. Whatever is not such a word,
  // like the number 72, comes back unchanged, so measured values can pass through the same call.
  EXPECT_EQ(HomePublicMethod::LocalizationString("Deep Depression"),
            text::localized("Mood_Depressed"));
  EXPECT_EQ(HomePublicMethod::LocalizationString("Very tired"),
            text::localized("Fatigue_verytired"));
  EXPECT_EQ(HomePublicMethod::LocalizationString("72"), "72");
}

}  // namespace
