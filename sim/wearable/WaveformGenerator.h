#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// The wearable's raw sample streams at 250 samples per second, as signed 32-bit values (sent as
// 4-byte little-endian samples):
//
// - ECG: a beat of P wave, QRS complex and T wave (sums of Gaussian bumps, the QT interval
//   following the heart rate), a slow baseline wander with the breath, white noise and 50 Hz
//   mains hum, at kEcgCountsPerMillivolt around 0. The app's display chain (band-pass, notch
//   and 71-tap low-pass, then a 1/10000 warm-up scale) shows this as an ECG of a few hundred
//   display units from the start.
// - Pulse wave: a systolic peak and a smaller dicrotic wave per beat over a light offset, with
//   a breathing wander and noise, at kPulseCountsPerUnit; the display chain removes the offset
//   with its baseline ring and scales by 1/100 in its warm-up.
//
// The beat-to-beat interval varies slightly around 60 / heart rate. Everything follows from the
// seed: the same seed and settings give the same samples, however the calls to next() are cut.
class WaveformGenerator {
 public:
  enum class Kind { Ecg, PulseWave };

  static constexpr int kSampleRate = 250;
  static constexpr double kEcgCountsPerMillivolt = 4'000'000;
  static constexpr double kPulseCountsPerUnit = 30'000;
  static constexpr double kPulseOffset = 50'000;
  static constexpr double kMainsHz = 50;

  explicit WaveformGenerator(Kind kind, uint64_t seed = 1, double heartRate = 72);

  Kind kind() const { return kind_; }

  // Beats per minute, 30 to 240 (values outside are clamped); the next beat takes it up.
  void setHeartRate(double bpm);
  double heartRate() const { return heartRate_; }

  // Amplitudes in the signal's own unit (millivolts for the ECG, the pulse height for the pulse
  // wave). Defaults: noise 0.01 rms; mains hum 0.2 on the ECG, none on the pulse wave.
  void setNoise(double rms) { noise_ = rms; }
  void setMainsHum(double amplitude) { mainsHum_ = amplitude; }
  // Spread of the beat-to-beat interval as a fraction of it (default 0.03; 0 = metronome).
  void setVariability(double fraction) { variability_ = fraction; }

  // The next n samples of the stream.
  std::vector<int32_t> next(std::size_t n);

  // The samples as the wearable sends them: 4 bytes each, little-endian.
  static std::vector<uint8_t> pack(const std::vector<int32_t>& samples);

 private:
  double beat(double sinceR, double rr) const;
  double gaussian();
  uint64_t nextRandom();
  double drawInterval();

  Kind kind_;
  uint64_t rng_;
  double heartRate_;
  double noise_ = 0.01;
  double mainsHum_ = 0;
  double variability_ = 0.03;
  double humPhase_ = 0;
  uint64_t index_ = 0;    // samples produced so far
  double sinceBeat_ = 0;  // seconds since the current beat's fiducial point (R peak / foot)
  double interval_ = 0;   // RR of the current beat
  double previousInterval_ = 0;
  double nextInterval_ = 0;
  bool spareReady_ = false;
  double spare_ = 0;
};

}  // namespace sim
