#include "app/measurement/ECGOriginalView.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

std::shared_ptr<ECGOriginalView> ECGOriginalView::make(const ui::Rect& frame) {
  return std::make_shared<ECGOriginalView>(frame);
}

ECGOriginalView::ECGOriginalView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white());
}

void ECGOriginalView::setCunrrentPoint(std::vector<std::string> points) {
  cunrrentPoint_ = std::move(points);
  setNeedsDisplay();
}

void ECGOriginalView::insertNewest(std::vector<std::string>& points, int64_t value,
                                   std::size_t cap) {
  points.insert(points.begin(), std::to_string(value));
  if (points.size() > cap) points.pop_back();
}

int64_t ECGOriginalView::integerValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate toward the sign so that the most negative value fits; saturate on overflow.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int d = text[i] - '0';
    if (negative) {
      if (v < (kMin + d) / 10) return kMin;
      v = v * 10 - d;
    } else {
      if (v > (kMax - d) / 10) return kMax;
      v = v * 10 + d;
    }
  }
  return v;
}

void ECGOriginalView::drawRect(ui::Canvas& canvas, const ui::Rect& rect) {
  (void)rect;
  canvas.save();
  drawCurve(canvas);
  canvas.restore();
  canvas.save();
  drawGrid(canvas);
  canvas.restore();
}

void ECGOriginalView::drawCurve(ui::Canvas& canvas) {
  const std::size_t n = cunrrentPoint_.size();
  // An empty list, a single point or no width to spread the points over: nothing to trace.
  if (n < 2 || count <= 0) return;
  canvas.setLineWidth(kTraceWidth);
  canvas.setStrokeColor(ui::Color::black());
  const double spacing = ui::Screen::width() / static_cast<double>(count);
  const double h = height();
  ys_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    ys_[i] = h - static_cast<double>(integerValue(cunrrentPoint_[i])) / kFullScale * h;
  // Every segment is stroked on its own.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    canvas.strokeLine({spacing * static_cast<double>(i), ys_[i]},
                      {spacing * static_cast<double>(i + 1), ys_[i + 1]});
  }
}

void ECGOriginalView::drawGrid(ui::Canvas& canvas) {
  const double w = width();
  const double h = height();
  canvas.setStrokeColor(ui::Color::rgb(227, 18, 61));
  canvas.setLineWidth(1);
  canvas.setLineWidth(kGridWidth);
  // Coarse lines every 30 pt, then fine lines every 6 pt; the coarse ones are stroked in both
  // passes and so come out darker.
  for (int step : {kMajorStep, kMinorStep}) {
    if (w >= 1) {
      for (double x = 1; x <= w; x = std::trunc(x + step)) canvas.strokeLine({x, 1}, {x, h});
    }
    if (h >= 1) {
      for (double y = 1; y <= h; y = std::trunc(y + step)) canvas.strokeLine({1, y}, {w, y});
    }
  }
}
