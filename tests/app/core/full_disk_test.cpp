// A full disk: a measurement that cannot be written is kept in memory, the person is told on
// screen, nothing is counted as queued that is not on disk, and the write is made when space
// returns (the next measurement, the question's "Yes", or the exit).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/core/StorageFullAlert.h"
#include "platform/net/Reachability.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using sim::MeasurementUploads;
using testing_support::AppHarness;

class FullDisk : public testing_support::EnvTest {
 protected:
  AppHarness app{env, {.wearable = false}};

  void SetUp() override {
    app.launch();
    env.advance(1);
    net::Reachability::shared()->setStatus(net::Reachability::NotReachable);
    env.runUntilIdle();
    ASSERT_EQ(net()->netType, 0);
  }
  void TearDown() override { store::setDiskFullForTesting(false); }
  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  void measure(const std::string& value, const std::string& date) {
    auto m = std::make_shared<EachModel>();
    m->measuretype = EachModel::kHeartRate;
    m->measureData = value;
    m->measuredate = date;
    QDBaseView::shareInstance()->uploadDataInFileAndSverice(m, "5", 0, {512, 530}, {}, false);
    env.runUntilIdle();
  }
  // The records of the queue on disk: its file's and its journal's.
  static size_t queuedOnDisk() {
    return OfflineUploadQueue::storedRecords(store::Sandbox::documents() / "1-offLineDataArray")
        .size();
  }
  static size_t inFile(const std::string& name) {
    auto text = store::readFile(store::Sandbox::documents() / name);
    auto v = text ? base::Value::parse(*text, nullptr, false) : base::Value();
    return v.is_array() ? v.size() : 0;
  }
  bool told() {
    return app.screen().find(text::localized("store_full_title")) != std::string::npos;
  }
  // Taps a button of the question once it has popped in.
  bool answer(const char* key) {
    env.advance(0.3);
    return app.driver().tap(text::localized(key));
  }
};

TEST_F(FullDisk, TheMeasurementIsKeptToldAndWrittenWhenSpaceReturns) {
  store::setDiskFullForTesting(true);
  measure("72", "2026-12-17 08:00:00");
  EXPECT_TRUE(told());
  EXPECT_EQ(net()->offLineDataOnDisk(), 0u);  // nothing is counted that is not on disk
  EXPECT_EQ(queuedOnDisk(), 0u);
  EXPECT_TRUE(net()->hasUnsavedMeasurements());

  // "Yes" while the disk is still full: the question stays.
  ASSERT_TRUE(answer("Measurement_buttonYES"));
  env.runUntilIdle();
  EXPECT_TRUE(told());
  ASSERT_TRUE(answer("Measurement_buttonNO"));
  env.runUntilIdle();
  EXPECT_FALSE(told());

  measure("75", "2026-12-17 08:05:00");  // still full: both held
  EXPECT_EQ(net()->offLineDataOnDisk(), 0u);
  EXPECT_EQ(net()->offLineDataArray().size(), 2u);
  ASSERT_TRUE(answer("Measurement_buttonNO"));
  env.runUntilIdle();

  store::setDiskFullForTesting(false);
  measure("80", "2026-12-17 08:10:00");  // the next write takes the earlier two along
  EXPECT_FALSE(told());
  EXPECT_EQ(queuedOnDisk(), 3u);
  EXPECT_EQ(net()->offLineDataOnDisk(), 3u);
  EXPECT_EQ(inFile("1-HomeFile"), 3u);
  EXPECT_TRUE(fs::exists(store::Sandbox::documents() / "a2026-12-17 08:00:00.txt"));
  EXPECT_FALSE(net()->hasUnsavedMeasurements());
}

TEST_F(FullDisk, TheQuestionsYesWritesOnceThereIsSpace) {
  store::setDiskFullForTesting(true);
  measure("72", "2026-12-17 08:00:00");
  store::setDiskFullForTesting(false);
  ASSERT_TRUE(answer("Measurement_buttonYES"));
  env.runUntilIdle();
  EXPECT_FALSE(told());
  EXPECT_EQ(queuedOnDisk(), 1u);
}

TEST_F(FullDisk, TheExitWritesWhatIsHeldAndTheRecordIsSentOnceAfterTheRestart) {
  store::setDiskFullForTesting(true);
  measure("72", "2026-12-17 08:00:00");
  store::setDiskFullForTesting(false);
  ui::Application::shared()->terminate(0);
  EXPECT_EQ(queuedOnDisk(), 1u);
  app.restart();
  env.advance(2);  // online at launch: the queue is sent
  auto taken = MeasurementUploads::records(app.server());
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]["value"], "72");
  EXPECT_EQ(queuedOnDisk(), 0u);
}

// An exit while the disk stays full says what is lost with the process: the records held in
// memory only, counted; of a measurement the server already took, only its samples.
TEST_F(FullDisk, TheExitCountsWhatIsLostAndNotWhatWasUploaded) {
  struct Case {
    const char* name;
    bool online;
    int measurements;
    const char* said;  // nullptr: no line about lost measurements
  };
  const Case cases[] = {
      {"one_offline", false, 1, "exit: a measurement could not be written and is lost"},
      {"two_offline", false, 2, "exit: 2 measurements could not be written and are lost"},
      {"one_uploaded", true, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.restart();
    env.advance(2);
    net::Reachability::shared()->setStatus(c.online ? net::Reachability::ReachableViaWiFi
                                                    : net::Reachability::NotReachable);
    env.advance(1);
    store::setDiskFullForTesting(true);
    for (int i = 0; i < c.measurements; ++i)
      measure(std::to_string(70 + i), "2026-12-17 08:0" + std::to_string(i) + ":00");
    env.advance(10);
    EXPECT_TRUE(net()->hasUnsavedMeasurements());  // the home list at least
    const size_t before = env.logLines().size();
    ui::Application::shared()->terminate(0);
    std::vector<std::string> said(env.logLines().begin() + static_cast<long>(before),
                                  env.logLines().end());
    auto lost = std::find_if(said.begin(), said.end(), [](const std::string& line) {
      return line.rfind("exit: a measurement", 0) == 0 ||
             line.find(" measurements could not be written") != std::string::npos;
    });
    if (c.said) {
      ASSERT_NE(lost, said.end());
      EXPECT_EQ(lost->rfind(c.said, 0), 0u) << *lost;
    } else {
      EXPECT_EQ(lost, said.end()) << *lost;
      EXPECT_EQ(MeasurementUploads::records(app.server()).size(), 1u);
    }
    // Its samples, kept on the phone only, are lost with it.
    EXPECT_NE(std::find(said.begin(), said.end(),
                        c.measurements == 1
                            ? "exit: a file of measurement samples could not be written and is "
                              "lost with the process"
                            : "exit: 2 files of measurement samples could not be written and are "
                              "lost with the process"),
              said.end());
    store::setDiskFullForTesting(false);
  }
}

}  // namespace
