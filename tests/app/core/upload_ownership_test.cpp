// A measurement posted at once is in its user's queue file until the server took it: a process
// ended between the post and the reply sends it once after the restart, and a post that fails
// after its user is gone lands in nobody else's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using sim::MeasurementUploads;
using testing_support::AppHarness;

class UploadOwnership : public testing_support::EnvTest {
 protected:
  AppHarness app{env, {.wearable = false}};

  void SetUp() override {
    app.launch();
    env.advance(1);
  }
  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  void holdUploads() {
    app.httpClient().hold([](const net::ServerRequest& r) { return r.path == "bleOffData.do"; });
  }
  void measureHeartRate(const std::string& value) {
    auto m = std::make_shared<EachModel>();
    m->measuretype = EachModel::kHeartRate;
    m->measureData = value;
    m->measuredate = "2026-12-17 08:00:00";
    QDBaseView::shareInstance()->uploadDataInFileAndSverice(m, "5", 0, {}, {}, false);
    env.runUntilIdle();
  }
  // The records of the user's queue on disk: its file's and its journal's.
  static size_t queued(const std::string& user) {
    return OfflineUploadQueue::storedRecords(store::Sandbox::documents() /
                                             (user + "-offLineDataArray"))
        .size();
  }
};

TEST_F(UploadOwnership, AKillBetweenPostAndReplyKeepsTheRecordQueuedAndItIsSentOnce) {
  ASSERT_NE(net()->netType, 0);
  holdUploads();
  measureHeartRate("72");
  ASSERT_EQ(app.httpClient().heldCount(), 1u);
  EXPECT_EQ(queued("1"), 1u);
  // A send of the queue meanwhile leaves the record that is on its way alone.
  net()->flushOffLineData();
  env.advance(1);
  EXPECT_EQ(app.httpClient().heldCount(), 1u);

  app.restart();  // the held post is lost with the process
  env.advance(2);
  auto taken = MeasurementUploads::records(app.server());
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]["value"], "72");
  EXPECT_EQ(taken[0]["userID"], "1");
  EXPECT_EQ(queued("1"), 0u);
  env.advance(3600);
  EXPECT_EQ(MeasurementUploads::records(app.server()).size(), 1u);
}

TEST_F(UploadOwnership, TheRecordLeavesTheQueueOnlyWhenTheServerTookIt) {
  app.server().failPath("bleOffData.do");
  measureHeartRate("72");
  env.advance(1);
  EXPECT_EQ(queued("1"), 1u);  // once: the failed post queued nothing more
  app.server().clearFailures();
  holdUploads();
  measureHeartRate("80");
  EXPECT_EQ(queued("1"), 2u);
  app.httpClient().release();
  env.advance(1);
  EXPECT_EQ(queued("1"), 1u);
  EXPECT_EQ(net()->offLineDataArray().size(), 1u);
}

TEST_F(UploadOwnership, APostThatFailsAfterItsUserIsGoneJoinsNoOtherQueue) {
  holdUploads();
  measureHeartRate("72");
  app.server().failPath("bleOffData.do");
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::UserIDZuvo, "");
  app.httpClient().release();
  env.advance(1);
  EXPECT_EQ(queued(""), 0u);
  EXPECT_EQ(queued("1"), 1u);  // still its owner's
  defaults.setString(SettingsKey::UserIDZuvo, "2");
  app.server().clearFailures();
  net()->updateNetType(1);
  env.advance(1);
  EXPECT_EQ(queued("2"), 0u);
  for (const auto& r : MeasurementUploads::records(app.server())) EXPECT_NE(r["userID"], "2");
}

}  // namespace
