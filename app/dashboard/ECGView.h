#pragma once

#include "app/dashboard/GaugeView.h"

// The ECG gauge: two rows of 120 points, abnormal above normal. Only the exact word "Abnormal"
// is abnormal; any other value counts as normal.
class ECGView : public GaugeView {
 public:
  static constexpr double kBase = 284;
  explicit ECGView(const ui::Rect& frame) : GaugeView(frame) {}
  bool isAbnormal() const { return value == "Abnormal"; }
  std::vector<Bar> bars() const override;
  std::string kindName() const override { return "ECGView"; }

 protected:
  void build() override;
};
