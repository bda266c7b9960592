/*
 * Draws a gauge of three labelled rows beside a ruled scale and derives its single bar from the
 * same value. Both build and bars ask matchingRow, so the highlighted label and the bar's height
 * agree.
 */
#include "app/dashboard/RowGaugeView.h"

#include <cctype>

#include "platform/text/Localization.h"

namespace {
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

// Empty for a missing value or one that fits no row; if two rows had the same text, the later
// would win.
std::optional<int> RowGaugeView::matchingRow() const {
  std::optional<int> row;
  if (isMissing(value)) return row;
  for (int i = 0; i < 3; ++i)
    if (equalsIgnoringCase(value, matchText(i))) row = i;
  return row;
}

void RowGaugeView::build() {
  const double w = W();
  auto row = matchingRow();
  for (int i = 0; i < 3; ++i) {
    // An empty optional equals no index, so without a match no row is highlighted.
    bool on = row == i;
    createLabel({30, kTop + kRow * i + look_.labelInset, w / 2, kRow - look_.labelInset},
                on ? ALLColor : grey(), ui::Font::system(15), text::localized(look_.rowKeys[i]),
                on ? look_.highlight : ui::Color::white());
  }
  static const char* scale[4] = {"75", "50", "25", "0"};
  for (int k = 0; k < 4; ++k) {
    arr.push_back(scale[k]);
    const double y = kTop + kRow * k;
    create_line_view({30, y, w / 2, look_.ruleThickness}, grey());
    create_line_view({w / 2 + 60, y, 1.5 * w - 10, look_.ruleThickness}, grey());
    createLabel({10, y - 10, 20, 20}, grey(), ui::Font::system(10), scale[k], ui::Color::white());
    createLabel({w / 2 + 40, y - 10, 20, 20}, grey(), ui::Font::system(10), scale[k],
                ui::Color::white());
  }
  create_line_view({30, kTop, 0.5, 240}, grey());
  create_line_view({w / 2 + 60, kTop, 0.5, 240}, grey());
}

std::vector<GaugeView::Bar> RowGaugeView::bars() const {
  if (isMissing(value)) return {};
  int64_t n = intValue(value);
  if (n < 0 || n > 74) return {};
  auto row = matchingRow();
  // Row 0 reaches up to kTop and each later row ends kRow lower. Without a match, a stub 2 high
  // stands on kBase.
  double top = row ? kTop + kRow * *row : kBase - 2;
  return {Bar{3 * W() / 4 + 25, kBase, top, 40, hexColor(colorNumber)}};
}
