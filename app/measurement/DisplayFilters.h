#pragma once

// The ECG and pulse-wave display filters: two per-sample chains that turn the wearable's raw
// samples into display values for the live waveform (300 to 800 within the scaling window's
// range; the view draws 0 to 1200).
//
// ECG:        display = ecgProcessSample(ecgBiquadFilter(raw))
// Pulse wave: display = ppgProcessSample(raw)
//
// The state lives for the whole process in one shared object (DisplayFilters::shared()); the
// free functions below work on it. Every screen that shows a waveform resets the chain it uses
// when its display starts (resetEcgChain() / resetPpgChain()). The resets clear the filter
// histories only: the sample counters, the scaling windows and the mean buffer carry on, so the
// warm-up (samples 1 to 249 scaled by 1/D) happens once per process.
//
// Every stage that computes in double truncates toward zero to a signed 32-bit integer before
// the next one; values beyond the 32-bit range saturate (NaN gives 0). Integer sums of samples
// wrap as 32-bit two's complement. Not thread-safe: main queue only.

#include <array>
#include <cstdint>
#include <memory>

class DisplayFilters {
 public:
  static constexpr int kFirTaps = 71;
  static constexpr int kBiquadSections = 5;
  static constexpr int kWindow = 250;
  static constexpr int kPpgBaselineLength = 125;
  static constexpr int kEcgBaselineLength = 250;
  static constexpr int kMeanLength = 11;
  static constexpr int32_t kEcgDivisor = 10000;
  static constexpr int32_t kPpgDivisor = 100;
  // Shown for a scaling window whose maximum equals its minimum (a flat trace mid-band).
  static constexpr int32_t kFlatDisplayValue = 550;

  // Coefficient tables. Biquad rows are {b0, b1, b2, c1, c2} in cascade order, with
  // c1 = -a1 and c2 = -a2 of the denominator 1 + a1 z^-1 + a2 z^-2.
  static const std::array<std::array<double, 5>, kBiquadSections> ecgBiquadCoefficients;
  static const std::array<double, kFirTaps> ecgFirCoefficients;
  static const std::array<double, kFirTaps> ppgFirCoefficients;

  // The process-wide instance (base::SingletonRegistry; tests start fresh with resetAll()).
  static std::shared_ptr<DisplayFilters> shared();

  // 71-tap FIR history, newest first. Kept twice over in a ring so that the 71 newest values
  // are always contiguous: entries pos .. pos + 70 hold history[0 .. 70].
  struct FirHistory {
    std::array<int32_t, 2 * kFirTaps> ring{};
    int pos = 0;
    int32_t at(int i) const { return ring[pos + i]; }
  };

  // Moving-sum baseline: a ring of N samples, the write position and the running sum.
  template <int N>
  struct BaselineRing {
    std::array<int32_t, N> ring{};
    int pos = 0;
    int64_t sum = 0;
  };

  // The last 250 values of a chain and their minimum, maximum and range as of the last
  // recomputation. `slots` is a ring; `next` is where the next value goes (slot index
  // (counter - 1) mod 250), so it equals the order-free content of the shifted window.
  struct ScalingWindow {
    std::array<int32_t, kWindow> slots{};
    int next = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    double range = 0;
  };

  struct EcgChain {
    std::array<std::array<double, 2>, kBiquadSections> biquad{};  // {s0, s1} per section
    FirHistory fir;
    BaselineRing<kEcgBaselineLength> baseline;
    int32_t counter = 0;
    ScalingWindow window;
  };

  struct PpgChain {
    BaselineRing<kPpgBaselineLength> baseline;
    FirHistory fir;
    int32_t counter = 0;
    std::array<int32_t, kMeanLength> mean{};
    int meanFill = 0;
    ScalingWindow window;
  };

  // ECG chain.
  void ecgBiquadReset();
  int32_t ecgBiquadFilter(int32_t sample);
  int32_t ecgLowPassFir(int32_t value, uint8_t reset);
  // The 250-sample baseline removal; no ECG sample goes through it, only the reset.
  int32_t ecgRemoveBaseline(int32_t value, uint8_t reset);
  int32_t ecgProcessSample(int32_t value);

  // Pulse-wave chain.
  int32_t ppgRemoveBaseline(int32_t value, uint8_t reset);
  int32_t ppgLowPassFir(int32_t value, uint8_t reset);
  int32_t ppgProcessSample(int32_t sample);

  // The resets a display does when it starts, in the callers' order.
  void resetEcgChain();
  void resetPpgChain();

  // The sample counters run past 2^31 after about 99 days of streaming; at this multiple of
  // the window they fold back to 500, which keeps their phase in the window and the steady
  // state.
  static constexpr int32_t kCounterFold = 2'000'000'000;

  EcgChain ecg;
  PpgChain ppg;
};

// The chains as the screens call them, on DisplayFilters::shared().
void ecgBiquadReset();
int32_t ecgBiquadFilter(int32_t sample);
int32_t ecgLowPassFir(int32_t value, uint8_t reset);
int32_t ecgRemoveBaseline(int32_t value, uint8_t reset);
int32_t ecgProcessSample(int32_t value);
int32_t ppgRemoveBaseline(int32_t value, uint8_t reset);
int32_t ppgLowPassFir(int32_t value, uint8_t reset);
int32_t ppgProcessSample(int32_t sample);
