#pragma once

#include "app/dashboard/RowGaugeView.h"

// The mood gauge: excitement, calm, depression; the value is the text of one of its row labels.
class MoodView : public RowGaugeView {
 public:
  explicit MoodView(const ui::Rect& frame);
  std::string kindName() const override { return "MoodView"; }

 protected:
  std::string matchText(int row) const override;
};
