/*
 * Checks the synthetic ECG and pulse wave by measuring their samples. Beats are counted as peaks
 * over a moving average, and the strength of a single frequency is summed directly, so heart rate
 * and mains hum can be compared with what was asked for. A generator is a continuing stream: each
 * next() carries on where the last one stopped, so the order of next() and the setters matters.
 * Seeds are fixed, which lets two generators be compared sample by sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "sim/wearable/WaveformGenerator.h"

using sim::WaveformGenerator;
using Kind = WaveformGenerator::Kind;

namespace {

constexpr int kRate = WaveformGenerator::kSampleRate;

// Beats found as peaks standing `threshold` (raw counts) over the trace's 1-second moving
// average, at least 60% of the shortest expected interval apart.
int countBeats(const std::vector<int32_t>& s, double threshold, double maxBpm) {
  const int n = static_cast<int>(s.size());
  const int half = kRate / 2;
  // In samples: for maxBpm 120 a beat lasts 0.5 s, so peaks closer than 0.3 s to the last one are
  // ignored.
  const int refractory = static_cast<int>(0.6 * 60.0 / maxBpm * kRate);
  int beats = 0;
  // Starts one full gap before the trace, so the first peak is not rejected for being too early.
  int last = -refractory;
  // Stays half a window from both ends, which keeps every index in range. Beats in those half
  // seconds go uncounted, so callers need some tolerance.
  for (int i = half; i + half < n; ++i) {
    double mean = 0;
    for (int k = i - half; k <= i + half; ++k) mean += s[k];
    mean /= 2 * half + 1;
    // With >= on the left and > on the right, a flat top counts once, at its last sample.
    if (s[i] - mean > threshold && s[i] >= s[i - 1] && s[i] > s[i + 1] && i - last >= refractory) {
      ++beats;
      last = i;
    }
  }
  return beats;
}

// Picks the threshold in the signal's own scale: 0.6 mV for the ECG, which is under its R peaks
// but over the 0.2 mV hum, and 0.3 units for the pulse wave.
int countBeats(Kind kind, const std::vector<int32_t>& s, double maxBpm) {
  return kind == Kind::Ecg ? countBeats(s, 0.6 * WaveformGenerator::kEcgCountsPerMillivolt, maxBpm)
                           : countBeats(s, 0.3 * WaveformGenerator::kPulseCountsPerUnit, maxBpm);
}

// Amplitude of the component at `hz` (Goertzel over whole periods).
double amplitudeAt(const std::vector<int32_t>& s, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    re += s[i] * std::cos(w * i);
    im -= s[i] * std::sin(w * i);
  }
  // A sine of amplitude A sums to A * N / 2 over N samples, so 2 / N gives back A.
  return 2 * std::hypot(re, im) / s.size();
}

TEST(WaveformGenerator, SameSeedSameSamplesHoweverTheCallsAreCut) {
  for (Kind kind : {Kind::Ecg, Kind::PulseWave}) {
    WaveformGenerator a(kind, 42), b(kind, 42), c(kind, 43);
    std::vector<int32_t> whole = a.next(1000);
    std::vector<int32_t> parts = b.next(1);
    // With the first single sample these make 1 + 0 + 7 + 250 + 742 = 1000. The empty call must
    // not move the stream on.
    for (std::size_t n : {0u, 7u, 250u, 742u}) {
      auto more = b.next(n);
      parts.insert(parts.end(), more.begin(), more.end());
    }
    EXPECT_EQ(parts, whole);
    EXPECT_NE(c.next(1000), whole);
  }
}

TEST(WaveformGenerator, BeatsFollowTheHeartRate) {
  struct Case {
    Kind kind;
    double bpm;
  };
  for (const Case& c :
       {Case{Kind::Ecg, 45}, Case{Kind::Ecg, 72}, Case{Kind::Ecg, 150}, Case{Kind::PulseWave, 50},
        Case{Kind::PulseWave, 72}, Case{Kind::PulseWave, 120}}) {
    WaveformGenerator g(c.kind, 7, c.bpm);
    // Over 60 seconds the number of beats equals the rate per minute.
    const int beats = countBeats(c.kind, g.next(60 * kRate), c.bpm);
    EXPECT_NEAR(beats, c.bpm, 2) << (c.kind == Kind::Ecg ? "ECG " : "pulse ") << c.bpm;
    EXPECT_EQ(g.heartRate(), c.bpm);
  }
}

TEST(WaveformGenerator, HeartRateChangesMidStream) {
  WaveformGenerator g(Kind::Ecg, 3, 60);
  const int slow = countBeats(Kind::Ecg, g.next(30 * kRate), 60);
  g.setHeartRate(120);
  g.next(2 * kRate);  // the beat in progress ends at the old rate
  const int fast = countBeats(Kind::Ecg, g.next(30 * kRate), 120);
  EXPECT_NEAR(slow, 30, 2);
  EXPECT_NEAR(fast, 60, 2);

  // Rates are held within 30 to 240: 1000 becomes 240 and 5 becomes 30, while NaN leaves the rate
  // as it was.
  g.setHeartRate(1000);
  EXPECT_EQ(g.heartRate(), 240);
  g.setHeartRate(std::nan(""));
  EXPECT_EQ(g.heartRate(), 240);
  g.setHeartRate(5);
  EXPECT_EQ(g.heartRate(), 30);
}

TEST(WaveformGenerator, EcgCarriesMainsHumAtItsScale) {
  // The same seed on both sides leaves the hum as the only intended difference.
  WaveformGenerator hum(Kind::Ecg, 9), clean(Kind::Ecg, 9);
  clean.setMainsHum(0);
  const auto a = hum.next(20 * kRate);
  const auto b = clean.next(20 * kRate);
  const double scale = WaveformGenerator::kEcgCountsPerMillivolt;
  // Hum of 0.2 mV is on by default. 20 s hold exactly 1000 periods of 50 Hz, as the sum in
  // amplitudeAt needs.
  EXPECT_NEAR(amplitudeAt(a, 50), 0.2 * scale, 0.01 * scale);
  EXPECT_LT(amplitudeAt(b, 50), 0.01 * scale);
  // The beat itself: R peaks about 1.1 mV, the trace well inside 32 bits.
  const auto [lo, hi] = std::minmax_element(b.begin(), b.end());
  EXPECT_GT(*hi, 1.0 * scale);
  EXPECT_LT(*hi, 1.6 * scale);
  EXPECT_GT(*lo, -1.0 * scale);

  WaveformGenerator pulse(Kind::PulseWave, 9);
  const auto p = pulse.next(20 * kRate);
  EXPECT_LT(amplitudeAt(p, 50), 0.01 * WaveformGenerator::kPulseCountsPerUnit);
  for (int32_t v : p) ASSERT_GT(v, 0);  // light intensity over its offset
}

// The lowest byte goes first, so 0x12345678 becomes 78 56 34 12. Negative values keep their two's
// complement bits: INT32_MIN ends in 0x80.
TEST(WaveformGenerator, PacksFourByteLittleEndianSamples) {
  EXPECT_EQ(WaveformGenerator::pack({0x12345678, -1, 1, INT32_MIN}),
            (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_TRUE(WaveformGenerator::pack({}).empty());
}

}  // namespace
