#pragma once

#include "app/dashboard/GaugeView.h"

// The ECG gauge: two rows of 120 points, abnormal above normal. Only the exact word "Abnormal"
// is abnormal; any other value counts as normal, but a missing one ("--" of an empty tile)
// highlights neither row and draws no bar.
class ECGView : public GaugeView {
 public:
  static constexpr double kBase = 284;
  explicit ECGView(const ui::Rect& frame) : GaugeView(frame) {}
  bool isAbnormal() const { return value == "Abnormal"; }
  bool isNormal() const { return !isAbnormal() && !isMissing(value); }
  std::vector<Bar> bars() const override;
  std::string kindName() const override { return "ECGView"; }

 protected:
  void build() override;
};
