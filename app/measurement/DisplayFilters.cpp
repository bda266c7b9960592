#include "app/measurement/DisplayFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/SingletonRegistry.h"

// This file is built with -ffp-contract=off: every product and sum rounds on its own, so a
// sample gives the same display value on every machine.

const std::array<std::array<double, 5>, DisplayFilters::kBiquadSections>
    DisplayFilters::ecgBiquadCoefficients = {{
        // low-pass, gain 1.555 at 0
        {0.306547, 0.484559, 0.306547, 0.976156, -0.681988},
        // high-pass
        {0.306547, -0.613089, 0.306547, 1.987717, -0.98835},
        // band-pass, zeros at 0 and half the sample rate
        {0.400979, 0, -0.400979, 1.578024, -0.598683},
        // notch at 0.2 of the sample rate (50 Hz at 250 samples per second)
        {0.9689791799, -0.598862052, 0.9689791799, 0.598862052, -0.9379583001},
        // notch at 0.24 of the sample rate (60 Hz)
        {0.9629838467, -0.120932512, 0.9629838467, 0.120932512, -0.9259676337},
    }};

const std::array<double, DisplayFilters::kFirTaps> DisplayFilters::ecgFirCoefficients = {
    -0.0001, 0.0002,  0.0006,  0.0009,  0.0011,  0.0011,  0.0008, 0.0002,  -0.0008, -0.002, -0.0031,
    -0.0038, -0.0037, -0.0026, -0.0005, 0.0026,  0.0059,  0.0088, 0.0103,  0.0098,  0.0066, 0.0008,
    -0.0069, -0.0151, -0.0221, -0.0258, -0.0243, -0.0162, -0.001, 0.0205,  0.0467,  0.0749, 0.1017,
    0.1239,  0.1386,  0.1437,  0.1386,  0.1239,  0.1017,  0.0749, 0.0467,  0.0205,  -0.001, -0.0162,
    -0.0243, -0.0258, -0.0221, -0.0151, -0.0069, 0.0008,  0.0066, 0.0098,  0.0103,  0.0088, 0.0059,
    0.0026,  -0.0005, -0.0026, -0.0037, -0.0038, -0.0031, -0.002, -0.0008, 0.0002,  0.0008, 0.0011,
    0.0011,  0.0009,  0.0006,  0.0002,  -0.0001,
};

const std::array<double, DisplayFilters::kFirTaps> DisplayFilters::ppgFirCoefficients = {
    0.0006,  0.0008,  0.0007,  0.0004,  -0.0002, -0.0009, -0.0016, -0.0018, -0.0012,
    0.0001,  0.0019,  0.0036,  0.0043,  0.0034,  0.0006,  -0.0033, -0.0071, -0.0091,
    -0.0077, -0.0027, 0.005,   0.0129,  0.0176,  0.0164,  0.0079,  -0.0065, -0.0228,
    -0.035,  -0.0365, -0.0228, 0.0076,  0.0514,  0.1012,  0.1473,  0.1799,  0.1917,
    0.1799,  0.1473,  0.1012,  0.0514,  0.0076,  -0.0228, -0.0365, -0.035,  -0.0228,
    -0.0065, 0.0079,  0.0164,  0.0176,  0.0129,  0.005,   -0.0027, -0.0077, -0.0091,
    -0.0071, -0.0033, 0.0006,  0.0034,  0.0043,  0.0036,  0.0019,  0.0001,  -0.0012,
    -0.0018, -0.0016, -0.0009, -0.0002, 0.0004,  0.0007,  0.0008,  0.0006,
};

namespace {

// Truncates toward zero to a signed 32-bit integer; beyond the range it saturates, NaN gives 0.
int32_t truncateToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

int32_t wrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Adds 1 to a chain's sample counter and returns it. Past kCounterFold the counter goes on
// from 500: still above the warm-up, on the same position in the 250-sample cycle.
int32_t nextCount(int32_t& counter) {
  if (counter >= DisplayFilters::kCounterFold) counter = 2 * DisplayFilters::kWindow;
  return ++counter;
}

int32_t runFir(DisplayFilters::FirHistory& h,
               const std::array<double, DisplayFilters::kFirTaps>& tap, int32_t x) {
  constexpr int n = DisplayFilters::kFirTaps;
  h.pos = h.pos == 0 ? n - 1 : h.pos - 1;
  h.ring[h.pos] = x;
  h.ring[h.pos + n] = x;
  const int32_t* history = &h.ring[h.pos];
  // Accumulated from the newest sample upwards, in this order.
  double y = 0;
  for (int i = 0; i < n; ++i) y += tap[i] * static_cast<double>(history[i]);
  return truncateToInt32(y);
}

// Writes x into the ring and returns the sample written `lag` samples before x minus the
// ring's mean (taken on the sum's low 32 bits, as a signed number).
template <int N>
int32_t removeBaseline(DisplayFilters::BaselineRing<N>& b, int32_t x, int lag) {
  b.sum += static_cast<int64_t>(x) - b.ring[b.pos];
  b.ring[b.pos] = x;
  b.pos = b.pos + 1 == N ? 0 : b.pos + 1;
  int back = b.pos - (lag + 1);
  if (back < 0) back += N;
  const int32_t mean = static_cast<int32_t>(static_cast<uint32_t>(b.sum)) / N;
  return wrappingSub(b.ring[back], mean);
}

// The FIR and baseline stages as the chains call them: a reset clears the stage's history and
// gives 0; otherwise the sample goes through.
int32_t firStage(DisplayFilters::FirHistory& h,
                 const std::array<double, DisplayFilters::kFirTaps>& tap, int32_t x,
                 uint8_t reset) {
  if (reset != 0) {
    h = DisplayFilters::FirHistory{};
    return 0;
  }
  return runFir(h, tap, x);
}

template <int N>
int32_t baselineStage(DisplayFilters::BaselineRing<N>& b, int32_t x, int lag, uint8_t reset) {
  if (reset != 0) {
    b = DisplayFilters::BaselineRing<N>{};
    return 0;
  }
  return removeBaseline(b, x, lag);
}

// The last stage of both chains; `counter` already counts this sample.
int32_t scale(DisplayFilters::ScalingWindow& w, int32_t counter, int32_t v, int32_t divisor) {
  w.slots[w.next] = v;
  w.next = w.next + 1 == DisplayFilters::kWindow ? 0 : w.next + 1;
  if (counter < DisplayFilters::kWindow) return v / divisor;
  if (counter % DisplayFilters::kWindow == 0) {
    auto [lo, hi] = std::minmax_element(w.slots.begin(), w.slots.end());
    w.minimum = *lo;
    w.maximum = *hi;
    // In double, so that a window spanning more than 2^31 has its true range.
    w.range = static_cast<double>(w.maximum) - static_cast<double>(w.minimum);
  }
  // A flat window has no scale: show the trace mid-band rather than divide by zero.
  if (w.range == 0) return DisplayFilters::kFlatDisplayValue;
  const double offset = static_cast<double>(v) - static_cast<double>(w.minimum);
  return truncateToInt32(offset / w.range * 500 + 300);
}

}  // namespace

std::shared_ptr<DisplayFilters> DisplayFilters::shared() {
  return base::SingletonRegistry::get<DisplayFilters>();
}

void DisplayFilters::ecgBiquadReset() {
  ecg.biquad = {};
}

int32_t DisplayFilters::ecgBiquadFilter(int32_t sample) {
  // Transposed direct form II, section by section.
  double x = static_cast<double>(sample);
  for (int k = 0; k < kBiquadSections; ++k) {
    const auto& c = ecgBiquadCoefficients[k];
    auto& s = ecg.biquad[k];
    const double y = c[0] * x + s[0];
    s[0] = (c[1] * x + c[3] * y) + s[1];
    s[1] = c[2] * x + c[4] * y;
    x = y;
  }
  return truncateToInt32(x);
}

int32_t DisplayFilters::ecgLowPassFir(int32_t value, uint8_t reset) {
  return firStage(ecg.fir, ecgFirCoefficients, value, reset);
}

int32_t DisplayFilters::ecgRemoveBaseline(int32_t value, uint8_t reset) {
  return baselineStage(ecg.baseline, value, 124, reset);
}

int32_t DisplayFilters::ecgProcessSample(int32_t value) {
  const int32_t counter = nextCount(ecg.counter);
  const int32_t v = ecgLowPassFir(value, 0);
  return scale(ecg.window, counter, v, kEcgDivisor);
}

int32_t DisplayFilters::ppgRemoveBaseline(int32_t value, uint8_t reset) {
  return baselineStage(ppg.baseline, value, 61, reset);
}

int32_t DisplayFilters::ppgLowPassFir(int32_t value, uint8_t reset) {
  return firStage(ppg.fir, ppgFirCoefficients, value, reset);
}

int32_t DisplayFilters::ppgProcessSample(int32_t sample) {
  const int32_t counter = nextCount(ppg.counter);
  const int32_t b = ppgRemoveBaseline(sample, 0);
  int32_t v = ppgLowPassFir(b, 0);

  // Mean of the last 11 FIR values; the first 10 samples of a process pass unaveraged.
  if (counter <= kMeanLength && ppg.meanFill < kMeanLength) {
    ppg.mean[ppg.meanFill++] = v;
  } else {
    std::copy(ppg.mean.begin() + 1, ppg.mean.end(), ppg.mean.begin());
    ppg.mean[kMeanLength - 1] = v;
  }
  if (ppg.meanFill == kMeanLength) {
    uint32_t sum = 0;  // a 32-bit sum: wraps
    for (int32_t m : ppg.mean) sum += static_cast<uint32_t>(m);
    v = truncateToInt32(static_cast<int32_t>(sum) / 11.0);
  }
  return scale(ppg.window, counter, v, kPpgDivisor);
}

void DisplayFilters::resetEcgChain() {
  ecgRemoveBaseline(0, 1);
  ecgLowPassFir(0, 1);
  ecgBiquadReset();
}

void DisplayFilters::resetPpgChain() {
  ppgRemoveBaseline(0, 1);
  ppgLowPassFir(0, 1);
}

void ecgBiquadReset() {
  DisplayFilters::shared()->ecgBiquadReset();
}
int32_t ecgBiquadFilter(int32_t sample) {
  return DisplayFilters::shared()->ecgBiquadFilter(sample);
}
int32_t ecgLowPassFir(int32_t value, uint8_t reset) {
  return DisplayFilters::shared()->ecgLowPassFir(value, reset);
}
int32_t ecgRemoveBaseline(int32_t value, uint8_t reset) {
  return DisplayFilters::shared()->ecgRemoveBaseline(value, reset);
}
int32_t ecgProcessSample(int32_t value) {
  return DisplayFilters::shared()->ecgProcessSample(value);
}
int32_t ppgRemoveBaseline(int32_t value, uint8_t reset) {
  return DisplayFilters::shared()->ppgRemoveBaseline(value, reset);
}
int32_t ppgLowPassFir(int32_t value, uint8_t reset) {
  return DisplayFilters::shared()->ppgLowPassFir(value, reset);
}
int32_t ppgProcessSample(int32_t sample) {
  return DisplayFilters::shared()->ppgProcessSample(sample);
}
