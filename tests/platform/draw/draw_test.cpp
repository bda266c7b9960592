#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw/Canvas.h"
#include "platform/draw/Text.h"

namespace {

TEST(Draw, TextMeasureGrowsWithTextAndWraps) {
  draw::Font f = draw::Font::system(17);
  draw::Size one = draw::measureText("Measure", f, 0);
  draw::Size two = draw::measureText("Measure Measure", f, 0);
  EXPECT_GT(one.width, 40);
  EXPECT_GT(two.width, one.width * 1.8);
  EXPECT_NEAR(one.height, two.height, 0.5);
  // In a narrow width the text wraps onto more lines.
  draw::Size wrapped = draw::measureText("Measure Measure Measure", f, 80);
  EXPECT_LE(wrapped.width, 80);
  EXPECT_GE(wrapped.height, 2.5 * one.height);
  EXPECT_EQ(draw::measureText("", f, 100).height, 0);
  // A bigger font takes more room.
  EXPECT_GT(draw::measureText("Measure", draw::Font::system(34), 0).width, one.width * 1.8);
  // A line limit holds for wrapping text too: no line beyond the limit.
  for (auto mode : {draw::LineBreak::WordWrap, draw::LineBreak::CharWrap}) {
    draw::TextStyle two;
    two.font = f;
    two.maxLines = 2;
    two.lineBreak = mode;
    draw::Size limited = draw::measureText("Measure Measure Measure Measure", two, 80);
    EXPECT_LT(limited.height, 2.5 * one.height);
    EXPECT_GE(limited.height, 1.5 * one.height);
  }
}

TEST(Draw, CanvasFillsStrokesAndArcsAtScale) {
  draw::ImageContext ctx({100, 50}, 2.0);
  auto& c = ctx.canvas();
  c.setFillColor(draw::Color::rgb(227, 18, 61));
  c.fillRect({0, 0, 50, 50});
  c.setStrokeColor(draw::Color::rgb(16, 175, 35));
  c.setLineWidth(4);
  c.setLineDash({4, 4});
  c.strokeLine({50, 25}, {100, 25});
  c.setLineDash({});
  c.setFillColor(draw::Color::blue());
  c.beginPath();
  c.addArc(75, 10, 5, 0, 2 * M_PI, true);
  c.fillPath();
  draw::Image img = ctx.finish();
  ASSERT_EQ(img.pixelWidth(), 200);
  ASSERT_EQ(img.pixelHeight(), 100);
  EXPECT_EQ(img.size().width, 100);
  draw::Color red = img.pixel(20, 20);
  EXPECT_NEAR(red.r, 227 / 255.0, 0.01);
  EXPECT_NEAR(red.g, 18 / 255.0, 0.01);
  // The dash: the first segment is painted, the gap after it is not.
  EXPECT_NEAR(img.pixel(102, 50).g, 175 / 255.0, 0.02);
  EXPECT_EQ(img.pixel(110, 50).a, 0);
  EXPECT_NEAR(img.pixel(150, 20).b, 1.0, 0.01);
  EXPECT_EQ(img.pixel(190, 90).a, 0);
}

// A picture read back from its PNG shows its pixels: opaque ones exactly, translucent ones
// within rounding, clear ones clear; with an alpha channel and without, in a width that does
// not pair up.
TEST(Draw, PngRoundTripKeepsPixels) {
  constexpr int kWidth = 41;
  auto column = [](int x) { return draw::Color::rgb(x * 6, 255 - x * 5, (x * 37) % 256); };
  const draw::Color half = draw::Color::rgb(10, 200, 30, 0.5), red = draw::Color::rgb(200, 40, 90);
  for (bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "without alpha" : "with alpha");
    draw::ImageContext ctx({kWidth, 40}, 1.0, opaque);
    auto& c = ctx.canvas();
    for (int x = 0; x < kWidth; ++x) {
      c.setFillColor(column(x));
      c.fillRect({static_cast<double>(x), 0, 1, 10});
    }
    c.setFillColor(half);
    c.fillRect({0, 10, kWidth, 10});
    c.setFillColor(red);
    c.fillRect({0, 20, 20, 10});  // rows opaque on the left, clear on the right
    c.fillRect({0, 30, kWidth - 1, 10});
    c.setFillColor(half);
    c.fillRect({kWidth - 1, 30, 1, 10});  // rows opaque but for the last pixel
    draw::Image img = ctx.finish();
    auto png = img.pngData();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    draw::Image back = draw::Image::fromPNG(png);
    ASSERT_TRUE(back.hasPixels());
    auto expectHalf = [&](int x, int y) {
      draw::Color p = back.pixel(x, y);
      if (opaque) {
        EXPECT_EQ(p.a, 1.0);
        return;
      }
      EXPECT_EQ(p.a, img.pixel(x, y).a);
      EXPECT_NEAR(p.r, half.r, 2.5 / 255);
      EXPECT_NEAR(p.g, half.g, 2.5 / 255);
      EXPECT_NEAR(p.b, half.b, 2.5 / 255);
    };
    for (int x = 0; x < kWidth; ++x) {
      SCOPED_TRACE("at " + std::to_string(x));
      EXPECT_EQ(back.pixel(x, 5), column(x));
      expectHalf(x, 15);
      EXPECT_EQ(back.pixel(x, 25),
                x < 20 ? red : (opaque ? draw::Color::rgb(0, 0, 0) : draw::Color::clear()));
      if (x < kWidth - 1) {
        EXPECT_EQ(back.pixel(x, 35), red);
      } else {
        expectHalf(x, 35);
      }
    }
  }
}

TEST(Draw, TextIsDrawnInItsRect) {
  draw::ImageContext ctx({120, 30}, 2.0);
  draw::TextStyle st;
  st.font = draw::Font::boldSystem(20);
  st.align = draw::TextAlign::Right;
  ctx.canvas().drawText("Hi", draw::Rect(0, 0, 120, 30), st, draw::VerticalAlign::Center);
  draw::Image img = ctx.finish();
  int leftInk = 0, rightInk = 0;
  for (int y = 0; y < img.pixelHeight(); ++y)
    for (int x = 0; x < img.pixelWidth(); ++x)
      if (img.pixel(x, y).a > 0.5) (x < 120 ? leftInk : rightInk)++;
  EXPECT_EQ(leftInk, 0);
  EXPECT_GT(rightInk, 50);
}

// An underline runs under the whole text, as wide as its ink, below the letters.
TEST(Draw, UnderlineRunsUnderTheWholeText) {
  auto inkRows = [](bool underline) {
    draw::ImageContext ctx({200, 40}, 1.0);
    draw::TextStyle st;
    st.font = draw::Font::system(17);
    st.align = draw::TextAlign::Center;
    st.maxLines = 1;
    st.underline = underline;
    ctx.canvas().drawText("Resend", draw::Rect(0, 0, 200, 40), st, draw::VerticalAlign::Center);
    draw::Image img = ctx.finish();
    // Per pixel row: the first and last inked column (-1 when none).
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < img.pixelHeight(); ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < img.pixelWidth(); ++x)
        if (img.pixel(x, y).a > 0.5) {
          if (first < 0) first = x;
          last = x;
        }
      rows.push_back({first, last});
    }
    return rows;
  };
  auto plain = inkRows(false);
  auto underlined = inkRows(true);
  int left = 200, right = -1, bottom = -1;
  for (int y = 0; y < static_cast<int>(plain.size()); ++y)
    if (plain[y].first >= 0) {
      left = std::min(left, plain[y].first);
      right = std::max(right, plain[y].second);
      bottom = y;
    }
  ASSERT_GE(bottom, 0);
  bool line = false;
  for (int y = bottom + 1; y < static_cast<int>(underlined.size()); ++y)
    line = line || (underlined[y].first >= 0 && underlined[y].first <= left + 2 &&
                    underlined[y].second >= right - 2);
  EXPECT_TRUE(line);
}

// A picture in a text takes its size on the line, between the letters around it.
TEST(Draw, PictureInATextStandsOnTheLineBetweenItsNeighbours) {
  draw::ImageContext red({15, 15}, 1.0);
  red.canvas().setFillColor(draw::Color::rgb(255, 0, 0));
  red.canvas().fillRect({0, 0, 15, 15});
  draw::AttributedString text("ab");
  text.addColor(0, 2, draw::Color::black());
  text.insertPicture(1, red.finish(), {15, 15});
  EXPECT_EQ(text.text, "a\uFFFCb");
  ASSERT_EQ(text.attachments.size(), 1u);
  EXPECT_EQ(text.attachments[0].offset, 1u);
  EXPECT_EQ(text.runs[0].length, 5u);  // the colour covers the picture too
  draw::TextStyle st;
  st.font = draw::Font::system(13);
  st.maxLines = 1;
  double plain = draw::measureText(draw::AttributedString("ab"), st, 0).width;
  EXPECT_NEAR(draw::measureText(text, st, 0).width, plain + 15, 1);

  draw::ImageContext ctx({60, 30}, 1.0);
  ctx.canvas().drawText(text, draw::Rect(0, 0, 60, 30), st, draw::VerticalAlign::Center);
  draw::Image img = ctx.finish();
  int redPixels = 0, minX = 60, maxX = -1;
  for (int y = 0; y < img.pixelHeight(); ++y)
    for (int x = 0; x < img.pixelWidth(); ++x) {
      draw::Color p = img.pixel(x, y);
      if (p.a > 0.9 && p.r > 0.9 && p.g < 0.1) {
        ++redPixels;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  EXPECT_NEAR(redPixels, 15 * 15, 30);
  double a = draw::measureText(draw::AttributedString("a"), st, 0).width;
  EXPECT_NEAR(minX, a, 1.5);
  EXPECT_NEAR(maxX, a + 14, 1.5);
}

TEST(Draw, PlaceholderImageDrawsANeutralBox) {
  draw::ImageContext ctx({40, 40}, 1.0);
  ctx.canvas().drawImage(draw::Image::placeholder("leftArrow"), {0, 0, 40, 40});
  draw::Image img = ctx.finish();
  draw::Color p = img.pixel(20, 3);
  EXPECT_EQ(p.a, 1.0);
  EXPECT_GT(p.r, 0.8);
  EXPECT_NEAR(p.r, p.b, 0.05);
}

}  // namespace

// A picture painted from a cached layer has the pixels of the same picture drawn directly, at
// whole and fractional origins and at every scale; it is drawn again when the scale changes.
TEST(Draw, CachedLayerPaintsThePixelsOfDrawingDirectly) {
  int drawn = 0;
  auto grid = [&drawn](draw::Canvas& c) {
    ++drawn;
    c.setStrokeColor(draw::Color::rgb(227, 18, 61));
    c.setLineWidth(0.2);
    for (double x = 1; x <= 60; x += 6) c.strokeLine({x, 1}, {x, 40});
    for (double y = 1; y <= 40; y += 6) c.strokeLine({1, y}, {60, y});
  };
  auto picture = [&](double scale, draw::Point origin, draw::CachedLayer* layer) {
    draw::ImageContext ctx({80, 60}, scale);
    auto& c = ctx.canvas();
    c.setFillColor(draw::Color::white());
    c.fillRect({0, 0, 80, 60});
    c.setStrokeColor(draw::Color::black());
    c.strokeLine({0, 30}, {80, 10});  // what lies under the grid
    c.translate(origin.x, origin.y);
    if (layer)
      c.paintCached(*layer, {60, 40}, grid);
    else
      grid(c);
    return ctx.finish();
  };
  draw::CachedLayer layer;
  for (double scale : {1.0, 2.0, 3.0}) {
    for (draw::Point origin : {draw::Point{0, 0}, draw::Point{10, 7}, draw::Point{3.25, 5.5}}) {
      SCOPED_TRACE(testing::Message()
                   << "scale " << scale << " at " << origin.x << "," << origin.y);
      draw::Image want = picture(scale, origin, nullptr);
      for (int twice = 0; twice < 2; ++twice) {
        draw::Image got = picture(scale, origin, &layer);
        int worst = 0;
        for (int y = 0; y < want.pixelHeight(); ++y)
          for (int x = 0; x < want.pixelWidth(); ++x) {
            draw::Color a = want.pixel(x, y), b = got.pixel(x, y);
            for (double d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a})
              worst = std::max(worst, static_cast<int>(std::lround(std::abs(d) * 255)));
          }
        // Up to two steps of 255 from rounding the kept picture's faint edges to 8 bits.
        EXPECT_LE(worst, 2) << "worst channel difference";
      }
    }
  }
  // Nine direct pictures; the layer is drawn again only for a new scale or pixel phase (the
  // whole-pixel origins share one), twice a scale.
  EXPECT_EQ(drawn, 9 + 6);
}

// A scrolling layer moved by whole pixels, with only the columns that came in drawn again, has
// the pixels of one drawn whole, at a fractional origin and however often its ring of columns
// has gone round; painted within an area, it leaves the canvas around the area as it was.
TEST(Draw, ScrollingLayerMovedAndRedrawnEqualsOneDrawnWhole) {
  // Slanted marks of different heights 4 pt apart; after k steps every mark stands 4k pt (8 px
  // at 2x) further right.
  auto marks = [](int k) {
    return [k](draw::Canvas& c) {
      c.setStrokeColor(draw::Color::black());
      c.setLineWidth(1.5);
      for (int j = -40; j < 20; ++j) {
        const double x = 0.3 + 4 * (j + k);
        c.strokeLine({x, 5.0 + (j * 7 % 11 + 11) % 11}, {x + 1.3, 35});
      }
    };
  };
  const draw::Rect area{0, 8, 60, 26};
  const int margin = 12;
  auto frame = [&](draw::ScrollingLayer& layer, int k, bool moved) {
    draw::ImageContext ctx({60, 40}, 2);
    auto& c = ctx.canvas();
    c.setFillColor(draw::Color::rgb(200, 30, 30));
    c.fillRect({0, 0, 60, 40});
    c.translate(0.25, 0.5);
    const auto fit = c.fitLayer(layer, {60, 40});
    EXPECT_NE(fit, draw::Canvas::LayerFit::Unusable);
    if (moved && fit == draw::Canvas::LayerFit::Kept) {
      layer.scroll(8);
      layer.redraw(0, 8 + margin, margin, draw::Color::white(), marks(k));
    } else {
      layer.redraw(0, layer.pixelWidth(), margin, draw::Color::white(), marks(k));
    }
    c.paintLayer(layer, area);
    return ctx.finish();
  };
  draw::ScrollingLayer moving;
  frame(moving, 0, false);
  for (int k = 1; k <= 20; ++k) {  // the ring (121 columns) goes round once
    SCOPED_TRACE(testing::Message() << "step " << k);
    draw::Image got = frame(moving, k, true);
    draw::ScrollingLayer whole;
    draw::Image want = frame(whole, k, false);
    int differing = 0;
    for (int y = 0; y < want.pixelHeight(); ++y)
      for (int x = 0; x < want.pixelWidth(); ++x) differing += want.pixel(x, y) != got.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Above the area the canvas shows what was there; within it the white ground and marks.
    EXPECT_EQ(got.pixel(30, 4), draw::Color::rgb(200, 30, 30));
    EXPECT_EQ(got.pixel(30, 76), draw::Color::rgb(200, 30, 30));
    EXPECT_NE(got.pixel(30, 40), draw::Color::rgb(200, 30, 30));
  }
  // Under a recorder the caller draws directly.
  draw::ImageContext ctx({60, 40}, 2);
  struct Quiet : draw::CanvasRecorder {
    void painted(const draw::PaintRecord&) override {}
  } quiet;
  ctx.canvas().setRecorder(&quiet);
  EXPECT_EQ(ctx.canvas().fitLayer(moving, {60, 40}), draw::Canvas::LayerFit::Unusable);
}
