/*
 * Turns a night's length and its deep sleep into highlighted table cells and two bars. The length
 * text is parsed to minutes, and both figures are then matched against falling lower bounds to
 * pick a row. The table and the bars each work from the same two properties and check for a night
 * first, so they agree on when nothing is shown.
 */
#include "app/dashboard/SleepView.h"

#include "platform/text/Localization.h"

// Text after a second colon is ignored: "7:30:15" gives 60 * 7 + 30 = 450.
std::optional<int64_t> SleepView::minutes(const std::string& value) {
  size_t colon = value.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string rest = value.substr(colon + 1);
  rest = rest.substr(0, rest.find(':'));
  int64_t h = intValue(value.substr(0, colon));
  int64_t m = intValue(rest);
  // Saturating, so that absurd texts cannot overflow.
  const int64_t cap = int64_t{1} << 40;
  // With both parts held within 2^40, the result stays within 61 * 2^40, well inside 64 bits.
  h = std::max(-cap, std::min(h, cap));
  m = std::max(-cap, std::min(m, cap));
  return 60 * h + m;
}

namespace {
// The bounds must fall from first to last, since the first one reached wins. A negative value
// reaches none and has no class.
std::optional<int> classOf(int64_t v, const int (&bounds)[4]) {
  for (int i = 0; i < 4; ++i)
    if (bounds[i] <= v) return i;
  return std::nullopt;
}
}  // namespace

// 450 minutes miss 540 but reach 420, which is row 1.
std::optional<int> SleepView::durationClass(int64_t m) {
  static const int bounds[4] = {540, 420, 240, 0};
  return classOf(m, bounds);
}

std::optional<int> SleepView::deepClass(int64_t m) {
  static const int bounds[4] = {180, 120, 60, 0};
  return classOf(m, bounds);
}

// 450 of 720 gives 240 - 150 = 90. Zero or less leaves a one-point stub at 239, and a value above
// the maximum stops at 0.
double SleepView::barTop(int64_t value, int64_t maximum) {
  if (value <= 0) return kBase - 1;
  float ratio = static_cast<float>(value) / static_cast<float>(maximum);
  double top = kBase - kBase * static_cast<double>(ratio);
  return top < 0 ? 0 : top;
}

void SleepView::build() {
  const double w = W();
  const bool night = hasNight();
  auto total = night ? minutes(value) : std::nullopt;
  std::optional<int> dur = total ? durationClass(*total) : std::nullopt;
  std::optional<int> deep = night && deepTime ? deepClass(*deepTime) : std::nullopt;
  static const char* durKeys[5] = {"sleep_to_much", "sleep_normal", "sleep_lack_of_sleep",
                                   "sleep_low", "seg_sleep_duration"};
  static const char* deepKeys[5] = {"sleep_excellent", "sleep_good", "sleep_sufficient",
                                    "sleep_not_sufficent", "sleep_quality"};
  const ui::Font f13 = ui::Font::system(13);
  // Row 4 holds the column captions; classes run from 0 to 3, so it is never highlighted. An empty
  // class equals no row.
  for (int j = 0; j < 5; ++j) {
    createLabel({0, 60.0 * j, w / 3, 60}, dur == j ? sleepBlue() : darkGrey(), f13,
                text::localized(durKeys[j]), ui::Color::clear());
    createLabel({w / 3, 60.0 * j, w / 3, 60}, deep == j ? sleepTeal() : darkGrey(), f13,
                text::localized(deepKeys[j]), ui::Color::clear());
  }
  for (int j = 0; j < 5; ++j) {
    const double y = 60.0 * j;
    create_line_view({5, y, w / 3, 0.5}, grey());
    create_line_view({w / 3, y, w / 3, 0.5}, grey());
    create_line_view({2 * w / 3 + 8, y, w / 3 - 16, 0.5}, grey());
  }
  for (double x : {5.0, w / 3, 2 * w / 3}) create_line_view({x, 0, 0.5, 240}, grey());
}

std::vector<GaugeView::Bar> SleepView::bars() const {
  const double w = W();
  std::vector<Bar> out;
  if (!hasNight()) return out;
  // The two bars stand a quarter and three quarters of the way across the last third of the width.
  if (auto total = minutes(value))
    out.push_back({3 * w / 4, kBase, barTop(*total, 720), 30, sleepBlue()});
  if (deepTime) out.push_back({11 * w / 12, kBase, barTop(*deepTime, 240), 30, sleepTeal()});
  return out;
}
