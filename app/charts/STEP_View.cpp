/*
 * Draws steps as one bar per bucket on a scale fitted to the largest bucket. addScaleLabels runs
 * computeScale, which derives maxStep, y_array and top_ from mu_arr, so the buckets must be filled
 * before it is called. Bars and touch labels both take their heights from barHeight and so stay in
 * step with that scale.
 */
#include "app/charts/STEP_View.h"

#include <algorithm>
#include <cstdio>

STEP_View::STEP_View(const ui::Rect& frame) : ReportChartView(frame) {
  setBackgroundColor(ui::Color::rgb(236, 236, 237));
  y_array.assign(6, "0");
}

int64_t STEP_View::scaleTop(int64_t largest) {
  if (largest <= 0) return 0;
  if (largest <= 100) return 100;
  if (largest > 10'000'000) return 100'000'000;
  // The unit stays a tenth of the limit. For 2,340 the loop stops at limit 10,000 with unit 1,000,
  // and rounding up gives 3,000.
  int64_t unit = 100;
  for (int64_t limit = 1000; limit <= 10'000'000; limit *= 10, unit *= 10)
    if (largest <= limit) break;
  return (largest + unit - 1) / unit * unit;
}

std::vector<std::string> STEP_View::getYArray(int64_t top) {
  std::vector<std::string> out;
  for (int64_t k = 0; k <= 5; ++k) out.push_back(std::to_string(k * (top / 5)));
  return out;
}

void STEP_View::computeScale() {
  maxStep = 0;
  for (const auto& t : mu_arr) maxStep = std::max(maxStep, intValue(t));
  const int64_t top = scaleTop(maxStep);
  if (top == 0) {
    y_array.assign(6, "0");
    top_ = 0;
    return;
  }
  // The scale top replaces the largest value from 101 up to ten million.
  if (maxStep > 100 && maxStep <= 10'000'000) maxStep = top;
  y_array = getYArray(top);
  // Taken from the last scale text, so the bars are measured against the top that is printed.
  top_ = floatValue(y_array.back());
}

double STEP_View::barHeight(double v) const {
  // An empty scale (no steps at all) has no bars rather than a division by zero.
  if (top_ <= 0) return 0;
  return static_cast<double>(static_cast<float>(v) / static_cast<float>(top_)) * (height() - 40);
}

void STEP_View::addScaleLabels() {
  computeScale();
  const double h = height();
  // A period without steps has no scale to read: only the baseline's 0, not six of them.
  for (int k = top_ > 0 ? 0 : 5; k <= 5; ++k) {
    // Row k = 0 is the top of the scale, hence the reversed index. The last row is centred on the
    // baseline at h - 30.
    auto l = add_abscissa(y_array[static_cast<size_t>(5 - k)], {0, k * (h - 40) / 5, 40, 20});
    l->setFont(ui::Font::system(10));
    l->setTextAlignment(k == 5 ? ui::TextAlign::Center : ui::TextAlign::Left);
  }
}

void STEP_View::drawRect(ui::Canvas& canvas, const ui::Rect& rect) {
  setBackgroundColor(ui::Color::rgb(236, 236, 237));
  ReportChartView::drawRect(canvas, rect);
}

void STEP_View::draw_Black_Ground_Line(ui::Canvas& c) {
  const double h = height();
  c.save();
  c.setStrokeColor(colorFromHex("37a962"));
  c.setLineWidth(5);
  for (int64_t i = 0; i < number; ++i) {
    const double x = slotCenter(i);
    c.strokeLine({x, h - 29}, {x, h - 30});
  }
  c.restore();
}

void STEP_View::draw_Data(ui::Canvas& c) {
  const double h = height();
  // mu_arr can be set from outside; a size other than the bucket count draws no bars, as the loop
  // indexes it by bucket.
  if (number <= 0 || mu_arr.size() != static_cast<size_t>(number)) return;
  c.save();
  c.setStrokeColor(colorFromHex("37a962"));
  c.setLineWidth(5);
  for (int64_t i = 0; i < number; ++i) {
    const double len = barHeight(floatValue(mu_arr[static_cast<size_t>(i)]));
    if (len == 0) continue;
    const double x = slotCenter(i);
    c.strokeLine({x, h - 30}, {x, h - 30 - len});
  }
  c.restore();
}

double STEP_View::hitHalfWidth() const {
  if (number <= 0) return 0;
  // Wider than half a slot, so neighbouring zones overlap: with 7 buckets on 320 points it is 21.4
  // against 19.6.
  return (ui::Screen::width() - 20) / (2.0 * static_cast<double>(number));
}

ui::Rect STEP_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  const double h = height();
  // The 10-point label ends where the bar begins; a full bar puts it at 0.
  const double y = (h - 40) - barHeight(floatValue(text));
  return {slotCenter(bucket) - 25, std::max(y, 0.0), 50, 10};
}
