/*
 * Splits a "125/85" text into two numbers, grades each into one of four classes and draws both
 * against one eight-step scale. The child views are made in build(), with the class columns on the
 * left, while bars() works out the bars anew from the current value. Both start from parts(), so a
 * text without a slash leaves the scale standing with no highlight and no bar.
 */
#include "app/dashboard/BPView.h"

#include "platform/text/Localization.h"

std::optional<BPView::Parts> BPView::parts(const std::string& value) {
  size_t slash = value.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string rest = value.substr(slash + 1);
  // Cuts at a second slash, so "125/85/70" reads as 125 and 85; without one, find gives npos and
  // the whole rest stays.
  rest = rest.substr(0, rest.find('/'));
  return Parts{partValue(value.substr(0, slash)), partValue(rest)};
}

// Keeps an absent number apart from a real 0, which intValue alone would give for both.
std::optional<int64_t> BPView::partValue(const std::string& text) {
  if (!hasNumber(text)) return std::nullopt;
  return intValue(text);
}

std::optional<int> BPView::systolicClass(int64_t s) {
  // 300 itself still has a class, in step with barTop, which accepts the scale's top value.
  if (s > 300) return std::nullopt;
  if (s >= 140) return 0;
  if (s >= 120) return 1;
  if (s >= 90) return 2;
  return 3;
}

std::optional<int> BPView::diastolicClass(int64_t d) {
  if (d > 300) return std::nullopt;
  if (d >= 90) return 0;
  if (d >= 80) return 1;
  if (d >= 60) return 2;
  return 3;
}

std::optional<double> BPView::barTop(int64_t part) {
  // The intervals below exclude their upper end, so the topmost value needs its own case.
  if (part == kScale[0]) return kTop;
  for (int i = 0; i < 7; ++i) {
    if (kScale[i + 1] <= part && part < kScale[i]) {
      double hi = kScale[i], lo = kScale[i + 1];
      // Steps are 40 points high whatever range they cover, so the position is interpolated within
      // the step: 125 lies in 120 to 140 (i = 2) and gives 44 + 80 + 40 * 15 / 20 = 154.
      return kTop + 40.0 * i + 40.0 * (hi - static_cast<double>(part)) / (hi - lo);
    }
  }
  return std::nullopt;
}

void BPView::build() {
  const double w = W();
  auto p = parts(value);
  std::optional<int> sys = p && p->systolic ? systolicClass(*p->systolic) : std::nullopt;
  std::optional<int> dia = p && p->diastolic ? diastolicClass(*p->diastolic) : std::nullopt;
  static const char* keys[4] = {"groud_very_hight", "groud_hight", "groud_normal", "groud_low"};
  struct Span {
    double y, h;
  };
  // Spans follow the scale rows, starting half a point below a rule: systolic 140 is row 2, y 124,
  // so its "high" label starts at 124.5. A changed scale or class limit needs new spans here.
  static const Span sysSpans[4] = {{44.5, 79.5}, {124.5, 39.5}, {164.5, 39.5}, {204.5, 119.5}};
  static const Span diaSpans[4] = {{44.5, 159.5}, {204.5, 39.5}, {244.5, 39.5}, {284.5, 39.5}};
  const ui::Font f15 = ui::Font::system(15);
  for (int c = 0; c < 4; ++c) {
    // An empty optional equals no class number, so a missing part highlights nothing.
    bool on = sys == c;
    createLabel({30, sysSpans[c].y, w / 4, sysSpans[c].h}, on ? ALLColor : grey(), f15,
                text::localized(keys[c]), on ? ui::Color::rgb(241, 212, 236) : ui::Color::white());
    on = dia == c;
    createLabel({w / 4 + 30, diaSpans[c].y, w / 4, diaSpans[c].h},
                on ? ui::Color::rgb(28, 80, 152) : grey(), f15, text::localized(keys[c]),
                on ? ui::Color::rgb(214, 223, 236) : ui::Color::white());
  }
  // Rules are drawn only at the rows that limit a class of that column, such as 140, 120 and 90
  // for systolic.
  for (int k : {0, 2, 3, 4, 7}) create_line_view({30, kTop + 40.0 * k, w / 4, 0.5}, grey());
  for (int k : {0, 4, 5, 6, 7}) create_line_view({w / 4 + 30, kTop + 40.0 * k, w / 4, 0.5}, grey());
  for (int k = 0; k < 8; ++k) {
    const std::string t = std::to_string(kScale[k]);
    arr.push_back(t);
    const double y = kTop + 40.0 * k;
    createLabel({10, y - 10, 20, 20}, grey(), ui::Font::system(10), t, ui::Color::white());
    createLabel({w / 2 + 40, y - 10, 20, 20}, grey(), ui::Font::system(10), t, ui::Color::white());
  }
  for (double x : {30.0, w / 4 + 30, w / 2 + 60}) create_line_view({x, kTop, 0.5, 280}, grey());
}

std::vector<GaugeView::Bar> BPView::bars() const {
  std::vector<Bar> out;
  auto p = parts(value);
  if (!p) return out;
  const double w = W();
  // The bars stand at a quarter and at two thirds of the right-hand panel; each is left out by
  // itself when its part is absent or off the scale.
  if (auto top = p->systolic ? barTop(*p->systolic) : std::nullopt)
    out.push_back({w / 2 + 60 + (w / 2 - 70) / 4, kBase, *top, 40, hexColor(colorNumber)});
  if (auto top = p->diastolic ? barTop(*p->diastolic) : std::nullopt)
    out.push_back({w / 2 + 60 + (w / 2 - 70) / 1.5, kBase, *top, 40, hexColor(kDiastolicBar)});
  return out;
}
