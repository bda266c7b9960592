#include "app/charts/BR_View.h"

#include <algorithm>

BR_View::BR_View(const ui::Rect& frame) : ReportChartView(frame) {}

double BR_View::barTop(int64_t rate) const {
  const double h = height();
  return (h - 30) - static_cast<double>(rate) * (h - 45) / 75;
}

void BR_View::addScaleLabels() {
  static const char* const kScale[] = {"75", "60", "45", "30", "15", "0"};
  // In 10-point type: 12-point figures are wider than the 15 points left of the axis. Each
  // figure is centred at the height of its rate on the bars' scale.
  for (int i = 0; i < 6; ++i)
    add_abscissa(kScale[i], {axisX() - 18, barTop(75 - 15 * i) - 5, 20, 10})
        ->setFont(ui::Font::system(10));
}

void BR_View::draw_Black_Ground_Line(ui::Canvas& c) {
  const double h = height();
  c.save();
  c.setStrokeColor(ui::Color::white(0.5, 1));
  c.setLineWidth(0.8);
  c.strokeLine({axisX(), 10}, {axisX(), h - 30});
  c.setStrokeColor(colorFromHex("e3116f"));
  c.setLineWidth(5);
  for (int64_t i = 0; i < number; ++i) {
    const double x = slotCenter(i);
    c.strokeLine({x, h - 29}, {x, h - 30});
  }
  c.restore();
}

void BR_View::draw_Data(ui::Canvas& c) {
  const double h = height();
  if (number <= 0 || mu_arr.size() != static_cast<size_t>(number)) return;
  c.save();
  c.setStrokeColor(colorFromHex("e3116f"));
  c.setLineWidth(5);
  for (int64_t i = 0; i < number; ++i) {
    const int64_t v = intValue(mu_arr[static_cast<size_t>(i)]);
    if (v == 0) continue;
    const double x = slotCenter(i);
    c.strokeLine({x, h - 30}, {x, barTop(v)});
  }
  c.restore();
}

ui::Rect BR_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  // On the bars' scale: the label's bottom 5 points above the top of the bar.
  return {slotCenter(bucket) - 15, std::max(barTop(intValue(text)), 0.0) - 15, 30, 10};
}
