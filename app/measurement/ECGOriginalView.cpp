#include "app/measurement/ECGOriginalView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ECGOriginalView> ECGOriginalView::make(const ui::Rect& frame) {
  return std::make_shared<ECGOriginalView>(frame);
}

ECGOriginalView::ECGOriginalView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white());
}

namespace {

// Whether `now` is `before` moved on by `shift` samples: the values both hold (at least two, so
// at least one segment) are the same.
bool movedOn(const std::vector<int64_t>& before, const std::vector<int64_t>& now,
             std::size_t shift) {
  if (before.size() < 2 || now.size() < shift + 2) return false;
  const std::size_t shared = std::min(before.size(), now.size() - shift);
  return std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shared),
                    now.begin() + static_cast<std::ptrdiff_t>(shift));
}

}  // namespace

void ECGOriginalView::setCunrrentPoint(const std::vector<int64_t>& points) {
  std::size_t shift = 0;
  while (shift <= kMaxShift && !movedOn(cunrrentPoint_, points, shift)) ++shift;
  // A list that does not follow on from the last one jumps past every kept layer's reach.
  serial_ += static_cast<int64_t>(shift <= kMaxShift ? shift : points.size() + kMaxShift + 2);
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
  if (!drawKeptCurve(canvas)) drawCurve(canvas);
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
  strokeSegments(canvas, 0, n - 2);
}

void ECGOriginalView::strokeSegments(ui::Canvas& canvas, std::size_t first,
                                     std::size_t last) const {
  canvas.setLineWidth(kTraceWidth);
  canvas.setStrokeColor(ui::Color::black());
  const double spacing = ui::Screen::width() / static_cast<double>(count);
  const double h = height();
  auto at = [&](std::size_t i) {
    return ui::Point{spacing * static_cast<double>(i),
                     h - static_cast<double>(cunrrentPoint_[i]) / kFullScale * h};
  };
  for (std::size_t i = first; i <= last; ++i) canvas.strokeLine(at(i), at(i + 1));
}

bool ECGOriginalView::drawKeptCurve(ui::Canvas& canvas) {
  const std::size_t n = cunrrentPoint_.size();
  if (n < 2 || count <= 0) return true;
  // The layer holds the trace on the view's paper, painted at full strength: a faded canvas or
  // paper that shows what lies under it draws every segment.
  const double scale = canvas.alpha() == 1 && backgroundColor().a == 1 ? canvas.layerScaleX() : 0;
  if (scale <= 0) return false;
  const double step = ui::Screen::width() / static_cast<double>(count) * scale;  // pixels
  // The fewest samples the list must move by to move a whole number of pixels; one layer for
  // each remainder of the samples moved so far, so a layer is reused after that many.
  int64_t period = 0;
  for (int64_t k = 1; k <= kMaxTraceLayers && period == 0; ++k) {
    const double moved = step * static_cast<double>(k);
    if (std::abs(moved - std::round(moved)) < 1e-9) period = k;
  }
  if (period == 0) return false;
  if (traceLayers_.size() != static_cast<std::size_t>(period)) {
    traceLayers_.clear();
    traceLayers_.resize(static_cast<std::size_t>(period));
  }
  auto& slot = traceLayers_[static_cast<std::size_t>(serial_ % period)];
  if (!slot) slot = std::make_unique<TraceLayer>();
  TraceLayer& kept = *slot;
  const auto fit = canvas.fitLayer(kept.layer, size());
  if (fit == ui::Canvas::LayerFit::Unusable) return false;

  draw::ScrollingLayer& layer = kept.layer;
  const double phase = layer.phaseX();
  // How far past its end points a segment's ink reaches, in whole pixels and then some.
  const int reach = static_cast<int>(std::ceil(kTraceWidth / 2 * scale)) + 2;
  auto px = [&](std::size_t i) { return step * static_cast<double>(i) + phase; };
  // Empties the columns [x0, x1) and strokes again, in order, every segment reaching into them.
  const int margin = static_cast<int>(std::ceil(step)) + 2 * reach;
  auto redraw = [&](int x0, int x1) {
    layer.redraw(x0, x1, margin, backgroundColor(), [&](ui::Canvas& c) {
      const double first = std::floor((x0 - reach - phase) / step) - 1;
      const double last = std::ceil((x1 + reach - phase) / step);
      if (last < 0 || first > static_cast<double>(n - 2)) return;
      strokeSegments(c, first < 0 ? 0 : static_cast<std::size_t>(first),
                     std::min(n - 2, static_cast<std::size_t>(last)));
    });
  };

  // The kept list, moved on by a whole number of pixels, must match the list where they overlap.
  const int64_t shift = serial_ - kept.serial;
  std::size_t shared = 0;
  if (fit == ui::Canvas::LayerFit::Kept && kept.count == count && shift >= 0 &&
      shift % period == 0 && movedOn(kept.points, cunrrentPoint_, static_cast<std::size_t>(shift)))
    shared = std::min(kept.points.size(), n - static_cast<std::size_t>(shift));
  if (shared >= 2) {
    const auto s = static_cast<std::size_t>(shift);
    layer.scroll(static_cast<int>(std::llround(step * static_cast<double>(s))));
    // The segments that came in at the left edge, and those that came or went at the far end.
    redraw(0, static_cast<int>(std::ceil(px(s))) + reach);
    redraw(static_cast<int>(std::floor(px(s + shared - 1))) - reach, layer.pixelWidth());
  } else {
    redraw(0, layer.pixelWidth());
  }
  kept.points = cunrrentPoint_;
  kept.serial = serial_;
  kept.count = count;
  // Rows away from every point hold the paper alone, which the view has painted already.
  const auto [low, high] = std::minmax_element(cunrrentPoint_.begin(), cunrrentPoint_.end());
  const double h = height();
  const double top = h - static_cast<double>(*high) / kFullScale * h;
  const double bottom = h - static_cast<double>(*low) / kFullScale * h;
  const double spare = kTraceWidth + 2 / scale;
  canvas.paintLayer(layer, {0, top - spare, width(), bottom - top + 2 * spare});
  return true;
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
