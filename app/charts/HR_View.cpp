#include "app/charts/HR_View.h"

#include <algorithm>

HR_View::HR_View(const ui::Rect& frame) : ReportChartView(frame) {
  measure();
}

void HR_View::measure() {
  view_height = height() - xValue_height;
}

base::Value HR_View::rows() const {
  if (!dataSource.is_object()) return nullptr;
  auto it = dataSource.find("info");
  return it != dataSource.end() ? *it : base::Value();
}

ui::Rect HR_View::axisLabelFrame(int64_t bucket) const {
  return {slotCenter(bucket) - 22, view_height, 44, 20};
}

void HR_View::addScaleLabels() {
  measure();
  static const char* const kScale[] = {"200", "150", "100", "50", "0"};
  double x0 = number == 7 ? 15 : 0;
  for (int i = 0; i < 5; ++i) {
    // Centred at the height of its rate.
    double y = yOf(200 - 50 * i) - kXValueHeight / 2;
    // Left of the first grid line: 10-point figures from the edge, which 12-point ones centred
    // in the frame would run across.
    auto l = add_abscissa(kScale[i], {x0 + 1, y, 29, 21});
    l->setFont(ui::Font::system(10));
    l->setTextAlignment(ui::TextAlign::Left);
  }
}

void HR_View::draw_Black_Ground_Line(ui::Canvas& c) {
  measure();
  c.save();
  c.setStrokeColor(colorFromHex("c5c7c8"));
  c.setLineWidth(1);
  for (int64_t i = 0; i < number; ++i) {
    double x = slotCenter(i);
    c.strokeLine({x, 0}, {x, view_height});
  }
  c.restore();
}

void HR_View::draw_Data(ui::Canvas& c) {
  measure();
  if (number <= 0 || mu_arr.size() != static_cast<size_t>(number)) return;
  ui::Color blue = colorFromHex("1c509b");
  // Only the buckets with a rate have a point; the line joins them and nothing else.
  std::vector<ui::Point> points;
  points.reserve(mu_arr.size());
  for (int64_t i = 0; i < number; ++i) {
    const int64_t rate = intValue(mu_arr[static_cast<size_t>(i)]);
    if (rate > 0) points.push_back({slotCenter(i), yOf(static_cast<double>(rate))});
  }
  if (points.empty()) return;
  c.save();
  c.setStrokeColor(blue);
  c.setLineWidth(1);
  c.beginPath();
  c.addLines(points);
  c.strokePath();
  c.setFillColor(ui::Color::white());
  for (const auto& p : points) {
    ui::Rect dot{p.x - 3, p.y - 3, 6, 6};
    c.fillEllipse(dot);
    c.strokeEllipse(dot);
  }
  c.restore();
}

ui::Rect HR_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  double y = yOf(static_cast<double>(intValue(text)));
  return {slotCenter(bucket) - 15, std::max(y, 0.0) - 15, 30, 10};
}
