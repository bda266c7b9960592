#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/measurement/ECGOriginalView.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Image.h"
#include "platform/ui/Types.h"

namespace {

// Pixels are read from a 2x snapshot; coordinates below are in points.
struct Picture {
  draw::Image image;
  draw::Color at(double x, double y) const {
    return image.pixel(static_cast<int>(x * ui::Screen::kScale),
                       static_cast<int>(y * ui::Screen::kScale));
  }
  // The trace is black; paper and grid are white and red.
  bool dark(double x, double y) const {
    auto c = at(x, y);
    return c.r < 0.35 && c.g < 0.35 && c.b < 0.35;
  }
  bool anyDark() const {
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) {
        auto c = image.pixel(x, y);
        if (c.r < 0.35 && c.g < 0.35 && c.b < 0.35) return true;
      }
    return false;
  }
};

Picture draw(const std::vector<int64_t>& points, int64_t count, double height = 300) {
  auto v = ECGOriginalView::make({0, 0, ui::Screen::width(), height});
  v->count = count;
  v->setCunrrentPoint(points);
  return {v->snapshot()};
}

TEST(ECGOriginalView, StartsWhiteAndEmpty) {
  auto v = ECGOriginalView::make({0, 0, 375, 200});
  EXPECT_TRUE(v->cunrrentPoint().empty());
  EXPECT_EQ(v->backgroundColor(), ui::Color::white());
  auto p = Picture{v->snapshot()};
  EXPECT_FALSE(p.anyDark());
  // Paper between the grid lines is white.
  EXPECT_EQ(p.at(4, 4), ui::Color::white());
}

TEST(ECGOriginalView, TwoPointsMakeOneSegmentFromValueToHeight) {
  // 300 and 800 on a 300-pt view: (0, 225) to (spacing, 100); count 2 spreads them over half
  // the screen width.
  auto p = draw({300, 800}, 2);
  const double spacing = ui::Screen::width() / 2;
  EXPECT_TRUE(p.dark(spacing * 0.25, 225 - 125 * 0.25));
  EXPECT_TRUE(p.dark(spacing * 0.5, 162.5));
  EXPECT_TRUE(p.dark(spacing * 0.75, 225 - 125 * 0.75));
  // Off the segment: above and below it, and right of its end (the list is shorter than
  // count, so only the left part of the width is traced).
  EXPECT_FALSE(p.dark(spacing * 0.5, 140));
  EXPECT_FALSE(p.dark(spacing * 0.5, 185));
  EXPECT_FALSE(p.dark(spacing * 1.5, 100));
  EXPECT_FALSE(p.dark(spacing * 1.5, 225));
}

TEST(ECGOriginalView, NewestPointIsAtTheLeftEdgeAndScaleSpansZeroTo1200) {
  // Point 0 at 0 (bottom edge), point 1 at 1200 (top edge), point 2 at 600 (middle).
  auto p = draw({0, 1200, 600}, 4, 240);
  const double spacing = ui::Screen::width() / 4;
  EXPECT_TRUE(p.dark(spacing * 0.5, 120));   // the rise through the middle
  EXPECT_TRUE(p.dark(spacing * 1.5, 60));    // 1200 down to 600
  EXPECT_FALSE(p.dark(spacing * 2.5, 120));  // nothing right of the last point
}

TEST(ECGOriginalView, NothingIsTracedWithoutTwoPointsOrACount) {
  EXPECT_FALSE(draw({}, 700).anyDark());
  EXPECT_FALSE(draw({500}, 700).anyDark());
  EXPECT_FALSE(draw({300, 800, 300}, 0).anyDark());
  EXPECT_TRUE(draw({300, 800, 300}, 700).anyDark());
}

TEST(ECGOriginalView, ValuesOutsideTheScaleFallOffTheView) {
  // Above 1200 the trace runs above the top edge, below 0 under the bottom edge.
  EXPECT_FALSE(draw({1300, 1300, 1300}, 3).anyDark());
  EXPECT_FALSE(draw({-100, -100, -100}, 3).anyDark());
  // A segment from above the view, (0, -300), to inside it, (187.5, 150), shows its inner part.
  auto p = draw({2400, 600}, 2);
  EXPECT_TRUE(p.dark(150, 60));
  EXPECT_FALSE(p.dark(150, 100));
}

TEST(ECGOriginalView, GridIsRedWithCoarseLinesDarkerThanFineOnes) {
  auto p = draw({}, 700, 100);
  // x = 31 is a 30-pt line (drawn in both passes), x = 37 a 6-pt line; y = 4 is between
  // the horizontal lines at 1 and 7.
  auto coarse = p.at(31, 4);
  auto fine = p.at(37, 4);
  auto paper = p.at(34, 4);
  EXPECT_EQ(paper, ui::Color::white());
  EXPECT_LT(coarse.g, fine.g);
  EXPECT_LT(fine.g, 1.0);
  // Red: green and blue fall together while red stays high.
  EXPECT_GT(coarse.r, coarse.g + 0.1);
  // Horizontal lines as well.
  EXPECT_LT(p.at(4, 31).g, p.at(4, 37).g);
}

// Raw pixels of a picture, for comparing two pictures exactly.
std::vector<uint32_t> pixelsOf(const draw::Image& image) {
  cairo_surface_t* s = image.surface();
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
  return out;
}

// How many pixels differ (every pixel when the sizes differ).
size_t differingPixels(const draw::Image& a, const draw::Image& b) {
  auto pa = pixelsOf(a), pb = pixelsOf(b);
  if (a.pixelWidth() != b.pixelWidth() || pa.size() != pb.size())
    return std::max(pa.size(), pb.size());
  size_t n = 0;
  for (size_t i = 0; i < pa.size(); ++i) n += pa[i] != pb[i];
  return n;
}

// The view as a new view given the same list draws it from nothing, at 2x with its origin at a
// fraction of a pixel, as in a scrolled screen.
draw::Image fromNothing(const ECGOriginalView& v) {
  auto fresh = ECGOriginalView::make(v.frame());
  fresh->count = v.count;
  fresh->setCunrrentPoint(v.cunrrentPoint());
  draw::ImageContext ctx(v.size(), ui::Screen::kScale);
  ctx.canvas().translate(0.25, 0.3);
  fresh->render(ctx.canvas());
  return ctx.finish();
}

// A trace with spikes, and values above and below the scale now and then.
int64_t sampleAt(int64_t i) {
  if (i % 101 == 0) return 1500;
  if (i % 89 == 0) return -200;
  return 500 + (i % 37 == 0 ? 600 : (i * 53) % 160);
}

TEST(ECGOriginalView, TraceIsEachSegmentStrokedOnItsOwn) {
  // A full list against each segment stroked on its own, on a plain canvas, under the grid
  // painted from its kept picture as the view paints it.
  std::vector<int64_t> points;
  for (int i = 0; i < 699; ++i) points.push_back(sampleAt(i));
  auto v = ECGOriginalView::make({0, 0, ui::Screen::width(), 200});
  v->count = 700;
  v->setCunrrentPoint(points);
  auto kept = v->snapshot();
  draw::ImageContext ctx(v->size(), ui::Screen::kScale);
  auto& c = ctx.canvas();
  c.setFillColor(ui::Color::white());
  c.fillRect({0, 0, v->width(), v->height()});
  c.setLineWidth(ECGOriginalView::kTraceWidth);
  c.setStrokeColor(ui::Color::black());
  const double spacing = ui::Screen::width() / 700;
  auto y = [&](size_t i) { return 200 - static_cast<double>(points[i]) / 1200 * 200; };
  for (size_t i = 0; i + 1 < points.size(); ++i)
    c.strokeLine({spacing * static_cast<double>(i), y(i)},
                 {spacing * static_cast<double>(i + 1), y(i + 1)});
  draw::CachedLayer grid;
  c.paintCached(grid, v->size(), [&](ui::Canvas& g) { v->drawGrid(g); });
  auto single = ctx.finish();
  EXPECT_EQ(differingPixels(kept, single), 0u);
}

TEST(ECGOriginalView, FrameDrawnFromKeptPixelsEqualsOneDrawnFromNothing) {
  // A screen drawing the view again and again into one canvas (cleared first), as the owners
  // feed it: the replay (5 samples a tick), the live ECG and pulse wave (one sample at a time),
  // a spacing of a quarter pixel, and a screen drawn only every few ticks.
  struct Case {
    const char* name;
    int samplesPerTick;
    int64_t count;
    int ticksPerFrame;
  };
  const Case cases[] = {{"replay", 5, 700, 1},
                        {"live ECG", 1, 700, 1},
                        {"pulse wave", 1, 800, 1},
                        {"quarter pixels", 3, 600, 1},
                        {"frames skipped", 5, 700, 3}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto v = ECGOriginalView::make({0, 0, ui::Screen::width(), 240});
    v->count = tc.count;
    std::vector<int64_t> points;
    int64_t sample = 0;
    // Short of the cap, so the first frames also add segments at the far end.
    for (int64_t i = 0; i < tc.count - 12; ++i)
      ECGOriginalView::insertNewest(points, sampleAt(sample++), static_cast<size_t>(tc.count - 1));
    auto screen = std::make_unique<draw::ImageContext>(v->size(), ui::Screen::kScale);
    screen->canvas().translate(0.25, 0.3);
    auto frame = [&] {
      for (int t = 0; t < tc.ticksPerFrame; ++t) {
        for (int k = 0; k < tc.samplesPerTick; ++k)
          ECGOriginalView::insertNewest(points, sampleAt(sample++),
                                        static_cast<size_t>(tc.count - 1));
        v->setCunrrentPoint(points);
      }
      screen->canvas().clearRect({-1, -1, v->width() + 2, v->height() + 2});
      v->render(screen->canvas());
      return screen->image();
    };
    auto check = [&](int frames) {
      for (int f = 0; f < frames; ++f) {
        auto shown = frame();
        ASSERT_EQ(differingPixels(shown, fromNothing(*v)), 0u) << "frame " << f;
      }
    };
    check(20);
    // A resize, then a restart with another list.
    v->setFrame({0, 0, ui::Screen::width(), 200});
    screen = std::make_unique<draw::ImageContext>(v->size(), ui::Screen::kScale);
    screen->canvas().translate(0.25, 0.3);
    check(4);
    points.clear();
    sample += 1000;
    for (int i = 0; i < 300; ++i) ECGOriginalView::insertNewest(points, sampleAt(sample++), 699);
    v->setCunrrentPoint(points);
    check(6);
  }
}

TEST(ECGOriginalView, OwnerListKeepsTheNewestFirstUpToTheCap) {
  std::vector<int64_t> points;
  for (int i = 1; i <= 701; ++i) ECGOriginalView::insertNewest(points, i, 700);
  ASSERT_EQ(points.size(), 700u);
  EXPECT_EQ(points.front(), 701);
  EXPECT_EQ(points.back(), 2);  // the first value was pushed out
  ECGOriginalView::insertNewest(points, -15, 700);
  EXPECT_EQ(points.front(), -15);
  EXPECT_EQ(points.back(), 3);
  // From the pulse wave's 800 to the ECG's 700 without emptying: cut back to 700.
  std::vector<int64_t> pulse(800, 500);
  ECGOriginalView::insertNewest(pulse, 1, 700);
  EXPECT_EQ(pulse.size(), 700u);
  EXPECT_EQ(pulse.front(), 1);
}

}  // namespace
