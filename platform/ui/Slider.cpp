/*
 * Draws and drives a slider, a switch, a progress bar and a busy wheel. The setters only store a
 * value, bounded where it is a number, while slideTo and the taps go on to send ValueChanged, so
 * code that sets a value gets no event back. Drawing works out its positions afresh from the
 * stored state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

void Slider::setValue(double v, bool) {
  // std::clamp needs a low bound no higher than the high one, so a maximum below the minimum
  // counts as equal to it: with 5 and 2, value_ becomes 5.
  value_ = std::clamp(v, minimumValue, std::max(minimumValue, maximumValue));
}

void Slider::slideTo(double v) {
  if (!isEnabled()) return;
  setValue(v);
  sendActionsForControlEvents(ValueChanged);
}

void Slider::performTap(Point p) {
  // Keeps the division below from running on a zero width.
  if (width() <= 0) return;
  // With a width of 200 and a range of 0 to 10, a tap at x 50 gives 2.5.
  slideTo(minimumValue + (maximumValue - minimumValue) * std::clamp(p.x / width(), 0.0, 1.0));
}

void Slider::drawRect(Canvas& c, const Rect& r) {
  double span = maximumValue - minimumValue;
  // An empty range puts the thumb at the left end instead of dividing by zero.
  double f = span > 0 ? (value_ - minimumValue) / span : 0;
  // The thumb's centre stays 14 inside each end, so the round thumb, 28 across, fits: at width 228
  // and f 0.5 it lies 114 from the left.
  double x = r.x + 14 + (r.width - 28) * f;
  c.setFillColor(maximumTrackTintColor);
  c.fillRect({r.x + 2, r.midY() - 1, r.width - 4, 2});
  c.setFillColor(minimumTrackTintColor);
  c.fillRect({r.x + 2, r.midY() - 1, x - r.x - 2, 2});
  if (!thumbImage.isNull()) {
    Size s = thumbImage.size();
    if (s.width <= 0 || s.height <= 0) s = {28, 28};
    c.drawImage(thumbImage, {x - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
    return;
  }
  c.setFillColor(thumbTintColor);
  c.setStrokeColor(Color::rgb(200, 200, 200));
  c.setLineWidth(0.5);
  c.beginPath();
  c.addEllipse({x - 14, r.midY() - 14, 28, 28});
  c.fillAndStrokePath();
}

std::string Slider::dumpText() const {
  char buf[64];
  // Two decimals at most: 0.756 prints as 0.76.
  std::snprintf(buf, sizeof buf, "<slider %g>", std::round(value_ * 100) / 100);
  return buf;
}

// Only the frame's position is used; the size is fixed.
Switch::Switch(const Rect& frame) : Control(Rect(frame.x, frame.y, 51, 31)) {}

void Switch::setOn(bool on, bool) {
  on_ = on;
}

void Switch::performTap(Point) {
  if (!isEnabled()) return;
  on_ = !on_;
  sendActionsForControlEvents(ValueChanged);
}

void Switch::drawRect(Canvas& c, const Rect& r) {
  c.setFillColor(on_ ? onTintColor : Color::rgb(229, 229, 234));
  c.beginPath();
  c.addRoundedRect(r, r.height / 2);
  c.fillPath();
  c.setFillColor(Color::white());
  double d = r.height - 4;
  // The knob leaves a gap of 2 all round: at height 31 it is 27 across.
  c.fillEllipse({on_ ? r.maxX() - d - 2 : r.x + 2, r.y + 2, d, d});
}

void ProgressView::setProgress(double p, bool) {
  progress_ = std::clamp(p, 0.0, 1.0);
}

void ProgressView::drawRect(Canvas& c, const Rect& r) {
  c.setFillColor(trackTintColor);
  c.fillRect(r);
  c.setFillColor(progressTintColor);
  c.fillRect({r.x, r.y, r.width * progress_, r.height});
}

std::string ProgressView::dumpText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "<progress %d%%>", static_cast<int>(std::lround(progress_ * 100)));
  return buf;
}

void ActivityIndicatorView::drawRect(Canvas& c, const Rect& r) {
  if (!animating_ && hidesWhenStopped) return;
  c.setStrokeColor(color);
  c.setLineWidth(2.5);
  c.setLineCap(draw::LineCap::Round);
  double rad = std::min(r.width, r.height) / 2 - 3;
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // Opacity climbs from 0.25 on the first spoke to 1 on the twelfth.
    c.setAlpha(0.25 + 0.75 * i / 11.0);
    c.strokeLine({r.midX() + std::cos(a) * rad * 0.5, r.midY() + std::sin(a) * rad * 0.5},
                 {r.midX() + std::cos(a) * rad, r.midY() + std::sin(a) * rad});
  }
}

}  // namespace ui
