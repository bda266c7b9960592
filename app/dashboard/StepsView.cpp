/*
 * Draws a day's step counts as bars over a rounded scale and shows a slot's count when it is
 * tapped. Building fills one text per slot from the records and derives the scale from the largest
 * count. The bars, the scale labels and the tap handling all read those stored results, so the
 * slots have to be filled before any of them is used.
 */
#include "app/dashboard/StepsView.h"

#include <algorithm>
#include <cstdio>

// Rounds up to a multiple of a power of ten: 2345 moves the unit from 100 to 1000 and gives 3000,
// while exactly 1000 keeps unit 100 and stays 1000.
int64_t StepsView::scaleTop(int64_t largest) {
  if (largest <= 0) return 0;
  if (largest <= 100) return 100;
  if (largest > 10000000) return 100000000;
  int64_t unit = 100;
  while (largest > unit * 10) unit *= 10;
  return (largest + unit - 1) / unit * unit;
}

// A top from scaleTop is a multiple of 100, so the fifths are exact: 3000 gives 0, 600, 1200,
// 1800, 2400, 3000.
std::vector<std::string> StepsView::getYArray(int64_t top) {
  std::vector<std::string> out;
  for (int64_t k = 0; k <= 5; ++k) out.push_back(std::to_string(k * (top / 5)));
  return out;
}

// Reads the two digits after the date and its separator, so "07:15:00" there gives 7. Non-digits
// and hours above 23 give no slot.
std::optional<int> StepsView::hourOf(const std::string& measuredate) {
  if (measuredate.size() < 13) return std::nullopt;
  const char a = measuredate[11], b = measuredate[12];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  int h = (a - '0') * 10 + (b - '0');
  if (h > 23) return std::nullopt;
  return h;
}

double StepsView::slotX(int64_t i) const {
  double p = (W() - 45) / static_cast<double>(number);
  return 30 + p * static_cast<double>(i) + p / 2;
}

void StepsView::fillSlots() {
  // The clamp bounds the allocation, and a negative number leaves no slots at all.
  mu_arr.assign(static_cast<size_t>(std::clamp<int64_t>(number, 0, 1000)), "0");
  if (number == 24) {
    for (const auto& r : dataSource) {
      if (!r) continue;
      // A later record of the same hour replaces the earlier one; counts are not added up.
      if (auto h = hourOf(r->measuredate)) mu_arr[static_cast<size_t>(*h)] = r->measureData;
    }
  }
  maxStep = 0;
  for (const auto& t : mu_arr) maxStep = std::max(maxStep, intValue(t));
  y_array = getYArray(scaleTop(maxStep));
  // From here on maxStep holds the scale's top, no longer the largest count.
  maxStep = scaleTop(maxStep);
}

double StepsView::barTopOf(int64_t i) const {
  const double base = height() - 30;
  float top = y_array.empty() ? 0 : floatValue(y_array.back());
  // An empty scale or an index outside the slots gives a bar of no height, which also avoids
  // dividing by zero.
  if (top <= 0 || i < 0 || i >= static_cast<int64_t>(mu_arr.size())) return base;
  double v = std::max(0.0f, floatValue(mu_arr[static_cast<size_t>(i)]));
  return base - v / top * chartHeight();
}

void StepsView::add_abscissa(const std::string& text, const ui::Rect& rect) {
  createLabel(rect, green(), ui::Font::system(10), text);
}

void StepsView::build() {
  // Must come first: the labels below index all six texts of y_array.
  fillSlots();
  const double h = height();
  if (number == 24) {
    for (int slot : {0, 12, 23}) {
      char t[16];
      std::snprintf(t, sizeof t, "%.2d:00", slot);
      add_abscissa(t, {slotX(slot) - 22, h - 30, 44, 20});
    }
  }
  scaleLabels_.clear();
  for (int f = 0; f <= 5; ++f) {
    // Texts run upwards from 0 but labels are placed from the top down, hence 5 - f.
    auto l = createLabel({0, f * chartHeight() / 5, 40, 20}, green(), ui::Font::system(10),
                         y_array[static_cast<size_t>(5 - f)]);
    l->setTextAlignment(f == 5 ? ui::TextAlign::Center : ui::TextAlign::Left);
    scaleLabels_.push_back(l);
  }
}

std::vector<GaugeView::Bar> StepsView::bars() const {
  std::vector<Bar> out;
  const double base = height() - 30;
  // A one-point mark under every slot, then the bars.
  for (int64_t i = 0; i < static_cast<int64_t>(mu_arr.size()); ++i)
    out.push_back({slotX(i), base + 1, base, 5, green()});
  for (int64_t i = 0; i < static_cast<int64_t>(mu_arr.size()); ++i)
    out.push_back({slotX(i), base, barTopOf(i), 5, green()});
  return out;
}

void StepsView::touchesBegan(ui::Point p) {
  if (mu_arr.empty()) return;
  // Slightly wider than the slot pitch, which uses W() - 45, so neighbouring zones overlap; the
  // loop returns at the first match, giving the lower slot the tap.
  const double z = (W() - 20) / static_cast<double>(number);
  for (int64_t i = 0; i < static_cast<int64_t>(mu_arr.size()); ++i) {
    double x = slotX(i);
    if (x - z / 2 < p.x && p.x < x + z / 2) {
      if (label) label->removeFromSuperview();
      label = std::make_shared<ui::Label>(ui::Rect{x - 25, barTopOf(i) - 10, 50, 10});
      label->setText(mu_arr[static_cast<size_t>(i)]);
      label->setFont(ui::Font::system(10));
      label->setTextAlignment(ui::TextAlign::Center);
      label->setTextColor(green());
      addSubview(label);
      return;
    }
  }
}
