#pragma once

// The three-row word gauge of mood and fatigue: rows of 80 points between the rules of the
// scale 75, 50, 25, 0 (y 44, 124, 204, 284). The row whose match text equals the value (case
// ignored) is highlighted, and the bar rises to the top of that row, or is a 2-point stub when
// no row matches. A value that reads as an integer of 75 or more, or below 0, draws no bar; so
// does a missing value ("--" of an empty tile), which highlights no row.

#include <array>
#include <optional>
#include <string>

#include "app/dashboard/GaugeView.h"

class RowGaugeView : public GaugeView {
 public:
  static constexpr double kTop = 44;
  static constexpr double kRow = 80;
  static constexpr double kBase = 284;

  // The last row whose match text equals the value with case ignored.
  std::optional<int> matchingRow() const;
  std::vector<Bar> bars() const override;

 protected:
  struct Look {
    std::array<const char*, 3> rowKeys;
    ui::Color highlight;
    double labelInset;  // the row label starts this far below its rule
    double ruleThickness;
  };
  RowGaugeView(const ui::Rect& frame, Look look) : GaugeView(frame), look_(look) {}
  // The text a row matches.
  virtual std::string matchText(int row) const = 0;
  void build() override;

 private:
  Look look_;
};
