/*
 * Supplies the shared row gauge with three fatigue rows, from very tired down to normal.
 */
#include "app/dashboard/FatigueView.h"

FatigueView::FatigueView(const ui::Rect& frame)
    : RowGaugeView(frame, Look{{"groud_very_tired", "groud_tired", "groud_normal"},
                               ui::Color::rgb(241, 212, 236),
                               0,
                               0.5}) {}

// The words follow the order of the label keys above; row must be 0 to 2, as it is not checked.
std::string FatigueView::matchText(int row) const {
  static const char* words[3] = {"very tired", "tired", "normal"};
  return words[row];
}
