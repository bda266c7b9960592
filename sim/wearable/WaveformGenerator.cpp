#include "sim/wearable/WaveformGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sim {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSamplePeriod = 1.0 / WaveformGenerator::kSampleRate;
// Breathing at 15 per minute: one cycle every 1000 samples.
constexpr uint64_t kBreathSamples = 1000;

double bump(double t, double centre, double width) {
  const double z = (t - centre) / width;
  return std::exp(-0.5 * z * z);
}

int32_t toSample(double counts) {
  const double r = std::round(counts);
  if (!(r > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

WaveformGenerator::WaveformGenerator(Kind kind, uint64_t seed, double heartRate)
    : kind_(kind), rng_(seed) {
  if (kind_ == Kind::Ecg) mainsHum_ = 0.2;
  humPhase_ = 2 * kPi * static_cast<double>(nextRandom() >> 11) * 0x1p-53;
  setHeartRate(heartRate);
  interval_ = previousInterval_ = nextInterval_;
  nextInterval_ = drawInterval();
  // Start somewhere inside a beat, so that streams of different seeds are out of step.
  sinceBeat_ = interval_ * static_cast<double>(nextRandom() >> 11) * 0x1p-53;
}

void WaveformGenerator::setHeartRate(double bpm) {
  if (!std::isfinite(bpm)) return;
  heartRate_ = std::clamp(bpm, 30.0, 240.0);
  nextInterval_ = 60.0 / heartRate_;
}

std::vector<int32_t> WaveformGenerator::next(std::size_t n) {
  std::vector<int32_t> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i, ++index_) {
    const double shape = beat(sinceBeat_, interval_) + beat(sinceBeat_ - interval_, nextInterval_) +
                         beat(sinceBeat_ + previousInterval_, previousInterval_);
    const double breath =
        std::sin(2 * kPi * static_cast<double>(index_ % kBreathSamples) / kBreathSamples);
    // 50 Hz at 250 samples per second repeats every 5 samples.
    const double hum = std::sin(2 * kPi * static_cast<double>(index_ % 5) / 5 + humPhase_);
    const double noise = noise_ * gaussian();
    if (kind_ == Kind::Ecg) {
      const double mv = shape * (1 + 0.05 * breath) + 0.15 * breath + mainsHum_ * hum + noise;
      out.push_back(toSample(mv * kEcgCountsPerMillivolt));
    } else {
      const double u = shape * (1 + 0.1 * breath) + 0.3 * breath + mainsHum_ * hum + noise;
      out.push_back(toSample(kPulseOffset + u * kPulseCountsPerUnit));
    }
    sinceBeat_ += kSamplePeriod;
    if (sinceBeat_ >= interval_) {
      sinceBeat_ -= interval_;
      previousInterval_ = interval_;
      interval_ = nextInterval_;
      nextInterval_ = drawInterval();
    }
  }
  return out;
}

std::vector<uint8_t> WaveformGenerator::pack(const std::vector<int32_t>& samples) {
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size() * 4);
  for (int32_t s : samples) {
    const auto u = static_cast<uint32_t>(s);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return bytes;
}

// One beat, t seconds from its fiducial point, for a beat interval rr (seconds).
double WaveformGenerator::beat(double t, double rr) const {
  if (kind_ == Kind::Ecg) {
    // Around the R peak; the T wave moves with the square root of the interval.
    const double q = std::sqrt(rr);
    return 0.12 * bump(t, -0.17, 0.025) - 0.10 * bump(t, -0.03, 0.010) + 1.10 * bump(t, 0, 0.011) -
           0.25 * bump(t, 0.03, 0.012) + 0.30 * bump(t, 0.30 * q, 0.06 * q);
  }
  // From the foot of the pulse: the systolic peak, then the dicrotic wave.
  const double q = std::sqrt(rr / 0.8);
  return bump(t, 0.16 * q, 0.07 * q) + 0.45 * bump(t, 0.42 * q, 0.09 * q);
}

double WaveformGenerator::drawInterval() {
  const double base = 60.0 / heartRate_;
  const double spread = std::clamp(variability_ * gaussian(), -0.2, 0.2);
  return base * (1 + spread);
}

// splitmix64: a small generator whose stream is the same on every platform.
uint64_t WaveformGenerator::nextRandom() {
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Standard normal deviates by the Box-Muller transform, two at a time.
double WaveformGenerator::gaussian() {
  if (spareReady_) {
    spareReady_ = false;
    return spare_;
  }
  const double u1 = (static_cast<double>(nextRandom() >> 11) + 1) * 0x1p-53;  // (0, 1]
  const double u2 = static_cast<double>(nextRandom() >> 11) * 0x1p-53;
  const double r = std::sqrt(-2 * std::log(u1));
  spare_ = r * std::sin(2 * kPi * u2);
  spareReady_ = true;
  return r * std::cos(2 * kPi * u2);
}

}  // namespace sim
