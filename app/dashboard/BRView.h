#pragma once

#include <memory>

#include "app/dashboard/BandGaugeView.h"

// The breathing-rate gauge: breaths per minute on the scale 50, 37, 30, 25, 15, 12, 0.
class BRView : public BandGaugeView {
 public:
  static constexpr std::array<int, 7> kScale{50, 37, 30, 25, 15, 12, 0};
  explicit BRView(const ui::Rect& frame);
  std::string kindName() const override { return "BRView"; }
};
