#pragma once

// The bands of the heart rate, one table for every screen that names them: the day detail's
// gauge, the report's colour bar and the help page.

#include <array>
#include <cstddef>
#include <string>

class HeartRateBands {
 public:
  struct Band {
    int lowest;       // the band runs from this rate up to the next band's lowest
    const char* key;  // its name in the string table
  };
  // The top of the scale: a rate at or above it holds no band.
  static constexpr int kTop = 200;
  // Slowest first.
  static constexpr std::array<Band, 6> kBands{{{0, "groud_abnormal_slow"},
                                               {50, "groud_slow"},
                                               {60, "groud_normal"},
                                               {100, "groud_fast"},
                                               {120, "groud_too_fast"},
                                               {150, "groud_abnormal"}}};

  // The gauge's scale, top first: the top, then each band's lowest rate, fastest first.
  static constexpr std::array<int, 7> scaleFromTop() {
    std::array<int, 7> out{kTop};
    for (size_t i = 0; i < kBands.size(); ++i) out[i + 1] = kBands[kBands.size() - 1 - i].lowest;
    return out;
  }
  // The band names, fastest first.
  static constexpr std::array<const char*, 6> keysFromTop() {
    std::array<const char*, 6> out{};
    for (size_t i = 0; i < kBands.size(); ++i) out[i] = kBands[kBands.size() - 1 - i].key;
    return out;
  }
  // The limit between band i and band i + 1 (i = 0 to 4), as it is written.
  static std::string limitText(size_t i) { return std::to_string(kBands[i + 1].lowest); }
};
