/*
 * Places a value in one of six bands and draws scale, band labels and bar from that one result, so
 * label and bar agree as long as the value is unchanged since the last build. Subclasses differ
 * only in the Look they pass.
 */
#include "app/dashboard/BandGaugeView.h"

#include "platform/text/Localization.h"

// A value equal to a limit belongs to the band above it: on the heart-rate scale 100 falls in 100
// to 120.
std::optional<int> BandGaugeView::bandOf(int64_t v, const std::array<int, 7>& scale) {
  for (int i = 0; i < 6; ++i)
    if (scale[i + 1] <= v && v < scale[i]) return i;
  return std::nullopt;
}

double BandGaugeView::barTop(int64_t v, int band, const std::array<int, 7>& scale) {
  double hi = scale[band], lo = scale[band + 1];
  // Interpolates within the band's 40 points: a heart rate of 80 is in band 3 (100 to 60), so 44 +
  // 120 + 40 * 20 / 40 = 184.
  return kTop + kRow * band + kRow * (hi - static_cast<double>(v)) / (hi - lo);
}

void BandGaugeView::build() {
  const double w = W();
  auto b = band();
  for (int k = 0; k < 7; ++k) {
    const std::string t = std::to_string(look_.scale[k]);
    arr.push_back(t);
    const double y = kTop + kRow * k;
    create_line_view({30, y, w / 2, 0.5}, grey());
    create_line_view({w / 2 + 60, y, 1.5 * w - 10, 0.5}, grey());
    const ui::Color bg = look_.whiteBackgrounds ? ui::Color::white() : ui::Color::clear();
    createLabel({10, y - 10, 20, 20}, grey(), ui::Font::system(10), t, bg);
    createLabel({w / 2 + 40, y - 10, 20, 20}, grey(), ui::Font::system(10), t, bg);
    // Seven rules enclose six bands, so the last rule has no label.
    if (k < 6) {
      createLabel({30, y - look_.labelInset, w / 2, kRow - look_.labelInset},
                  b == k ? ALLColor : grey(), ui::Font::system(15),
                  text::localized(look_.bandKeys[k]), bg);
    }
  }
  create_line_view({30, kTop, 0.5, 240}, grey());
  create_line_view({w / 2 + 60, kTop, 0.5, 240}, grey());
}

std::vector<GaugeView::Bar> BandGaugeView::bars() const {
  auto b = band();
  if (!b) return {};
  return {Bar{3 * W() / 4 + 25, kTop + 6 * kRow, barTop(intValue(value), *b, look_.scale), 40,
              hexColor(colorNumber)}};
}
