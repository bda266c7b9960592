// The simulated wearable's measurement results: when they come, per measurement, and that
// their values lie where a person's would.
#include <string>

#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;

namespace {

// Connects first and then clears the record, so the counts in a test start after whatever the
// connection itself posted.
class ResultTimingTest : public EnvTest {
 protected:
  void SetUp() override {
    h.connect();
    h.clearPosted();
  }
  // Reads byte k of the latest packet posted under that name. A packet too short for k gives -1,
  // which fails the lower bounds checked below.
  int64_t byte(const std::string& name, size_t k) {
    return QDBaseView::packetByte(h.last(name).get<std::string>(), k).value_or(-1);
  }
  DeviceHarness h{env};
};

// One general delay of 30 s with two exceptions: 0x0C brings the blood pressure after 5 s and 0x02
// the heart rate after 45 s. All three requests start together, so the clock readings below are
// times since that start.
TEST_F(ResultTimingTest, EachMeasurementKeepsItsOwnDelay) {
  h.wearable().setResultDelay(base::seconds(30));
  h.wearable().setResultDelay(0x0C, base::seconds(5));
  h.wearable().setResultDelay(0x02, base::seconds(45));
  h.tool()->requestBloodPressureMethod();
  h.tool()->requestHeartRateResultMethod();
  h.tool()->requestBreatheRateMethod();
  env.advance(4.9);
  EXPECT_EQ(h.count("blood_pressure_result"), 0u);
  env.advance(0.2);
  EXPECT_EQ(h.count("blood_pressure_result"), 1u);
  env.advance(25);  // 30.1 s: the breathing rate keeps the wearable's delay
  EXPECT_EQ(h.count("breathe_rate_value_result"), 1u);
  EXPECT_EQ(h.count("heart_rate_result"), 0u);
  // Now at 45.1 s, just past the heart rate's own delay.
  env.advance(15);
  EXPECT_EQ(h.count("heart_rate_result"), 1u);
}

// The single measurement 0x06 yields both the mood and the fatigue result, so silencing it must
// silence both.
TEST_F(ResultTimingTest, NoResultForOneMeasurementLeavesTheOthers) {
  h.wearable().setResultDelay(base::seconds(1));
  h.wearable().setNoResult(0x06, true);
  h.tool()->requestUltravioletRayResultMethod();
  h.tool()->requestHeartRateResultMethod();
  // Far longer than the 1 s delay, so a count of zero means that no result came, not that it is
  // late.
  env.advance(120);
  EXPECT_EQ(h.count("mood_value_result"), 0u);
  EXPECT_EQ(h.count("fatigue_value_result"), 0u);
  EXPECT_EQ(h.count("heart_rate_result"), 1u);

  h.wearable().setNoResult(0x06, false);
  h.tool()->requestUltravioletRayResultMethod();
  env.advance(3);
  EXPECT_EQ(h.count("mood_value_result"), 1u);
  EXPECT_EQ(h.count("fatigue_value_result"), 1u);
}

TEST_F(ResultTimingTest, ValuesLieInAPersonsRange) {
  // The short delay lets all results arrive within the 3 s each run advances.
  h.wearable().setResultDelay(base::seconds(1));
  for (int run = 0; run < 60; ++run) {
    h.tool()->requestBloodPressureMethod();
    h.tool()->requestHeartRateResultMethod();
    h.tool()->requestBreatheRateMethod();
    h.tool()->requestUltravioletRayResultMethod();
    env.advance(3);
    int64_t a = byte("blood_pressure_result", 9), b = byte("blood_pressure_result", 10);
    // Taking the larger as systolic makes the check independent of the byte order. A missing byte
    // is -1, becomes dia and fails its lower bound.
    int64_t sys = std::max(a, b), dia = std::min(a, b);
    EXPECT_GE(sys, 90);
    EXPECT_LE(sys, 160);
    EXPECT_GE(dia, 55);
    EXPECT_LE(dia, 100);
    EXPECT_LT(dia, sys);
    // The heart rate fills four bytes from offset 9, unlike the single-byte values. A missing
    // value reads as 0 and fails the bound of 55.
    auto hr = QDBaseView::packetUnsigned(h.last("heart_rate_result").get<std::string>(), 9, 4)
                  .value_or(0);
    EXPECT_GE(hr, 55u);
    EXPECT_LE(hr, 110u);
    int64_t br = byte("breathe_rate_value_result", 9);
    EXPECT_GE(br, 10);
    EXPECT_LE(br, 24);
    EXPECT_GE(byte("mood_value_result", 9), 0);
    EXPECT_LE(byte("mood_value_result", 9), 2);
    EXPECT_GE(byte("fatigue_value_result", 9), 0);
    EXPECT_LE(byte("fatigue_value_result", 9), 2);
  }
}

}  // namespace
