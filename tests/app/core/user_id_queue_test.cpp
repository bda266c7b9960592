// Records queued under a user id that makes no plain file name, or under none at all, reach the
// disk, survive a restart and are sent once under the user id that is stored later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Digest.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using base::Value;
using sim::MeasurementUploads;
using testing_support::InProcessServers;

Value rec(const std::string& time) {
  return Value{{"cmd", "Heart Rate"}, {"time", time},       {"value", "72"},
               {"rating", "100"},     {"latitude", "1000"}, {"longitude", "1000"}};
}

class UserIdQueueTest : public testing_support::EnvTest {
 protected:
  std::unique_ptr<InProcessServers> servers = std::make_unique<InProcessServers>();

  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  void setUser(const std::string& id) {
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, id);
  }
  // The app stops and starts again: every shared instance is made anew from what is stored.
  void restart() {
    servers.reset();
    base::SingletonRegistry::resetAll();
    store::Sandbox::setHome(env.home());
    servers = std::make_unique<InProcessServers>();
  }
  static std::vector<std::string> documents() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(store::Sandbox::documents()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct IdCase {
  const char* name;
  std::string id;
  std::string fileName;  // of its queue in Documents
};

class UnsafeUserId : public UserIdQueueTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(UnsafeUserId, AQueuedRecordReachesTheDiskAndSurvivesARestart) {
  setUser(GetParam().id);
  net()->addOffLineData(rec("1000"));
  EXPECT_EQ(documents(), std::vector<std::string>{GetParam().fileName});
  restart();
  EXPECT_EQ(Value(net()->offLineDataArray()), Value::array({rec("1000")}));
  // Another id has a file of its own.
  setUser("7");
  EXPECT_TRUE(net()->offLineDataArray().empty());
  net()->writeLocalfile(Value::array({1}), UserFile::HomeFile);
  setUser(GetParam().id);
  EXPECT_EQ(net()->offLineDataArray().size(), 1u);
  EXPECT_TRUE(net()->read_Localfile_with_dataName(UserFile::HomeFile).is_null());
}

INSTANTIATE_TEST_SUITE_P(
    Ids, UnsafeUserId,
    ::testing::Values(
        IdCase{"Parent", "../x", "%2e2e2f78-offLineDataArray"},
        IdCase{"Slash", "7/x", "%372f78-offLineDataArray"},
        IdCase{"Dots", "..", "%2e2e-offLineDataArray"},
        // Stored as it reads back after a restart: with U+FFFD in place of each invalid byte.
        IdCase{"InvalidUtf8", "\xff\xfe", "\xEF\xBF\xBD\xEF\xBF\xBD-offLineDataArray"},
        IdCase{"LooksEncoded", "%41", "%253431-offLineDataArray"},
        IdCase{"ControlCharacter", "a\nb", "%610a62-offLineDataArray"},
        IdCase{"VeryLong", std::string(300, '9'),
               "%md5" + text::md5Hex(std::string(300, '9')) + "-offLineDataArray"},
        IdCase{"Plain", "1234", "1234-offLineDataArray"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserIdQueueTest, FileNamesOfIds) {
  EXPECT_EQ(NetworkService::perUserFileName("1234", "HomeFile"), "1234-HomeFile");
  EXPECT_EQ(NetworkService::perUserFileName("user@zuvo.example", "HomeFile"),
            "user@zuvo.example-HomeFile");
  EXPECT_EQ(NetworkService::perUserFileName("中文", "HomeFile"), "中文-HomeFile");
  EXPECT_EQ(NetworkService::perUserFileName("", "offLineDataArray"), "-offLineDataArray");
  std::string longName = NetworkService::perUserFileName(std::string(300, '9'), "HomeFile");
  EXPECT_LE(longName.size(), 200u);
  EXPECT_NE(longName, NetworkService::perUserFileName(std::string(301, '9'), "HomeFile"));
  EXPECT_TRUE(store::isSafeFileName(longName));
  // Data names from callers are still checked.
  setUser("7");
  EXPECT_FALSE(NetworkService::perUserFilePath("../HomeFile").has_value());
}

TEST_F(UserIdQueueTest, ARecordQueuedWithoutAUserIsSentOnceUnderTheIdThatArrivesAfterARestart) {
  setUser("");
  net()->netType = 1;
  net()->upLoadOnLineData({rec("2000")}, std::nullopt);  // no id: queued, not posted
  net()->flushOffLineData();
  env.advance(1);
  EXPECT_EQ(servers->client().requestsSent(), 0u);
  EXPECT_EQ(documents(), std::vector<std::string>{"-offLineDataArray"});

  restart();
  setUser("7");
  net()->addOffLineData(rec("1000"));  // the user's own queue takes the earlier records too
  EXPECT_EQ(documents(), std::vector<std::string>{"7-offLineDataArray"});
  EXPECT_TRUE(env.logContains("1 record(s) queued without a user id joined the queue"));
  net()->updateNetType(1);
  env.advance(1);
  net()->updateNetType(2);
  env.advance(1);

  auto taken = MeasurementUploads::records(servers->app());
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0]["time"], "1000");
  EXPECT_EQ(taken[1]["time"], "2000");
  EXPECT_EQ(taken[1]["userID"], "7");
  EXPECT_TRUE(documents().empty());
  EXPECT_TRUE(net()->offLineDataArray().empty());
}

TEST_F(UserIdQueueTest, RecordsWithoutAUserJoinWhenTheIdIsStoredWithoutARestart) {
  setUser("");
  net()->addOffLineData(rec("1000"));
  net()->addOffLineData(rec("1000"));  // the same measurement twice stays twice
  setUser("7");
  net()->updateNetType(1);
  env.advance(1);
  EXPECT_EQ(MeasurementUploads::records(servers->app()).size(), 2u);
  EXPECT_TRUE(documents().empty());
}

TEST_F(UserIdQueueTest, AMoveCutShortAfterItsWriteTakesNothingTwice) {
  // The user's queue already holds the records of the no-id file (a crash came between the
  // write of the user's queue and the removal of the other file).
  setUser("7");
  net()->addOffLineData(rec("1000"));
  net()->addOffLineData(rec("2000"));
  std::string noUser = "[\n" + rec("2000").dump(2) + ",\n" + rec("3000").dump(2) + "\n]";
  ASSERT_TRUE(
      store::writeFileAtomically(store::Sandbox::documents() / "-offLineDataArray", noUser));
  // ... except that it took only the first of them: the second is new.
  restart();
  auto queued = net()->offLineDataArray();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[2]["time"], "3000");
  EXPECT_EQ(documents(), std::vector<std::string>{"7-offLineDataArray"});
}

}  // namespace
