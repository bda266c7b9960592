#pragma once

#include <memory>

#include "app/core/HeartRateBands.h"
#include "app/dashboard/BandGaugeView.h"

// The heart-rate gauge: beats per minute on the scale of the heart-rate bands (200, 150, 120,
// 100, 60, 50, 0).
class HRView : public BandGaugeView {
 public:
  static constexpr std::array<int, 7> kScale = HeartRateBands::scaleFromTop();
  explicit HRView(const ui::Rect& frame);
  std::string kindName() const override { return "HRView"; }
};
