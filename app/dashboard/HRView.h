#pragma once

#include <memory>

#include "app/dashboard/BandGaugeView.h"

// The heart-rate gauge: beats per minute on the scale 200, 150, 120, 100, 60, 50, 0.
class HRView : public BandGaugeView {
 public:
  static constexpr std::array<int, 7> kScale{200, 150, 120, 100, 60, 50, 0};
  explicit HRView(const ui::Rect& frame);
  std::string kindName() const override { return "HRView"; }
};
