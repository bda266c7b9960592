// The offline upload queue against the in-process fake server: flushes, failures, sends in
// flight, the hourly timer and restarts.
#include <gtest/gtest.h>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;
using sim::MeasurementUploads;
using testing_support::InProcessServers;
using testing_support::TestEnv;

Value rec(const std::string& time, const std::string& value = "72") {
  return Value{{"cmd", "Heart Rate"}, {"time", time},       {"value", value},
               {"rating", "100"},     {"latitude", "1000"}, {"longitude", "1000"}};
}

class UploadQueue : public ::testing::Test {
 protected:
  explicit UploadQueue(const std::string& tz = "UTC") : env(tz) {}
  TestEnv env;
  std::unique_ptr<InProcessServers> servers = std::make_unique<InProcessServers>();

  void SetUp() override { store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7"); }

  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  sim::FakeAppServer& app() { return servers->app(); }
  size_t sent() { return servers->client().requestsSent(); }
  std::vector<sim::RequestRecord> uploads() { return app().requestsTo("bleOffData.do"); }
  static Value dataOf(const sim::RequestRecord& r) { return Value::parse(r.field("data")); }
  std::filesystem::path queuePath() { return store::Sandbox::documents() / "7-offLineDataArray"; }
  // The queue as stored, as the text of one list: the file's records, then its journal's.
  std::optional<std::string> queueFile() {
    if (!std::filesystem::exists(queuePath())) return std::nullopt;
    return Value(OfflineUploadQueue::storedRecords(queuePath())).dump(2);
  }
  void queue(std::initializer_list<Value> records) {
    for (const auto& r : records) net()->addOffLineData(r);
  }
  static std::vector<std::string> times(const Value& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r["time"]);
    return out;
  }
};

TEST_F(UploadQueue, NetworkReturnFlushesOnceInTimeOrderAndEmptiesTheQueue) {
  queue({rec("3000"), rec("1000"), rec("2000")});
  EXPECT_EQ(sent(), 0u);
  // Both monitors report the network back.
  net()->updateNetType(1);
  net()->updateNetType(2);
  env.advance(1);
  auto log = uploads();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(log[0].field("userID"), "7");
  EXPECT_EQ(times(dataOf(log[0])), (std::vector<std::string>{"1000", "2000", "3000"}));
  EXPECT_EQ(MeasurementUploads::records(app()).size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(queuePath()));
  EXPECT_TRUE(net()->offLineDataArray().empty());

  net()->updateNetType(1);
  env.advance(1);
  EXPECT_EQ(uploads().size(), 1u);  // nothing left to send
}

TEST_F(UploadQueue, TheQueueSurvivesARestartOfTheApp) {
  queue({rec("1000"), rec("2000")});
  // The app stops and starts again: every shared instance is made anew from what is stored.
  servers.reset();
  base::SingletonRegistry::resetAll();
  servers = std::make_unique<InProcessServers>();
  ASSERT_EQ(store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), "7");
  EXPECT_EQ(Value(net()->offLineDataArray()), Value::array({rec("1000"), rec("2000")}));
  net()->updateNetType(1);
  env.advance(1);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(dataOf(uploads()[0]).size(), 2u);
}

}  // namespace
namespace sim {
void PrintTo(MeasurementUploads::Mode m, std::ostream* os) {
  *os << (m == MeasurementUploads::Mode::Refuse ? "Refuse"
          : m == MeasurementUploads::Mode::Fail ? "Fail"
          : m == MeasurementUploads::Mode::Hang ? "Hang"
                                                : "Accept");
}
}  // namespace sim
namespace {

class FailedSend : public UploadQueue,
                   public ::testing::WithParamInterface<MeasurementUploads::Mode> {};

TEST_P(FailedSend, KeepsEveryRecordAndTheNextSendGoes) {
  queue({rec("1000"), rec("2000")});
  auto before = queueFile();
  MeasurementUploads::setMode(app(), GetParam());
  net()->updateNetType(1);
  env.advance(31);  // past the 30 s time-out of a hanging server
  EXPECT_EQ(sent(), 1u);
  EXPECT_EQ(queueFile(), before);
  EXPECT_EQ(net()->offLineDataArray().size(), 2u);
  EXPECT_TRUE(MeasurementUploads::records(app()).empty());

  MeasurementUploads::setMode(app(), MeasurementUploads::Mode::Accept);
  net()->flushOffLineData();
  env.advance(1);
  EXPECT_EQ(sent(), 2u);
  EXPECT_EQ(MeasurementUploads::records(app()).size(), 2u);
  EXPECT_FALSE(queueFile());
}

INSTANTIATE_TEST_SUITE_P(Modes, FailedSend,
                         ::testing::Values(MeasurementUploads::Mode::Refuse,
                                           MeasurementUploads::Mode::Fail,
                                           MeasurementUploads::Mode::Hang),
                         [](const auto& info) {
                           switch (info.param) {
                             case MeasurementUploads::Mode::Refuse:
                               return std::string("Refuse");
                             case MeasurementUploads::Mode::Fail:
                               return std::string("Fail");
                             case MeasurementUploads::Mode::Hang:
                               return std::string("Hang");
                             default:
                               return std::string("other");
                           }
                         });

TEST_F(UploadQueue, ARecordQueuedWhileASendIsInFlightSurvivesItsSuccess) {
  servers->client().setLatency(base::seconds(5));
  queue({rec("1000"), rec("2000")});
  net()->updateNetType(1);
  env.advance(1);
  ASSERT_EQ(sent(), 1u);
  queue({rec("3000")});  // while the send is in flight
  env.advance(5);
  // The send took the two it carried; the one queued meanwhile stayed and goes next.
  EXPECT_EQ(MeasurementUploads::records(app()).size(), 2u);
  ASSERT_TRUE(queueFile());
  EXPECT_EQ(Value::parse(*queueFile()), Value::array({rec("3000")}));
  env.advance(5);
  EXPECT_EQ(sent(), 2u);
  EXPECT_EQ(MeasurementUploads::records(app()).size(), 3u);
  EXPECT_TRUE(net()->offLineDataArray().empty());
}

TEST_F(UploadQueue, OneSendAtATimeAndWhatCameMeanwhileFollows) {
  servers->client().setLatency(base::seconds(15));
  env.advance(54 * 60 + 50);  // 09:54:50; the hourly tick comes at 09:55:00
  queue({rec("1000"), rec("2000")});
  net()->updateNetType(1);
  env.advance(1);
  ASSERT_EQ(sent(), 1u);
  queue({rec("3000")});
  // Another network report, then the hourly tick, while the first send is in flight.
  net()->updateNetType(2);
  env.advance(10);
  EXPECT_EQ(sent(), 1u);
  env.advance(5);  // the first send is taken; one more send goes for what came meanwhile
  EXPECT_EQ(sent(), 2u);
  env.advance(20);
  EXPECT_EQ(sent(), 2u);
  auto log = uploads();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(times(dataOf(log[0])), (std::vector<std::string>{"1000", "2000"}));
  EXPECT_EQ(times(dataOf(log[1])), (std::vector<std::string>{"3000"}));
  EXPECT_TRUE(net()->offLineDataArray().empty());
  EXPECT_FALSE(queueFile());
}

TEST_F(UploadQueue, ACrashDuringAQueueWriteLosesNothingQueued) {
  queue({rec("1000"), rec("2000")});
  // The write of a third record stops half way, as a crash would: the file keeps the two.
  store::failNextAtomicWriteForTesting();
  queue({rec("3000")});
  ASSERT_TRUE(queueFile());
  EXPECT_EQ(Value::parse(*queueFile()), Value::array({rec("1000"), rec("2000")}));
  EXPECT_EQ(net()->offLineDataArray().size(), 3u);
  queue({rec("4000")});  // the next change writes the whole queue
  EXPECT_EQ(Value::parse(*queueFile()).size(), 4u);

  // A send is taken, but writing what is left stops half way: nothing is lost, the sent
  // records are simply sent again after a restart.
  servers->client().setLatency(base::seconds(5));
  net()->updateNetType(1);
  env.advance(1);
  queue({rec("5000")});
  store::failNextAtomicWriteForTesting();
  env.advance(5);
  EXPECT_EQ(Value::parse(*queueFile()).size(), 5u);
  servers.reset();
  base::SingletonRegistry::resetAll();
  servers = std::make_unique<InProcessServers>();
  EXPECT_EQ(times(Value(net()->offLineDataArray())),
            (std::vector<std::string>{"1000", "2000", "3000", "4000", "5000"}));
}

TEST_F(UploadQueue, WithoutAUserIdRecordsWaitAndNothingIsSent) {
  store::UserDefaults::standard().removeObjectForKey(SettingsKey::UserIDZuvo);
  net()->netType = 1;
  net()->upLoadOnLineData({rec("1000")}, std::nullopt);
  net()->uploadOffLineData({rec("1000")});
  env.advance(1);
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(net()->offLineDataArray().size(), 1u);
}

// ---- The hourly timer ----

struct TimerCase {
  const char* tz;
  int firstSendMinute;  // minutes after the start (09:00 UTC) of the first send
};
void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << c.tz;
}

class HourlyTimer : public UploadQueue, public ::testing::WithParamInterface<TimerCase> {
 protected:
  HourlyTimer() : UploadQueue(GetParam().tz) {}
};

TEST_P(HourlyTimer, SendsOnlyInMinutesFiftyFiveToFiftyNine) {
  const int first = GetParam().firstSendMinute;
  queue({rec("1000")});
  MeasurementUploads::setMode(app(), MeasurementUploads::Mode::Refuse);  // so it stays queued
  net()->netType = 1;
  env.advance(first * 60 - 1);
  EXPECT_EQ(sent(), 0u);
  env.advance(1);
  EXPECT_EQ(sent(), 1u);
  // Once an hour: nothing until minute 55 of the next hour.
  env.advance(60 * 60 - 1);
  EXPECT_EQ(sent(), 1u);
  env.advance(1);
  EXPECT_EQ(sent(), 2u);
  // Without a network the timer does nothing.
  net()->netType = 0;
  env.advance(2 * 60 * 60);
  EXPECT_EQ(sent(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Zones, HourlyTimer,
                         ::testing::Values(TimerCase{"UTC", 55},
                                           // 09:00 UTC is 14:30 local: minute 55 comes first.
                                           TimerCase{"IST-5:30", 25}),
                         [](const auto& info) {
                           return testing_support::paramName(info.param.tz);
                         });

TEST_F(UploadQueue, TheHourlyTimerDoesNothingWithoutAQueueFile) {
  net()->netType = 1;
  env.advance(2 * 60 * 60);
  EXPECT_EQ(sent(), 0u);
}

TEST_F(UploadQueue, InitDataAgainKeepsOneTimer) {
  net();
  env.runUntilIdle();
  size_t tasks = env.loop().pendingTasks();
  ASSERT_GT(tasks, 0u);
  net()->initData();
  net()->initData();
  env.runUntilIdle();
  EXPECT_EQ(env.loop().pendingTasks(), tasks);
  EXPECT_TRUE(net()->uploadTimeTimer.isValid());
}

}  // namespace
