#pragma once

#include "app/dashboard/RowGaugeView.h"

// The fatigue gauge: very tired, tired, normal; the value is the record's word.
class FatigueView : public RowGaugeView {
 public:
  explicit FatigueView(const ui::Rect& frame);
  std::string kindName() const override { return "FatigueView"; }

 protected:
  std::string matchText(int row) const override;
};
