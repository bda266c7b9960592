/*
 * Follows the wearable's live streams through the app's BLE tool to the notifications it posts.
 * Each test requests a measurement, advances the virtual clock and decodes the posted packets. The
 * streamed samples are compared with a second generator given the same seed, so a lost, repeated
 * or reordered sample shows up. Results come only after about half a minute, and which ones come
 * depends on what was requested together; stopMeasurement() ends one measurement before the next
 * begins.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/QDBaseView.h"
#include "app/device/ZuvoBLETool.h"
#include "sim/wearable/WaveformGenerator.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"

using testing_support::DeviceHarness;
using testing_support::EnvTest;
using Kind = sim::WaveformGenerator::Kind;

namespace {

// The samples of every packet of one stream posted so far, in order.
std::vector<int32_t> samplesOf(const DeviceHarness& h, const std::string& name) {
  std::vector<int32_t> out;
  for (const auto& p : h.posted()) {
    if (p.name != name) continue;
    std::string text = p.info.get<std::string>();
    // Packets are posted as hex text, so one 4-byte sample takes eight characters.
    EXPECT_EQ(text.size() % 8, 0u);
    // k counts bytes, not characters: 40 characters are 20 bytes and give k = 0, 4, 8, 12 and 16,
    // five samples. The cast restores the sign, so 0xffffffff becomes -1.
    for (size_t k = 0; k + 4 <= text.size() / 2; k += 4)
      out.push_back(static_cast<int32_t>(QDBaseView::packetUnsigned(text, k, 4).value()));
  }
  return out;
}

// The wearable is bound to this phone before it connects, so the tests start from a bound pair,
// and the record is cleared of what connecting posted.
class WearableStreamsTest : public EnvTest {
 protected:
  void SetUp() override {
    h.wearable().bindTo(DeviceHarness::kPhoneIdentity);
    h.connect();
    h.clearPosted();
  }
  DeviceHarness h{env};
};

TEST_F(WearableStreamsTest, PulseWaveAloneStreamsTheGeneratorAndGivesHeartRateAndBloodPressure) {
  // Scripted values let the results at the end be compared exactly.
  h.wearable().setNextHeartRate(76);
  h.wearable().setNextBloodPressure(121, 78);
  auto tool = h.tool();
  tool->requestPulseWaveDataMethod();
  env.advance(10);
  // 250 samples a second in packets of five, as the generator makes them for the seed.
  auto samples = samplesOf(h, "pulse_wave_result");
  // Ten samples of tolerance are two packets, for those on the way when the clock stops.
  EXPECT_NEAR(static_cast<double>(samples.size()), 2500, 10);
  sim::WaveformGenerator expected(Kind::PulseWave, h.wearable().config().seed);
  // Asks the generator for just as many samples as arrived, so the comparison does not depend on
  // that tolerance.
  EXPECT_EQ(samples, expected.next(samples.size()));
  EXPECT_EQ(h.count("heart_rate_result"), 0u);

  // 10 s plus 21 s makes 31 s, by which time both results must have come, once each.
  env.advance(21);
  ASSERT_EQ(h.count("heart_rate_result"), 1u);
  ASSERT_EQ(h.count("blood_pressure_result"), 1u);
  EXPECT_EQ(QDBaseView::packetUnsigned(h.last("heart_rate_result").get<std::string>(), 9, 4), 76u);
  std::string bp = h.last("blood_pressure_result").get<std::string>();
  EXPECT_EQ(QDBaseView::packetByte(bp, 9), 121);
  EXPECT_EQ(QDBaseView::packetByte(bp, 10), 78);
}

// Unscripted, each measurement reads a resting adult's blood pressure: a diastolic of 60 to
// 90 mmHg with the systolic 30 to 60 above it.
TEST_F(WearableStreamsTest, BloodPressureResultsAreAnAdultsPressures) {
  auto tool = h.tool();
  for (int k = 0; k < 40; ++k) {
    // Cleared in every round, so the count of 1 below is for this round alone.
    h.clearPosted();
    tool->requestBloodPressureMethod();
    env.advance(35);
    ASSERT_EQ(h.count("blood_pressure_result"), 1u);
    const std::string bp = h.last("blood_pressure_result").get<std::string>();
    // A missing byte reads as 0, which fails the lower bound on the diastolic.
    const int systolic = static_cast<int>(QDBaseView::packetByte(bp, 9).value_or(0)),
              diastolic = static_cast<int>(QDBaseView::packetByte(bp, 10).value_or(0));
    SCOPED_TRACE(std::to_string(systolic) + "/" + std::to_string(diastolic));
    EXPECT_GE(diastolic, 60);
    EXPECT_LE(diastolic, 90);
    EXPECT_GE(systolic - diastolic, 30);
    EXPECT_LE(systolic - diastolic, 60);
    tool->stopMeasurement();
    env.advance(1);
  }
}

// With a blood pressure request before it, the pulse wave belongs to that measurement and brings
// no heart rate of its own.
TEST_F(WearableStreamsTest, BloodPressureMeasurementGetsOneResultAndNoHeartRate) {
  auto tool = h.tool();
  tool->requestBloodPressureMethod();
  tool->requestPulseWaveDataMethod();
  env.advance(35);
  EXPECT_EQ(h.count("blood_pressure_result"), 1u);
  EXPECT_EQ(h.count("heart_rate_result"), 0u);

  // After the stop, the pulse wave alone is a combined measurement again.
  tool->stopMeasurement();
  env.advance(1);
  h.clearPosted();
  tool->requestPulseWaveDataMethod();
  env.advance(31);
  EXPECT_EQ(h.count("blood_pressure_result"), 1u);
  EXPECT_EQ(h.count("heart_rate_result"), 1u);
}

TEST_F(WearableStreamsTest, RawEcgStreamsTheGeneratorWithTheVerdictThatWasSet) {
  // Made once outside the loop, because the wearable's ECG carries on between runs. Each pass
  // takes as many samples as were posted, which keeps the two in step.
  sim::WaveformGenerator expected(Kind::Ecg, h.wearable().config().seed + 1);
  for (int verdict : {0, 0x0A, 1}) {
    SCOPED_TRACE(verdict);
    h.wearable().setNextEcgVerdict(verdict);
    // Without this, samplesOf would also return the samples of earlier runs.
    h.clearPosted();
    auto tool = h.tool();
    tool->requestECGOriginalDataMethod();
    env.advance(31);
    // The generator's ECG for the seed after the pulse wave's, carried on from run to run.
    auto samples = samplesOf(h, "ecg_original_result");
    EXPECT_NEAR(static_cast<double>(samples.size()), 31 * 250, 10);
    EXPECT_EQ(samples, expected.next(samples.size()));
    ASSERT_EQ(h.count("ecg_result"), 1u);
    EXPECT_EQ(QDBaseView::packetByte(h.last("ecg_result").get<std::string>(), 9), verdict);
    // Stopped with no time passing since the samples were read, so none are streamed unread that
    // would put the next run out of step.
    tool->stopMeasurement();
    env.advance(1);
    EXPECT_FALSE(h.wearable().isStreaming(sim::wearable_uuid::rawEcg()));
  }
}

}  // namespace
