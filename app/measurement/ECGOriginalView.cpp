#include "app/measurement/ECGOriginalView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ECGOriginalView> ECGOriginalView::make(const ui::Rect& frame) {
  return std::make_shared<ECGOriginalView>(frame);
}

ECGOriginalView::ECGOriginalView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white());
}

void ECGOriginalView::setCunrrentPoint(const std::vector<int64_t>& points) {
  cunrrentPoint_ = points;  // reuses the kept list's storage
  setNeedsDisplay();
}

void ECGOriginalView::insertNewest(std::vector<int64_t>& points, int64_t value, std::size_t cap) {
  points.insert(points.begin(), value);
  // One out for one in; a list left longer by the other stream's cap is cut back as well.
  if (points.size() > cap) points.resize(cap);
}

void ECGOriginalView::drawRect(ui::Canvas& canvas, const ui::Rect& rect) {
  (void)rect;
  canvas.save();
  drawCurve(canvas);
  canvas.restore();
  // The grid is the same every frame: it is drawn once and painted from then on.
  canvas.paintCached(gridLayer_, {width(), height()}, [this](ui::Canvas& c) {
    c.save();
    drawGrid(c);
    c.restore();
  });
}

void ECGOriginalView::drawCurve(ui::Canvas& canvas) {
  const std::size_t n = cunrrentPoint_.size();
  // An empty list, a single point or no width to spread the points over: nothing to trace.
  if (n < 2 || count <= 0) return;
  canvas.setLineWidth(kTraceWidth);
  canvas.setStrokeColor(ui::Color::black());
  const double spacing = ui::Screen::width() / static_cast<double>(count);
  const double h = height();
  auto y = [&](std::size_t i) {
    return h - static_cast<double>(cunrrentPoint_[i]) / kFullScale * h;
  };
  // Every segment is a path of its own (its own ends, no joins with its neighbours), stroked in
  // runs of kSegmentsPerStroke: a stroke per segment costs more in set-up than in drawing, and
  // one stroke for the whole trace makes the rasterizer sweep the whole width on every row.
  for (std::size_t first = 0; first + 1 < n; first += kSegmentsPerStroke) {
    const std::size_t end = std::min(n - 1, first + kSegmentsPerStroke);
    canvas.beginPath();
    for (std::size_t i = first; i < end; ++i) {
      canvas.moveTo(spacing * static_cast<double>(i), y(i));
      canvas.lineTo(spacing * static_cast<double>(i + 1), y(i + 1));
    }
    canvas.strokePath();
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
