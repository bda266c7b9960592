// The simulated wearable's own records: the interval and LED settings it takes or refuses,
// its rounds of timed measurements, and the night of sleep in bursts.
#include <gtest/gtest.h>

#include <string>

#include "app/core/EachModel.h"
#include "app/core/NetworkService.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/ZuvoBLETool.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;

namespace {

class WearableRecordsTest : public EnvTest {
 protected:
  void SetUp() override {
    h.connect();
    h.clearPosted();
  }
  void write(uint8_t command, const std::vector<uint8_t>& payload,
             const ble::Uuid& characteristic = sim::wearable_uuid::clock()) {
    auto tool = h.tool();
    for (const auto& c :
         {tool->characteristic_timeSynchronization, tool->characteristic_DeviceUpdata})
      if (c->uuid() == characteristic)
        tool->sendCode(DataSendPeripheral::frameWithPayload(command, payload), c);
    env.advance(0.1);
  }
  DeviceHarness h{env};
};

TEST_F(WearableRecordsTest, SettingsAreTakenOrRefused) {
  auto& w = h.wearable();
  // Connected, it measures on its default plan, which a refused interval leaves as it is.
  EXPECT_EQ(w.measuringInterval(), 120);
  EXPECT_TRUE(w.timedRoundsRunning());
  write(0x17, {0});
  EXPECT_EQ(w.measuringInterval(), 120);
  write(0x17, {15});
  EXPECT_EQ(w.measuringInterval(), 15);
  EXPECT_TRUE(w.timedRoundsRunning());
  write(0x61, {0x44, 0x74}, sim::wearable_uuid::update());
  EXPECT_EQ(w.ledSetting(), (std::array<uint8_t, 2>{0x44, 0x74}));
  write(0x61, {0x44}, sim::wearable_uuid::update());
  EXPECT_EQ(w.ledSetting(), (std::array<uint8_t, 2>{0x44, 0x74}));
}

TEST_F(WearableRecordsTest, TimedRoundsFollowTheIntervalAndSleepComesInBursts) {
  auto& w = h.wearable();
  auto timed = [&] {
    size_t n = 0;
    for (const auto& p : h.posted()) n += p.name == "TimingMeasurement";
    return n;
  };
  h.tool()->isBind = true;
  // The default plan: a round every 120 minutes from the connection, none sooner.
  env.advance(120 * 60 - 1);
  EXPECT_EQ(timed(), 0u);
  env.advance(1);
  EXPECT_EQ(timed(), 6u);
  // A plan set now counts from now.
  h.clearPosted();
  env.advance(100);
  write(0x17, {15});
  env.advance(15 * 60 - 1);
  EXPECT_EQ(timed(), 0u);
  env.advance(1);
  EXPECT_EQ(timed(), 6u);

  EXPECT_EQ(w.sendSleepNight(), 420);
  env.runUntilIdle();
  EXPECT_EQ(h.tool()->sleepModelArray.size(), sim::SimulatedWearable::kSleepBurst);
  env.advance(10);  // the app's batch took the first burst
  EXPECT_TRUE(h.tool()->sleepModelArray.empty());
  env.advance(20);
  EXPECT_EQ(h.tool()->sleepModelArray.size(), 10u - sim::SimulatedWearable::kSleepBurst);

  w.setInRange(false);
  EXPECT_FALSE(w.sendTimed(2, 70));
}

// What a round measures is what a resting adult's wearable reads: the blood pressure a
// diastolic of 60 to 90 mmHg with the systolic 30 to 60 above it.
TEST_F(WearableRecordsTest, TimedRoundsGiveAnAdultsBloodPressure) {
  write(0x17, {1});
  h.tool()->isBind = true;
  env.advance(40 * 60);
  size_t pressures = 0;
  for (const auto& r : NetworkService::shareServeUtil()->HomeData) {
    if (r->measuretype != EachModel::kBloodPressure) continue;
    ++pressures;
    SCOPED_TRACE(r->measureData);
    const auto slash = r->measureData.find('/');
    ASSERT_NE(slash, std::string::npos);
    const int systolic = std::stoi(r->measureData),
              diastolic = std::stoi(r->measureData.substr(slash + 1));
    EXPECT_GE(diastolic, 60);
    EXPECT_LE(diastolic, 90);
    EXPECT_GE(systolic - diastolic, 30);
    EXPECT_LE(systolic - diastolic, 60);
  }
  EXPECT_EQ(pressures, 40u);
}

}  // namespace
