#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/measurement/DisplayFilters.h"
#include "platform/base/SingletonRegistry.h"
#include "sim/wearable/WaveformGenerator.h"

// The expected values below come from an independent model of the two chains in plain
// double/integer arithmetic (same stage order, same truncation, saturation and wrapping).

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

using Samples = std::vector<int32_t>;

// 50 Hz at 250 samples per second: five samples per period, amplitude 1,000,000.
const Samples kTonePeriod = {0, 951057, 587785, -587785, -951057};

Samples impulse(int n, int32_t a = 1000000) {
  Samples s(n, 0);
  s[0] = a;
  return s;
}
Samples step(int n, int32_t a = 1000000) {
  return Samples(n, a);
}
Samples tone(int n) {
  Samples s(n);
  for (int i = 0; i < n; ++i) s[i] = kTonePeriod[i % 5];
  return s;
}

// splitmix64, the same stream the model used; one sample in eight is INT32_MAX, one INT32_MIN,
// one a moderate value, the rest any 32-bit value.
Samples randomSamples(int n, uint64_t seed) {
  Samples out;
  uint64_t s = seed;
  for (int i = 0; i < n; ++i) {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    auto v = static_cast<int32_t>(static_cast<uint32_t>(z >> 32));
    switch (z & 7) {
      case 0:
        v = kMax;
        break;
      case 1:
        v = kMin;
        break;
      case 2:
        v >>= 8;
        break;
      default:
        break;
    }
    out.push_back(v);
  }
  return out;
}

uint64_t digest(const Samples& values) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int32_t v : values) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
      h ^= (u >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

// Runs a whole chain on a fresh filter object, resetting before the samples at `resets`
// (and, as every display does, before the first).
Samples runEcg(const Samples& in, std::vector<int> resets = {}) {
  DisplayFilters f;
  f.resetEcgChain();
  Samples out;
  for (int i = 0; i < static_cast<int>(in.size()); ++i) {
    if (std::find(resets.begin(), resets.end(), i) != resets.end()) f.resetEcgChain();
    out.push_back(f.ecgProcessSample(f.ecgBiquadFilter(in[i])));
  }
  return out;
}

Samples runPpg(const Samples& in, std::vector<int> resets = {}) {
  DisplayFilters f;
  f.resetPpgChain();
  Samples out;
  for (int i = 0; i < static_cast<int>(in.size()); ++i) {
    if (std::find(resets.begin(), resets.end(), i) != resets.end()) f.resetPpgChain();
    out.push_back(f.ppgProcessSample(in[i]));
  }
  return out;
}

// ---- The stages on their own ----

struct BiquadCase {
  std::string name;
  Samples input;
  Samples expected;  // the first outputs
};

TEST(DisplayFiltersBiquad, KnownVectors) {
  const std::vector<BiquadCase> cases = {
      {"impulse",
       impulse(16),
       {35160, 144113, 270824, 295792, 182398, 8941, -121478, -146665, -81827, -2228, 24480, -8525,
        -58830, -83739, -71150, -38332}},
      {"step of 1000",
       step(16, 1000),
       {35, 179, 450, 745, 928, 937, 815, 669, 587, 585, 609, 600, 542, 458, 387, 348}},
      {"50 Hz tone",
       tone(16),
       {0, 33439, 157726, 321610, 322354, 51086, -282277, -341076, -68006, 221223, 202609, -72721,
        -255662, -141237, 88732, 128408}},
  };
  for (const auto& c : cases) {
    DisplayFilters f;
    Samples out;
    for (int32_t x : c.input) out.push_back(f.ecgBiquadFilter(x));
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(DisplayFiltersBiquad, BlocksDirectCurrentAndNullsMainsHum) {
  DisplayFilters f;
  Samples out;
  for (int32_t x : step(3000, 1000)) out.push_back(f.ecgBiquadFilter(x));
  // A constant settles to exactly 0: the last non-zero output is sample 993.
  EXPECT_NE(out[993], 0);
  for (int i = 994; i < 3000; ++i) ASSERT_EQ(out[i], 0) << i;

  DisplayFilters g;
  int32_t worst = 0;
  const Samples hum = tone(1000);
  for (int i = 0; i < 1000; ++i) {
    int32_t y = g.ecgBiquadFilter(hum[i]);
    if (i >= 500) worst = std::max(worst, std::abs(y));
  }
  // 50 Hz of amplitude 1,000,000 leaves at most 445 once the notch has settled.
  EXPECT_EQ(worst, 445);
}

TEST(DisplayFiltersBiquad, ResetClearsTheState) {
  DisplayFilters f;
  for (int32_t x : tone(37)) f.ecgBiquadFilter(x);
  f.ecgBiquadReset();
  EXPECT_EQ(f.ecgBiquadFilter(1000000), 35160);
  EXPECT_EQ(f.ecgBiquadFilter(0), 144113);
}

TEST(DisplayFiltersBiquad, OutputBeyond32BitsSaturates) {
  DisplayFilters f;
  int32_t y = 0;
  for (int i = 0; i < 2000; ++i) y = f.ecgBiquadFilter(kMin);
  EXPECT_EQ(y, -7933);
  Samples out;
  for (int i = 0; i < 10; ++i) out.push_back(f.ecgBiquadFilter(kMax));
  EXPECT_EQ(out,
            (Samples{151003358, 769967073, 1933149432, kMax, kMax, kMax, kMax, kMax, kMax, kMax}));
}

TEST(DisplayFiltersFir, ImpulseGivesEachTapInTurn) {
  struct Case {
    std::string name;
    std::function<int32_t(DisplayFilters&, int32_t, uint8_t)> fir;
    const std::array<double, DisplayFilters::kFirTaps>& taps;
  };
  const std::vector<Case> cases = {
      {"ecg", [](DisplayFilters& f, int32_t x, uint8_t r) { return f.ecgLowPassFir(x, r); },
       DisplayFilters::ecgFirCoefficients},
      {"ppg", [](DisplayFilters& f, int32_t x, uint8_t r) { return f.ppgLowPassFir(x, r); },
       DisplayFilters::ppgFirCoefficients},
  };
  for (const auto& c : cases) {
    DisplayFilters f;
    for (int32_t x : tone(40)) c.fir(f, x, 0);  // some history, then the reset clears it
    EXPECT_EQ(c.fir(f, 123, 1), 0) << c.name;
    Samples out;
    out.push_back(c.fir(f, 10000, 0));
    for (int i = 1; i < 75; ++i) out.push_back(c.fir(f, 0, 0));
    for (int i = 0; i < DisplayFilters::kFirTaps; ++i)
      EXPECT_EQ(out[i], static_cast<int32_t>(c.taps[i] * 10000)) << c.name << " tap " << i;
    for (int i = DisplayFilters::kFirTaps; i < 75; ++i) EXPECT_EQ(out[i], 0) << c.name;
  }
  DisplayFilters f;
  Samples out = {f.ecgLowPassFir(10000, 0)};
  for (int i = 1; i < 7; ++i) out.push_back(f.ecgLowPassFir(0, 0));
  // 0.0006 * 10000 is just below 6 in double arithmetic.
  EXPECT_EQ(out, (Samples{-1, 2, 5, 9, 11, 11, 8}));
}

TEST(DisplayFiltersFir, SumBeyond32BitsSaturates) {
  // Samples of full scale whose signs match the taps: the sum is about 1.5 times full scale.
  DisplayFilters f;
  int32_t y = 0;
  const auto& taps = DisplayFilters::ecgFirCoefficients;
  for (int i = DisplayFilters::kFirTaps - 1; i >= 0; --i)
    y = f.ecgLowPassFir(taps[i] > 0 ? kMax : kMin, 0);
  EXPECT_EQ(y, kMax);
  const auto& ptaps = DisplayFilters::ppgFirCoefficients;
  for (int i = DisplayFilters::kFirTaps - 1; i >= 0; --i)
    y = f.ppgLowPassFir(ptaps[i] < 0 ? kMax : kMin, 0);
  EXPECT_EQ(y, kMin);
}

TEST(DisplayFiltersBaseline, ReturnsTheCentreSampleMinusTheRingMean) {
  DisplayFilters f;
  Samples out;
  for (int i = 0; i < 130; ++i) out.push_back(f.ppgRemoveBaseline(125000, 0));
  // Until the ring is full, the empty slots count as zero in the mean (1000 per sample so far);
  // the sample 61 back exists from the 62nd sample on.
  EXPECT_EQ(out[0], -1000);
  EXPECT_EQ(out[60], -61000);
  EXPECT_EQ(out[61], 125000 - 62000);
  EXPECT_EQ(out[123], 1000);
  EXPECT_EQ(out[124], 0);
  EXPECT_EQ(out[129], 0);
  EXPECT_EQ(f.ppgRemoveBaseline(7, 1), 0);
  EXPECT_EQ(f.ppgRemoveBaseline(125000, 0), -1000);
}

TEST(DisplayFiltersBaseline, EcgFormUsesItsOwnRingOf250) {
  DisplayFilters f;
  Samples out;
  for (int i = 0; i < 260; ++i) out.push_back(f.ecgRemoveBaseline(250000, 0));
  EXPECT_EQ(out[0], -1000);
  EXPECT_EQ(out[123], -124000);
  EXPECT_EQ(out[124], 250000 - 125000);
  EXPECT_EQ(out[249], 0);
  f.resetEcgChain();
  EXPECT_EQ(f.ecgRemoveBaseline(250000, 0), -1000);
  EXPECT_EQ(f.ppg.baseline.sum, 0);  // the pulse-wave ring is separate
}

TEST(DisplayFiltersBaseline, MeanUsesTheLow32BitsOfTheSum) {
  DisplayFilters f;
  Samples out;
  for (int i = 0; i < 130; ++i) out.push_back(f.ppgRemoveBaseline(kMax, 0));
  // 125 * INT32_MAX has low 32 bits 0x7FFFFF83 (2147483523): mean 17179868.
  EXPECT_EQ(f.ppg.baseline.sum, int64_t{125} * kMax);
  EXPECT_EQ(out[129], kMax - 17179868);
  // A negative mean pushes a full-scale sample past the 32-bit range: the difference wraps.
  // After 126 samples the ring holds samples 2..126 and the one 61 back is sample 65.
  DisplayFilters g;
  int32_t y = 0;
  for (int i = 1; i <= 126; ++i) y = g.ppgRemoveBaseline(i == 65 ? kMax : -1000000000, 0);
  const int64_t sum = int64_t{kMax} - int64_t{124} * 1000000000;
  EXPECT_EQ(g.ppg.baseline.sum, sum);
  const int32_t mean = static_cast<int32_t>(static_cast<uint32_t>(sum)) / 125;
  EXPECT_EQ(mean, -12747456);
  EXPECT_EQ(y, static_cast<int32_t>(static_cast<uint32_t>(kMax) + 12747456u));
}

// ---- The whole chains ----

struct ChainCase {
  std::string name;
  Samples input;
  std::vector<int> resets;
  uint64_t ecgDigest;
  uint64_t ppgDigest;
};

TEST(DisplayFiltersChain, KnownVectorsSampleForSample) {
  const std::vector<ChainCase> cases = {
      {"impulse", impulse(1000), {}, 0x89185fc3dea4b132ull, 0xacef537a292ea0ecull},
      {"step", step(1000), {}, 0xacdd61df2f003803ull, 0xb61a28ca2ab108c3ull},
      {"50 Hz tone", tone(1000), {}, 0xaa22d4d5336fb3bcull, 0xfebc8b52831e2188ull},
      {"random full-scale samples, resets at 1234 and 3000",
       randomSamples(5000, 8),
       {1234, 3000},
       0xa3934239ee7c5b04ull,
       0x54a490bd68f54b81ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(digest(runEcg(c.input, c.resets)), c.ecgDigest) << c.name;
    EXPECT_EQ(digest(runPpg(c.input, c.resets)), c.ppgDigest) << c.name;
  }
}

TEST(DisplayFiltersChain, SelectedSamplesOfTheKnownVectors) {
  struct Pinned {
    std::string name;
    Samples out;
    std::vector<std::pair<int, int32_t>> at;  // (0-based index, display value)
  };
  const std::vector<Pinned> cases = {
      {"ecg step",
       runEcg(step(1000)),
       {{100, -29}, {248, 12}, {249, 496}, {250, 494}, {499, 573}, {500, 572}, {999, 552}}},
      {"ecg tone", runEcg(tone(1000)), {{248, 0}, {249, 480}, {499, 587}, {500, 585}, {999, 612}}},
      {"ppg impulse", runPpg(impulse(1000)), {{100, 952}, {249, 362}, {499, 550}, {999, 550}}},
      {"ppg step", runPpg(step(1000)), {{100, -410}, {249, 545}, {498, 545}, {499, 550}}},
      {"ppg tone",
       runPpg(tone(1000)),
       {{100, 683}, {249, 366}, {251, 367}, {500, 300}, {999, 398}}},
      {"random",
       runEcg(randomSamples(5000, 8), {1234, 3000}),
       {{245, -153997}, {248, -102585}, {249, 438}, {254, 670}}},
  };
  for (const auto& c : cases)
    for (auto [i, v] : c.at) EXPECT_EQ(c.out[i], v) << c.name << " sample " << i + 1;
}

TEST(DisplayFiltersChain, WarmUpDividesTheFirValuesThenTheWindowScales) {
  // ecgProcessSample straight on a rising ramp: FIR values grow, so sample 250 is the window's
  // maximum; on a falling ramp it is the minimum.
  struct Case {
    std::string name;
    int32_t slope;
    int32_t expected250;
  };
  for (const Case& c : {Case{"rising", 40000, 800}, Case{"falling", -40000, 300}}) {
    DisplayFilters chain, firOnly;
    Samples fir, out;
    for (int i = 0; i < 250; ++i) {
      int32_t x = c.slope * i;
      fir.push_back(firOnly.ecgLowPassFir(x, 0));
      out.push_back(chain.ecgProcessSample(x));
    }
    for (int i = 0; i < 249; ++i) ASSERT_EQ(out[i], fir[i] / 10000) << c.name << " " << i + 1;
    EXPECT_EQ(out[249], c.expected250) << c.name;
    EXPECT_EQ(chain.ecg.window.minimum, *std::min_element(fir.begin(), fir.end()));
    EXPECT_EQ(chain.ecg.window.maximum, *std::max_element(fir.begin(), fir.end()));
  }
  // A FIR value of -15000 shows as -1 during the warm-up.
  DisplayFilters f;
  EXPECT_EQ(f.ecgProcessSample(150000000), -1);
}

TEST(DisplayFiltersChain, ResetKeepsTheCountersAndTheScalingWindow) {
  DisplayFilters f;
  f.resetEcgChain();
  const Samples in = tone(800);
  Samples out;
  DisplayFilters::ScalingWindow at500;
  for (int i = 0; i < 600; ++i) {
    out.push_back(f.ecgProcessSample(f.ecgBiquadFilter(in[i])));
    if (i == 499) at500 = f.ecg.window;
  }
  f.resetEcgChain();
  EXPECT_EQ(f.ecg.counter, 600);
  for (int i = 600; i < 800; ++i) {
    out.push_back(f.ecgProcessSample(f.ecgBiquadFilter(in[i])));
    if (i < 749) {
      ASSERT_EQ(f.ecg.window.minimum, at500.minimum) << i + 1;
      ASSERT_EQ(f.ecg.window.maximum, at500.maximum) << i + 1;
    }
    if (i == 749) {
      EXPECT_NE(f.ecg.window.minimum, at500.minimum);
    }
  }
  // Sample 601 onwards: no new warm-up, the window of sample 500 scales the values.
  EXPECT_EQ(Samples(out.begin() + 598, out.begin() + 604), (Samples{634, 635, 639, 639, 638, 642}));
}

TEST(DisplayFiltersChain, FlatWindowShowsMidBandInsteadOfDividingByZero) {
  // All zeros into the ECG chain: the window at 250 is flat.
  Samples ecg = runEcg(Samples(600, 0));
  for (int i = 0; i < 249; ++i) ASSERT_EQ(ecg[i], 0);
  for (int i = 249; i < 600; ++i) ASSERT_EQ(ecg[i], DisplayFilters::kFlatDisplayValue) << i + 1;

  // A constant pulse wave: the first window still holds the baseline's start-up, the second
  // (sample 500) is flat.
  Samples ppg = runPpg(Samples(600, 12345));
  EXPECT_EQ(ppg[249], 545);
  EXPECT_EQ(ppg[498], 545);
  for (int i = 499; i < 600; ++i) ASSERT_EQ(ppg[i], DisplayFilters::kFlatDisplayValue) << i + 1;

  // A value off a flat window before the next recomputation: still mid-band.
  DisplayFilters f;
  for (int i = 0; i < 250; ++i) f.ecgProcessSample(0);
  EXPECT_EQ(f.ecgProcessSample(50000000), DisplayFilters::kFlatDisplayValue);
}

TEST(DisplayFiltersChain, PulseWaveMeanOfEleven) {
  // The chain against its own stages run by hand: the first 10 samples pass unaveraged, then
  // each value is the mean of the last 11 FIR values (all within the warm-up: divided by 100).
  const Samples in = randomSamples(60, 3);
  DisplayFilters chain, stages;
  Samples fir;
  for (int i = 0; i < 60; ++i) {
    const int32_t out = chain.ppgProcessSample(in[i] / 256);
    fir.push_back(stages.ppgLowPassFir(stages.ppgRemoveBaseline(in[i] / 256, 0), 0));
    int32_t v = fir.back();
    if (i >= 10) {
      int64_t sum = 0;
      for (int k = i - 10; k <= i; ++k) sum += fir[k];
      v = static_cast<int32_t>(static_cast<double>(sum) / 11.0);
    }
    ASSERT_EQ(out, v / 100) << "sample " << i + 1;
  }
}

TEST(DisplayFiltersChain, CountersFoldBackKeepingTheirPhase) {
  // A recomputation shows as the window's minimum replacing a planted marker.
  constexpr int32_t kMarker = 999999999;
  DisplayFilters f;
  for (int i = 0; i < 250; ++i) f.ecgProcessSample(i * 100000);
  for (int i = 0; i < 250; ++i) f.ppgProcessSample(i * 1000);
  f.ecg.counter = DisplayFilters::kCounterFold - 1;
  f.ppg.counter = DisplayFilters::kCounterFold - 1;
  f.ecg.window.minimum = kMarker;
  f.ecgProcessSample(7);  // the sample at the fold, a multiple of 250: recomputed
  f.ppgProcessSample(7);
  EXPECT_EQ(f.ecg.counter, DisplayFilters::kCounterFold);
  EXPECT_NE(f.ecg.window.minimum, kMarker);
  f.ecgProcessSample(7);
  f.ppgProcessSample(7);
  EXPECT_EQ(f.ecg.counter, 501);
  EXPECT_EQ(f.ppg.counter, 501);
  // Still in the steady state: the next recomputation comes 249 samples later.
  f.ecg.window.minimum = kMarker;
  for (int i = 0; i < 248; ++i) f.ecgProcessSample(7);
  EXPECT_EQ(f.ecg.window.minimum, kMarker);
  f.ecgProcessSample(7);
  EXPECT_EQ(f.ecg.counter, 750);
  EXPECT_NE(f.ecg.window.minimum, kMarker);
}

// Random 32-bit samples, resets at random moments: no stage misbehaves under the sanitizers,
// two runs agree, and at every recomputation the new value lies in 300..800.
TEST(DisplayFiltersChain, RandomSamplesStayDefined) {
  const Samples in = randomSamples(20000, 0x5eed);
  DisplayFilters a, b;
  uint64_t r = 0x1234567;
  for (int i = 0; i < static_cast<int>(in.size()); ++i) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    if ((r >> 60) == 0) {
      a.resetEcgChain();
      a.resetPpgChain();
      b.resetEcgChain();
      b.resetPpgChain();
    }
    const int32_t e = a.ecgProcessSample(a.ecgBiquadFilter(in[i]));
    const int32_t p = a.ppgProcessSample(in[i]);
    ASSERT_EQ(e, b.ecgProcessSample(b.ecgBiquadFilter(in[i])));
    ASSERT_EQ(p, b.ppgProcessSample(in[i]));
    if ((i + 1) % 250 == 0) {
      ASSERT_GE(e, 300) << i + 1;
      ASSERT_LE(e, 800) << i + 1;
      ASSERT_GE(p, 300) << i + 1;
      ASSERT_LE(p, 800) << i + 1;
    }
  }
}

// The screens reach the chains through the free functions on the shared instance; a fresh
// registry starts them over.
TEST(DisplayFiltersShared, FreeFunctionsUseOneProcessWideInstance) {
  base::SingletonRegistry::resetAll();
  auto shared = DisplayFilters::shared();
  ecgLowPassFir(0, 1);
  ecgRemoveBaseline(0, 1);
  ecgBiquadReset();
  EXPECT_EQ(ecgProcessSample(ecgBiquadFilter(1000000)), 0);
  EXPECT_EQ(ppgRemoveBaseline(0, 1), 0);
  EXPECT_EQ(ppgLowPassFir(0, 1), 0);
  ppgProcessSample(5);
  EXPECT_EQ(shared->ecg.counter, 1);
  EXPECT_EQ(shared->ppg.counter, 1);
  EXPECT_EQ(DisplayFilters::shared(), shared);
  base::SingletonRegistry::resetAll();
  EXPECT_EQ(DisplayFilters::shared()->ecg.counter, 0);
  base::SingletonRegistry::resetAll();
}

// ---- The simulated wearable's streams through the chains ----

namespace streams {

using sim::WaveformGenerator;

Samples display(WaveformGenerator& g, int n) {
  DisplayFilters f;
  f.resetEcgChain();
  f.resetPpgChain();
  Samples out;
  for (int32_t raw : g.next(n)) {
    out.push_back(g.kind() == WaveformGenerator::Kind::Ecg
                      ? f.ecgProcessSample(f.ecgBiquadFilter(raw))
                      : f.ppgProcessSample(raw));
  }
  return out;
}

// Peaks above `level`, at least `gap` samples apart.
int peaks(const Samples& s, int from, int32_t level, int gap) {
  int n = 0, last = -gap;
  for (int i = std::max(from, 1); i + 1 < static_cast<int>(s.size()); ++i) {
    if (s[i] > level && s[i] >= s[i - 1] && s[i] > s[i + 1] && i - last >= gap) {
      ++n;
      last = i;
    }
  }
  return n;
}

double inBand(const Samples& s, int from) {
  int n = 0;
  for (int i = from; i < static_cast<int>(s.size()); ++i) n += s[i] >= 300 && s[i] <= 800;
  return static_cast<double>(n) / (s.size() - from);
}

TEST(DisplayFiltersOnSimulatedStreams, EcgShowsOneTallQrsPerBeatWithoutTheHum) {
  for (double bpm : {60.0, 90.0, 140.0}) {
    WaveformGenerator withHum(WaveformGenerator::Kind::Ecg, 11, bpm);
    WaveformGenerator clean(WaveformGenerator::Kind::Ecg, 11, bpm);
    clean.setMainsHum(0);
    const Samples a = display(withHum, 20 * 250);
    const Samples b = display(clean, 20 * 250);
    // The warm-up stays near the view's lower edge, the steady state fills the band.
    for (int i = 0; i < 249; ++i) ASSERT_LT(std::abs(a[i]), 600) << bpm << " " << i;
    EXPECT_GT(inBand(a, 500), 0.97) << bpm;
    // QRS complexes stand out above 700: one per beat over the last 18 seconds.
    EXPECT_NEAR(peaks(a, 500, 700, static_cast<int>(0.6 * 60 / bpm * 250)), bpm * 18 / 60, 2)
        << bpm;
    // The 50 Hz notch and the low-pass leave nothing of the hum once settled.
    int worst = 0;
    for (int i = 500; i < static_cast<int>(a.size()); ++i)
      worst = std::max(worst, std::abs(a[i] - b[i]));
    EXPECT_LE(worst, 2) << bpm;
  }
}

TEST(DisplayFiltersOnSimulatedStreams, PulseWaveShowsOnePeakPerBeat) {
  for (double bpm : {55.0, 80.0, 120.0}) {
    WaveformGenerator g(WaveformGenerator::Kind::PulseWave, 12, bpm);
    const Samples d = display(g, 20 * 250);
    for (int i = 0; i < 249; ++i) ASSERT_LT(std::abs(d[i]), 600) << bpm << " " << i;
    EXPECT_GT(inBand(d, 500), 0.9) << bpm;
    EXPECT_NEAR(peaks(d, 500, 650, static_cast<int>(0.6 * 60 / bpm * 250)), bpm * 18 / 60, 2)
        << bpm;
  }
}

}  // namespace streams

}  // namespace
