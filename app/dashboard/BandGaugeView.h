#pragma once

// The 40-point band gauge of the heart and breathing rates: seven scale values b0 > ... > b6 = 0
// on rules 40 points apart from y 44 to 284, a label per band on the left, and on the right a
// 40-point bar in the measure's colour that rises from y 284 to the value inside its band. A
// value at or above b0, or below 0, holds no band: no label is highlighted and no bar drawn. So
// does a value without a number ("--" of an empty tile): there is no measurement to judge.

#include <array>
#include <optional>
#include <string>

#include "app/dashboard/GaugeView.h"

class BandGaugeView : public GaugeView {
 public:
  static constexpr double kTop = 44;
  static constexpr double kRow = 40;

  // The band i with scale[i + 1] <= v < scale[i], if any.
  static std::optional<int> bandOf(int64_t v, const std::array<int, 7>& scale);
  // The top of the bar of value v in band i.
  static double barTop(int64_t v, int band, const std::array<int, 7>& scale);

  std::vector<Bar> bars() const override;

 protected:
  struct Look {
    std::array<int, 7> scale;
    std::array<const char*, 6> bandKeys;
    double labelInset;      // the band label starts this far above its upper rule
    bool whiteBackgrounds;  // scale and band labels on white
  };
  BandGaugeView(const ui::Rect& frame, Look look) : GaugeView(frame), look_(look) {}
  void build() override;
  // The band that holds the value, if any; a value without a number ("--") holds none.
  std::optional<int> band() const {
    if (!hasNumber(value)) return std::nullopt;
    return bandOf(intValue(value), look_.scale);
  }

 private:
  Look look_;
};
