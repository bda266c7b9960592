// The road of the wearable's own records through the whole app: a night of sleep and a day of
// timed measurements arrive while the phone is offline, are stored and queued, and go to the
// app server when the network returns; a heart rate above the guardian limit reaches the
// guardian alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/net/Reachability.h"
#include "platform/system/LocalNotifications.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/servers/SosEndpoints.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;

namespace {

class RecordsRoadTest : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    sim::SosEndpoints::setGuardian(app.server(), AppHarness::kUserId,
                                   {{"heartLower", "50"},
                                    {"heartHighter", "120"},
                                    {"isToMe", "1"},
                                    {"isToSOS", "0"},
                                    {"isToWeCare", "1"}});
  }
  void start() {
    app.launch();
    ASSERT_TRUE(app.bindWearable());
    env.advance(1);
    sys::LocalNotifications::shared().cancelAll();
  }
  std::vector<std::string> uploaded() {
    std::vector<std::string> out;
    for (const auto& r : sim::MeasurementUploads::records(app.server()))
      out.push_back(r.value("cmd", "") + " " + r.value("value", ""));
    return out;
  }
  static bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  AppHarness app{env};
};

TEST_F(RecordsRoadTest, NightAndDayOfflineAreQueuedAndUploadedWhenTheNetworkReturns) {
  auto reach = net::Reachability::shared();
  reach->setStatus(net::Reachability::NotReachable);
  start();
  auto net = NetworkService::shareServeUtil();
  ASSERT_EQ(net->netType, 0);
  size_t before = uploaded().size();

  int minutes = app.wearable().sendSleepNight();
  env.advance(45);
  auto& w = app.wearable();
  ASSERT_TRUE(w.sendTimed(sim::SimulatedWearable::kTimedHeartRate, 150));
  ASSERT_TRUE(w.sendTimed(sim::SimulatedWearable::kTimedBreathRate, 16));
  ASSERT_TRUE(w.sendTimedBloodPressure(78, 118));
  ASSERT_TRUE(w.sendSteps(5200));
  env.advance(10);

  // Stored: the night's summary and the day's records on the timeline, all queued.
  char night[32];
  std::snprintf(night, sizeof night, "%02d:%02d:00", minutes / 60, minutes % 60);
  std::vector<std::string> timeline;
  for (const auto& r : net->HomeData) timeline.push_back(r->measuretype + " " + r->measureData);
  EXPECT_TRUE(has(timeline, std::string("Sleep ") + night));
  EXPECT_TRUE(has(timeline, "Heart Rate 150"));
  EXPECT_TRUE(has(timeline, "Blood Pressure 118/78"));
  EXPECT_EQ(net->offLineDataArray().size(), 10u + 4u);
  EXPECT_EQ(uploaded().size(), before);

  // The heart rate above the limit opened the guardian window: the alert went out.
  std::vector<std::string> notices;
  for (const auto& n : sys::LocalNotifications::shared().scheduled()) notices.push_back(n.body);
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const std::string& b) {
    return b.find(text::localized("GuardianVC_notify_hr") + " 150") != std::string::npos;
  }));
  EXPECT_EQ(sim::SosEndpoints::guardianMessages(app.server()).size(), 1u);

  reach->setStatus(net::Reachability::ReachableViaWiFi);
  env.advance(1);
  auto sent = uploaded();
  EXPECT_EQ(sent.size(), before + 14u);
  EXPECT_TRUE(has(sent, "SLEEP DEEP 60"));
  EXPECT_TRUE(has(sent, "Heart Rate 150"));
  EXPECT_TRUE(has(sent, "Steps 5200"));
  EXPECT_TRUE(net->offLineDataArray().empty());
}

TEST_F(RecordsRoadTest, OnlineSleepBurstsGoInOneUploadEach) {
  start();
  size_t posts = app.server().requestsTo("bleOffData.do").size();
  app.wearable().sendSleepNight();
  env.advance(11);
  // The first burst of six records: one post.
  EXPECT_EQ(app.server().requestsTo("bleOffData.do").size(), posts + 1);
  env.advance(35);
  EXPECT_EQ(app.server().requestsTo("bleOffData.do").size(), posts + 2);
  EXPECT_EQ(uploaded().size(), 10u);
}

TEST_F(RecordsRoadTest, TimedHeartRateIsUploadedAtOnce) {
  start();
  ASSERT_TRUE(app.wearable().sendTimed(sim::SimulatedWearable::kTimedHeartRate, 150));
  env.advance(1);
  auto sent = uploaded();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "Heart Rate 150");
}

// The wearable counts in the local time the phone set its clock to when it connected. Over the
// night the clocks go forward (02:00 EST becomes 03:00 EDT), that clock runs an hour behind the
// phone's: the night it gives in the morning, and a reading it times then, are each kept at the
// clock time they were measured at, and uploaded with their instants.
TEST(WearableClockAcrossAChangeOfOffset, ANightAndAReadingKeepTheirClockTimes) {
  testing_support::TestEnv env("America/New_York");
  constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";
  env.clock().set(*text::parseDate(kDateTime, "2027-03-13 22:00:00"));
  AppHarness app(env);
  app.launch();
  ASSERT_TRUE(app.bindWearable());
  // 07:00 EDT: the night of seven hours began at 23:00 EST.
  const auto morning = text::parseDate(kDateTime, "2027-03-14 07:00:00");
  ASSERT_TRUE(morning);
  env.loop().advance(*morning - env.clock().now());
  app.wearable().sendSleepNight();
  env.advance(60);
  // A reading at 08:30 EDT.
  env.advance(89 * 60);
  const auto measured = env.clock().now();
  ASSERT_TRUE(app.wearable().sendTimed(sim::SimulatedWearable::kTimedHeartRate, 77));
  env.advance(2);

  auto net = NetworkService::shareServeUtil();
  const auto details = net->readDataWithfileName(UserFile::HomeDetailFile);
  ASSERT_FALSE(details.empty());
  EXPECT_EQ(details.front()->measuredate, "2027-03-13 23:00:00");
  EXPECT_EQ(details.back()->measuredate, "2027-03-14 06:00:00");
  std::string night, reading;
  for (const auto& r : net->HomeData) {
    if (r->measuretype == "Sleep" && night.empty()) night = r->measuredate + " " + r->measureData;
    if (r->measuretype == "Heart Rate" && reading.empty()) reading = r->measuredate;
  }
  EXPECT_EQ(night, "2027-03-14 06:00:00 07:00:00");
  EXPECT_EQ(reading, text::formatDate(kDateTime, measured));

  std::vector<std::string> sent;
  for (const auto& r : sim::MeasurementUploads::records(app.server()))
    sent.push_back(r.value("cmd", "") + " " + r.value("time", ""));
  auto ms = [](base::TimePoint t) {
    return std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count()) +
           "000";
  };
  const auto bedtime = text::parseDate(kDateTime, "2027-03-13 23:00:00");
  ASSERT_TRUE(bedtime);
  auto has = [&sent](const std::string& item) {
    return std::find(sent.begin(), sent.end(), item) != sent.end();
  };
  EXPECT_TRUE(has("SLEEP LIGHT " + ms(*bedtime)));
  EXPECT_TRUE(has("Heart Rate " + ms(measured)));
}

}  // namespace
