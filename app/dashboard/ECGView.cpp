/*
 * Draws a two-row verdict instead of a scale: the value only decides which label is coloured and
 * which of two fixed heights the bar gets.
 */
#include "app/dashboard/ECGView.h"

#include "platform/text/Localization.h"

void ECGView::build() {
  const double w = W(), mid = height() / 2;
  create_line_view({30, mid, w / 2, 0.5}, grey());
  create_line_view({w / 2 + 60, mid, 1.5 * w - 10, 0.5}, grey());
  create_line_view({30, 44, 0.5, 240}, grey());
  create_line_view({w / 2 + 60, 44, 0.5, 240}, grey());
  createLabel({10, 274, 20, 20}, grey(), ui::Font::system(10), "0");
  createLabel({w / 2 + 40, 274, 20, 20}, grey(), ui::Font::system(10), "0");
  // For a missing value both tests fail, so both labels stay grey.
  createLabel({30, 44, w / 2, 120}, isAbnormal() ? ALLColor : grey(), ui::Font::system(20),
              text::localized("groud_Abnormal"));
  createLabel({30, 164, w / 2, 120}, isNormal() ? ALLColor : grey(), ui::Font::system(20),
              text::localized("Draw_Normal"));
}

std::vector<GaugeView::Bar> ECGView::bars() const {
  if (isMissing(value)) return {};
  // The abnormal bar fills both rows; the normal one ends two points above the row border at y
  // 164.
  return {Bar{3 * W() / 4 + 25, kBase, isAbnormal() ? 44.0 : 162.0, 40, hexColor(colorNumber)}};
}
