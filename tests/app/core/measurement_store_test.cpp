// The measurement store: UTC time, sample files, upload or queue, the home list, notices.
#include <gtest/gtest.h>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::MeasurementUploads;
using testing_support::InProcessServers;
using testing_support::TestEnv;

// Follows a measurement through QDBaseView's store: the local time becomes UTC, sample files are
// written, the record is uploaded or queued, and it joins the home list that NetworkService holds.
// The store tests set netType to choose between upload and queue, then call save, which runs the
// pending work before anything is checked. Results show in the requests the in-process server
// logged, in the user's files, in the "reload" notices and in the scheduled notifications. Sleep
// records take a shorter way, without time conversion, sample files or upload.
constexpr const char* kRome = "CET-1CEST,M3.5.0,M10.5.0/3";
// Both zones are POSIX TZ rules, where the sign counts westwards: CST-8 is UTC+8 and CET-1 is
// UTC+1. M3.5.0 and M10.5.0/3 put the changes on the last Sunday of March and of October, which in
// 2016 are the 27th and the 30th.
constexpr const char* kUtcPlus8 = "CST-8";

// The date given here is the local time; except for sleep, the store writes the UTC time back into
// this same record.
EachModelPtr record(const std::string& type, const std::string& data, const std::string& date) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measureData = data;
  m->measuredate = date;
  return m;
}

// ---- UTC time of a record ----

struct UtcCase {
  const char* tz;
  const char* clock;  // the phone's "now", UTC
  const char* local;  // the measurement's local time
  const char* utc;
  const char* time;  // the upload "time"
};
void PrintTo(const UtcCase& c, std::ostream* os) {
  *os << c.tz << " at " << c.local;
}

class UtcConversion : public ::testing::TestWithParam<UtcCase> {};

TEST_P(UtcConversion, UsesTheOffsetAtTheMeasurementsOwnInstant) {
  const UtcCase& c = GetParam();
  TestEnv env(c.tz);
  // The phone's clock is set to a different season from some measurements, so using the current
  // offset would be an hour off: Rome's 2016-07-01 12:00 is 10:00 UTC with the summer offset, but
  // 11:00 with the December one.
  env.clock().set(*text::parseDate("yyyy-MM-dd HH:mm:ss", c.clock, text::Zone::UTC));
  auto utc = QDBaseView::measurementUtcDate(c.local);
  ASSERT_TRUE(utc);
  EXPECT_EQ(*utc, c.utc);
  // The upload time is the UTC text read once more in the phone's zone, not the count for the UTC
  // instant itself. At UTC+8, 2016-02-29 23:30:00 gives 1456759800000, which is 15:30 UTC on that
  // day; parsing the text as UTC would change the expected values.
  EXPECT_EQ(QDBaseView::uploadTimeText(*utc), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, UtcConversion,
    ::testing::Values(
        // UTC+8, the day before in UTC.
        UtcCase{kUtcPlus8, "2026-12-17 09:00:00", "2016-03-01 07:30:00", "2016-02-29 23:30:00",
                "1456759800000"},
        // Rome, either side of the spring change of 2016-03-27 02:00, the phone in winter.
        UtcCase{kRome, "2026-12-17 09:00:00", "2016-03-27 01:30:00", "2016-03-27 00:30:00",
                "1459035000000"},
        UtcCase{kRome, "2026-12-17 09:00:00", "2016-03-27 03:30:00", "2016-03-27 01:30:00",
                "1459038600000"},
        // A summer measurement while the phone is in winter, and the other way round.
        UtcCase{kRome, "2026-12-17 09:00:00", "2016-07-01 12:00:00", "2016-07-01 10:00:00",
                "1467360000000"},
        UtcCase{kRome, "2026-07-01 12:00:00", "2016-01-15 12:00:00", "2016-01-15 11:00:00",
                "1452852000000"},
        // After the autumn change of 2016-10-30 03:00.
        UtcCase{kRome, "2026-07-01 12:00:00", "2016-10-30 04:30:00", "2016-10-30 03:30:00",
                "1477794600000"}),
    [](const ::testing::TestParamInfo<UtcCase>& info) {
      return testing_support::paramName(std::string(info.param.tz) + "_" + info.param.local);
    });

TEST(UtcConversionErrors, ATextOutOfFormGivesNothing) {
  TestEnv env;
  EXPECT_FALSE(QDBaseView::measurementUtcDate("2016-03-01"));
  EXPECT_FALSE(QDBaseView::measurementUtcDate("2016-13-01 07:30:00"));
  EXPECT_FALSE(QDBaseView::measurementUtcDate(""));
}

// ---- The store ----

class MeasurementStore : public ::testing::Test {
 protected:
  // Declared first, so the zone and the test environment are in place before the other members are
  // built, and go away last.
  TestEnv env{kUtcPlus8};
  InProcessServers servers;
  std::vector<std::string> notices;
  // The callback writes to notices, so that vector is declared before the observation and outlives
  // it.
  base::Observation reloads = base::NotificationCenter::defaultCenter().addObserver(
      "reload", [this](const base::Notification& n) { notices.push_back(n.name); });

  void SetUp() override { store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7"); }

  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  // starts is the rating sent with the record. number 1 stands for the wearable's own record and 0
  // for one taken on a screen; the last argument repeats that choice as a flag.
  void save(const EachModelPtr& m, const std::string& starts = "4", int64_t number = 0,
            const std::vector<double>& ecg = {}, const std::vector<double>& ppg = {}) {
    QDBaseView::shareInstance()->uploadDataInFileAndSverice(m, starts, number, ecg, ppg,
                                                            number == 1);
    env.runUntilIdle();
  }
  std::vector<sim::RequestRecord> uploads() { return servers.app().requestsTo("bleOffData.do"); }
  static Value dataOf(const sim::RequestRecord& r) { return Value::parse(r.field("data")); }
  std::filesystem::path docs() const { return store::Sandbox::documents(); }
  std::vector<std::string> noticeBodies() {
    std::vector<std::string> out;
    for (const auto& n : sys::LocalNotifications::shared().scheduled()) out.push_back(n.body);
    return out;
  }
};

TEST_F(MeasurementStore, OnlineBloodPressureIsUploadedAtOnceWithItsSampleFiles) {
  net()->netType = 1;
  auto m = record("Blood Pressure", "120/80", "2016-03-01 07:30:00");
  save(m, "4", 0, {1, 2, 3}, {4.5, -6});

  // The caller's own record was changed: 07:30 at UTC+8 is 23:30 of the day before, 29 February in
  // the leap year 2016.
  EXPECT_EQ(m->measuredate, "2016-02-29 23:30:00");
  auto log = uploads();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].header("Content-Type"), "multipart/form-data");
  // The zone offset in milliseconds: 8 hours of 3,600,000 each.
  EXPECT_EQ(log[0].header("time_zone"), "28800000");
  EXPECT_EQ(log[0].header("time_dst"), "0");
  EXPECT_EQ(log[0].field("userID"), "7");
  EXPECT_EQ(dataOf(log[0]), Value::array({{{"cmd", "Blood Pressure"},
                                           {"time", "1456759800000"},
                                           {"value", "120/80"},
                                           {"rating", "4"},
                                           {"latitude", "1000"},
                                           {"longitude", "1000"}}}));
  auto files = MeasurementUploads::files(servers.app());
  ASSERT_EQ(files.size(), 2u);
  std::map<std::string, std::pair<std::string, std::string>> byPart;
  for (const auto& f : files) byPart[f.name] = {f.fileName, f.content};
  // The file name is "a" or "ppg" plus the UTC date, and the samples are joined by commas without
  // trailing zeros: -6, not -6.0.
  EXPECT_EQ(byPart["ecgVedio"],
            std::make_pair(std::string("a2016-02-29 23:30:00.txt"), std::string("1,2,3")));
  EXPECT_EQ(byPart["ppgVedio"],
            std::make_pair(std::string("ppg2016-02-29 23:30:00.txt"), std::string("4.5,-6")));
  EXPECT_EQ(store::readFile(docs() / "a2016-02-29 23:30:00.txt"), "1,2,3");
  // Taken by the server: nothing is queued.
  EXPECT_FALSE(std::filesystem::exists(docs() / "7-offLineDataArray"));
  ASSERT_EQ(net()->HomeData.size(), 1u);
  EXPECT_EQ(net()->HomeData[0]->measuredate, "2016-02-29 23:30:00");
}

struct UploadCase {
  const char* name;
  const char* type;
  const char* value;
  const char* starts;
  int64_t number;
  bool withSamples;
  Value expected;  // the record uploaded, without time and position
  size_t files;
};

TEST_F(MeasurementStore, UploadRecordPerKindOfRecord) {
  // The stored address has no longitude, so the records sent below fall back to "1000" for it
  // while its latitude is used.
  store::UserDefaults::standard().setObject(SettingsKey::addressDic,
                                            Value{{"address", "Somewhere"}, {"latitude", "45.46"}});
  net()->netType = 2;
  // A screen's rating is sent even when it is "100"; the record with number 1 goes without one.
  // Mood attaches no files although samples are given, and the leading backspace character is
  // stripped from its value.
  const UploadCase cases[] = {
      {"heart rate from a screen, rating skipped", "Heart Rate", "72", "100", 0, true,
       Value{{"cmd", "Heart Rate"}, {"value", "72"}, {"rating", "100"}}, 2},
      {"heart rate without samples attaches nothing", "Heart Rate", "73", "0", 0, false,
       Value{{"cmd", "Heart Rate"}, {"value", "73"}, {"rating", "0"}}, 0},
      {"mood: no files even with samples", "Mood", "\bDepression", "3", 0, true,
       Value{{"cmd", "Mood"}, {"value", "Depression"}, {"rating", "3"}}, 0},
      {"the wearable's own record carries no rating", "Breath Rate", "16", "100", 1, false,
       Value{{"cmd", "Breath Rate"}, {"value", "16"}}, 0},
  };
  int minute = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    servers.app().clearLog();
    MeasurementUploads::install(servers.app());
    char date[32];
    // A minute of its own for each case, since sample files are named after the date and an equal
    // record would count as a repeat.
    std::snprintf(date, sizeof date, "2016-03-01 07:%02d:00", minute++);
    std::vector<double> samples = c.withSamples ? std::vector<double>{7, 8} : std::vector<double>{};
    save(record(c.type, c.value, date), c.starts, c.number, samples, samples);
    auto log = uploads();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].header("Content-Type"), "multipart/form-data");
    Value sent = dataOf(log[0]).at(0);
    EXPECT_EQ(sent["latitude"], "45.46");
    EXPECT_EQ(sent["longitude"], "1000");  // missing member
    sent.erase("latitude");
    sent.erase("longitude");
    sent.erase("time");
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(log[0].files.size(), c.files);
  }
}

TEST_F(MeasurementStore, OfflineRecordIsQueuedAndNotSent) {
  net()->netType = 0;
  save(record("ECG", "Normal", "2016-03-01 07:30:00"), "5", 0, {1, 2}, {});
  EXPECT_TRUE(uploads().empty());
  EXPECT_EQ(servers.client().requestsSent(), 0u);
  ASSERT_EQ(net()->offLineDataArray().size(), 1u);
  EXPECT_EQ(net()->offLineDataArray()[0]["value"], "Normal");
  auto file = store::readFile(docs() / "7-offLineDataArray");
  ASSERT_TRUE(file);
  EXPECT_EQ(Value::parse(*file), Value(net()->offLineDataArray()));
  // The sample file is written all the same, named after the UTC time.
  EXPECT_TRUE(std::filesystem::exists(docs() / "a2016-02-29 23:30:00.txt"));
}

TEST_F(MeasurementStore, AFailedFreshUploadIsQueued) {
  net()->netType = 1;
  MeasurementUploads::setMode(servers.app(), MeasurementUploads::Mode::Refuse);
  save(record("Heart Rate", "70", "2016-03-01 07:30:00"));
  MeasurementUploads::setMode(servers.app(), MeasurementUploads::Mode::Fail);
  save(record("Heart Rate", "71", "2016-03-01 07:31:00"));
  // One request for each save: the second save does not send the first record again, and the queue
  // keeps the order in which the uploads failed.
  EXPECT_EQ(uploads().size(), 2u);
  ASSERT_EQ(net()->offLineDataArray().size(), 2u);
  EXPECT_EQ(net()->offLineDataArray()[0]["value"], "70");
  EXPECT_EQ(net()->offLineDataArray()[1]["value"], "71");
}

TEST_F(MeasurementStore, SleepKeepsItsDateAndIsNeitherUploadedNorQueued) {
  net()->netType = 1;
  // Online and given samples, yet nothing is sent, queued or written as a sample file.
  save(record("Sleep", "07:30:00", "2016-03-01 07:30:00"), "100", 1, {1}, {2});
  EXPECT_EQ(servers.client().requestsSent(), 0u);
  EXPECT_FALSE(std::filesystem::exists(docs() / "7-offLineDataArray"));
  EXPECT_FALSE(std::filesystem::exists(docs() / "a2016-03-01 07:30:00.txt"));
  ASSERT_EQ(net()->HomeData.size(), 1u);
  EXPECT_EQ(net()->HomeData[0]->measuredate, "2016-03-01 07:30:00");
  // "reload" once for the store and once more for a sleep record.
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(MeasurementStore, HomeListStaysNewestFirstWithoutRepeatsAndGroupsByDay) {
  net()->netType = 0;
  // Set to "0" by hand so that the later check shows a save turning it back to "1".
  net()->ExpandedArray[0] = "0";
  // Local times at UTC+8; stored in UTC, eight hours earlier.
  save(record("Heart Rate", "70", "2016-03-05 12:00:00"));
  save(record("Heart Rate", "71", "2016-03-05 18:00:00"));
  save(record("Heart Rate", "70", "2016-03-05 12:00:00"));  // the same record again
  save(record("Mood", "Calm", "2016-03-04 12:00:00"));
  save(record("Steps", "800", "2016-03-02 12:00:00"));
  save(record("Steps", "900", "2016-03-02 13:00:00"));
  save(record("ECG", "Normal", "2016-03-01 12:00:00"));

  std::vector<std::string> dates;
  for (const auto& m : net()->HomeData) dates.push_back(m->measuredate);
  EXPECT_EQ(dates, (std::vector<std::string>{"2016-03-05 10:00:00", "2016-03-05 04:00:00",
                                             "2016-03-04 04:00:00", "2016-03-02 05:00:00",
                                             "2016-03-02 04:00:00", "2016-03-01 04:00:00"}));
  // Only the grouped view stops at three days and thins the steps; 2016-03-01 and the second Steps
  // record are still in HomeData.
  EXPECT_EQ(net()->homeDateArray,
            (std::vector<std::string>{"2016-03-05", "2016-03-04", "2016-03-02"}));
  ASSERT_EQ(net()->homeDataSource.size(), 3u);
  ASSERT_EQ(net()->homeDataSource[2].size(), 1u);  // one Steps record for the day
  EXPECT_EQ(net()->homeDataSource[2][0]->measureData, "900");
  EXPECT_EQ(net()->ExpandedArray[0], "1");
  EXPECT_EQ(notices.size(), 7u);

  // The home file holds the same list, main fields only.
  net()->HomeData.clear();
  net()->readHomeData();
  EXPECT_EQ(net()->HomeData.size(), 6u);
  // The steps records also went to "HomeStepsData".
  EXPECT_EQ(net()->readDataWithfileName(UserFile::HomeStepsData).size(), 2u);
}

TEST_F(MeasurementStore, StepsMilestoneNoticesOncePerFiveThousand) {
  struct Step {
    const char* steps;
    std::vector<std::string> bodiesAfter;
    const char* localStep;
  };
  // Steps are rounded down to a multiple of 5000: 12345 gives 10000, and the passed 5000 mark gets
  // no notice of its own. 14000 gives 10000 again, which localStep already holds, so nothing is
  // added; 15000 is the next mark. 4999 has reached no mark and stores nothing.
  const Step steps[] = {
      {"4999", {}, nullptr},
      {"12345", {"You have walked 10000 steps today. Keep it up!"}, "10000"},
      {"14000", {"You have walked 10000 steps today. Keep it up!"}, "10000"},
      {"15000",
       {"You have walked 10000 steps today. Keep it up!",
        "You have walked 15000 steps today. Keep it up!"},
       "15000"},
  };
  int hour = 8;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.steps);
    save(record("Steps", s.steps, "2016-03-01 " + std::to_string(hour++) + ":00:00"), "100", 1);
    EXPECT_EQ(noticeBodies(), s.bodiesAfter);
    auto stored = store::UserDefaults::standard().objectForKey(SettingsKey::localStep);
    if (s.localStep) {
      EXPECT_EQ(stored, s.localStep);
    } else {
      EXPECT_TRUE(stored.is_null());
    }
  }
}

TEST_F(MeasurementStore, FirstTimeNoticesOnlyForTheWearablesRecordsInTheBackground) {
  const std::string measured = "Your wearable took a new measurement. Open the app to see it.";
  const std::string slept = "Your sleep record is ready. Open the app to see how you slept.";
  auto app = ui::Application::shared();
  app->launch(nullptr);
  int minute = 0;
  // Each call takes the next minute, so no record is taken for a repeat of an earlier one.
  auto next = [&minute](const std::string& type, const std::string& value) {
    char date[32];
    std::snprintf(date, sizeof date, "2016-03-01 08:%02d:00", minute++);
    return record(type, value, date);
  };
  save(next("Heart Rate", "70"), "100", 1);  // active: nothing
  EXPECT_TRUE(noticeBodies().empty());

  app->enterBackground();
  save(next("Heart Rate", "71"), "100", 1);
  save(next("Heart Rate", "72"), "100", 1);  // shown once per stay in the background
  save(next("ECG", "Normal"), "4", 0);       // a screen's record never notifies
  EXPECT_EQ(noticeBodies(), (std::vector<std::string>{measured}));
  // Sleep has a flag of its own, so it still notifies after the measurement notice was used up,
  // and again only once.
  save(next("Sleep", "07:00:00"), "100", 1);
  save(next("Sleep", "07:10:00"), "100", 1);
  EXPECT_EQ(noticeBodies(), (std::vector<std::string>{measured, slept}));

  // Back in the foreground the app clears the flags; the next stay notifies again.
  auto& defaults = store::UserDefaults::standard();
  for (const char* key :
       {SettingsKey::localmeasure, SettingsKey::localSleep, SettingsKey::localStep})
    defaults.removeObjectForKey(key);
  app->enterForeground();
  save(next("Heart Rate", "73"), "100", 1);
  // The flags are cleared, but an active app adds no notice: still two.
  EXPECT_EQ(noticeBodies().size(), 2u);
  app->enterBackground();
  save(next("Heart Rate", "74"), "100", 1);
  EXPECT_EQ(noticeBodies(), (std::vector<std::string>{measured, slept, measured}));
}

TEST_F(MeasurementStore, TheLogPrintsNoHealthValuesOrPositions) {
  store::UserDefaults::standard().setObject(
      SettingsKey::addressDic, Value{{"latitude", "45.4642"}, {"longitude", "9.1900"}});
  net()->netType = 1;
  MeasurementUploads::setMode(servers.app(), MeasurementUploads::Mode::Refuse);
  save(record("Blood Pressure", "123/77", "2016-03-01 07:30:00"), "4", 0, {1}, {2});
  MeasurementUploads::setMode(servers.app(), MeasurementUploads::Mode::Fail);
  save(record("Heart Rate", "187", "2016-03-01 07:31:00"));
  net()->netType = 0;
  save(record("Mood", "Excitement", "2016-03-01 07:32:00"));
  // All three records are queued by now, so going online sends the queue while the server still
  // fails, and the log lines of that send are checked too.
  net()->updateNetType(1);
  env.advance(1);
  // Without any log lines the loop below would pass without checking a thing.
  ASSERT_FALSE(env.logLines().empty());
  for (const auto& line : env.logLines()) {
    for (const char* secret : {"123/77", "187", "Excitement", "45.4642", "9.1900"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

}  // namespace
