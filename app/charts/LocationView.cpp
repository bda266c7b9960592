/*
 * Paints the blood-pressure zones and puts a white dot where the reading falls. The tick labels
 * are subviews, rebuilt by layoutLabels on construction and on every frame change, while axes,
 * zones and dot are painted in drawRect. The labels, the zones and the two mapping methods share
 * the same thirds and sixths of the plot, so a change to one of them must be made in the others
 * too.
 */
#include "app/charts/LocationView.h"

#include <cmath>
#include <cstdlib>

LocationView::LocationView(const ui::Rect& frame) : ui::View(frame) {
  x_array = {"0", "60", "80", "90", "300"};
  y_array = {"300", "140", "120", "90", "0"};
  // Needed here because a base constructor cannot reach this class's setFrame override.
  layoutLabels();
}

void LocationView::setSBP(double v) {
  SBP = v;
  setNeedsDisplay();
}

void LocationView::setDBP(double v) {
  DBP = v;
  setNeedsDisplay();
}

void LocationView::setFrame(const ui::Rect& f) {
  // The base goes first, since layoutLabels reads the new width and height.
  ui::View::setFrame(f);
  layoutLabels();
}

float LocationView::tick(const std::vector<std::string>& ticks, size_t i) const {
  return i < ticks.size() ? std::strtof(ticks[i].c_str(), nullptr) : 0.0f;
}

// The ticks 0, 60, 80, 90 and 300 stand at 0, 1/3, 2/3, 5/6 and 1 of the plot width. With a plot
// width of 300, 70 gives 30 + 100 + 10 / 20 * 100 = 180. The ticks must rise, as their differences
// are divisors.
double LocationView::xOfDBP(double d) const {
  const double PW = plotWidth();
  const double t0 = tick(x_array, 0), t1 = tick(x_array, 1), t2 = tick(x_array, 2),
               t3 = tick(x_array, 3), t4 = tick(x_array, 4);
  if (d >= t0 && d <= t1) return 30 + (d - t0) / (t1 - t0) * PW / 3;
  if (d > t1 && d <= t2) return 30 + PW / 3 + (d - t1) / (t2 - t1) * PW / 3;
  if (d > t2 && d <= t3) return 30 + 2 * PW / 3 + (d - t2) / (t3 - t2) * PW / 6;
  if (d > t3 && d <= t4) return 30 + 5 * PW / 6 + (d - t3) / (t4 - t3) * PW / 6;
  return 0;
}

double LocationView::yOfSBP(double s) const {
  const double PH = plotHeight();
  // y_array runs from top to bottom, so it is read backwards to get rising ticks. With a plot
  // height of 240, 130 gives 80 - 10 / 20 * 40 = 60.
  const double t0 = tick(y_array, 4), t1 = tick(y_array, 3), t2 = tick(y_array, 2),
               t3 = tick(y_array, 1), t4 = tick(y_array, 0);
  if (s >= t0 && s <= t1) return PH - (s - t0) / (t1 - t0) * PH / 3;
  if (s > t1 && s <= t2) return 2 * PH / 3 - (s - t1) / (t2 - t1) * PH / 3;
  if (s > t2 && s <= t3) return PH / 3 - (s - t2) / (t3 - t2) * PH / 6;
  if (s > t3 && s <= t4) return PH / 6 - (s - t3) / (t4 - t3) * PH / 6;
  return 0;
}

void LocationView::layoutLabels() {
  for (auto& l : labels_) l->removeFromSuperview();
  labels_.clear();
  // Resets the ticks too, so other values put in these arrays last only until the next frame
  // change.
  x_array = {"0", "60", "80", "90", "300"};
  y_array = {"300", "140", "120", "90", "0"};
  const double w = width(), h = height(), PW = plotWidth(), PH = plotHeight();
  auto add = [&](const std::string& text, const ui::Rect& r, bool hidden) {
    auto l = std::make_shared<ui::Label>(r);
    l->setText(text);
    l->setFont(ui::Font::system(13));
    l->setTextColor(ui::Color::rgb(197, 199, 200));
    l->setTextAlignment(ui::TextAlign::Center);
    l->setBackgroundColor(ui::Color::clear());
    l->setHidden(hidden);
    addSubview(l);
    labels_.push_back(l);
  };
  const double ys[] = {0, PH / 6, PH / 3, 2 * PH / 3, PH};
  for (size_t i = 0; i < 5; ++i) add(y_array[i], {0, ys[i] - 10, 30, 20}, false);
  const double xs[] = {30, 30 + PW / 3, 30 + 2 * PW / 3, 30 + 5 * PW / 6, w};
  // The diastolic 0 is hidden because it would overlap the systolic 0 in the corner; it still
  // counts in labels_.
  for (size_t i = 0; i < 5; ++i) add(x_array[i], {xs[i] - 15, h - 20, 30, 20}, i == 0);
}

void LocationView::drawX_Y(ui::Canvas& c, ui::Point start, ui::Point stop, int64_t width,
                           const std::string& color) {
  c.setStrokeColor(ui::Color::fromHex(color));
  c.setLineWidth(static_cast<double>(width));
  // Butt caps end the line exactly at its points. The zones are lines as thick as they are wide,
  // and another cap would stretch them by half that width.
  c.setLineCap(draw::LineCap::Butt);
  c.strokeLine(start, stop);
}

void LocationView::drawRect(ui::Canvas& canvas, const ui::Rect&) {
  canvas.save();
  draw_Black_Ground_Line(canvas);
  canvas.restore();
}

void LocationView::draw_Black_Ground_Line(ui::Canvas& c) {
  const double w = width(), h = height(), PW = plotWidth(), PH = plotHeight();
  drawX_Y(c, {28, 0}, {28, h - 18}, 1, "c5c7c8");
  drawX_Y(c, {28, h - 18}, {w, h - 18}, 1, "c5c7c8");
  struct Zone {
    const char* color;
    double width;
    double top;
  };
  const Zone zones[] = {{"ff833c", PW, 0},
                        {"e6c72f", 5 * PW / 6, PH / 6},
                        {"48a729", 2 * PW / 3, PH / 3},
                        {"1de2a8", PW / 3, 2 * PH / 3}};
  // Painted from the largest zone to the smallest, each over the one before; in the reverse order
  // the first colour would cover the rest.
  for (const auto& z : zones) {
    if (z.width < 1) continue;  // nothing to paint in a view narrower than the axis
    const double m = 30 + z.width / 2;
    drawX_Y(c, {m, PH}, {m, z.top}, static_cast<int64_t>(std::trunc(z.width)), z.color);
  }
  // No reading (0/0) has no place on the plot.
  if (SBP <= 0 && DBP <= 0) return;
  const double x = xOfDBP(DBP), y = yOfSBP(SBP);
  c.setFillColor(ui::Color::white());
  c.fillEllipse({x - 6, y - 6, 12, 12});
}
