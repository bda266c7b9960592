/*
 * Paints a stroke and a fill through a RecordingCanvas under a translation and checks that the
 * records hold the resulting coordinates, colours and width.
 */
#include <gtest/gtest.h>

#include "platform/draw/RecordingCanvas.h"

namespace {

TEST(RecordingCanvas, KeepsFillsAndStrokesInRootPointsWithColourAndWidth) {
  draw::RecordingCanvas rec({100, 100});
  auto& c = rec.canvas();
  c.save();
  c.translate(10, 20);
  c.setStrokeColor(draw::Color::rgb(255, 0, 0));
  c.setLineWidth(4);
  c.strokeLine({1, 2}, {1, 30});
  c.setAlpha(0.5);
  c.setFillColor(draw::Color::rgb(0, 0, 255));
  c.fillRect({0, 0, 5, 5});
  c.restore();
  ASSERT_EQ(rec.records().size(), 2u);
  auto stroke = rec.records()[0];
  EXPECT_EQ(stroke.kind, draw::PaintRecord::Kind::Stroke);
  // The translation is already added: (1, 2) becomes (11, 22) and (1, 30) becomes (11, 50).
  EXPECT_EQ(stroke.points, (std::vector<draw::Point>{{11, 22}, {11, 50}}));
  EXPECT_EQ(stroke.lineWidth, 4);
  EXPECT_EQ(stroke.color, draw::Color::rgb(255, 0, 0));
  auto fill = rec.records()[1];
  EXPECT_EQ(fill.kind, draw::PaintRecord::Kind::Fill);
  EXPECT_EQ(fill.points.front(), (draw::Point{10, 20}));
  // The canvas alpha is folded into the recorded colour; the stroke came before setAlpha and stays
  // opaque.
  EXPECT_EQ(fill.color, draw::Color::rgb(0, 0, 255, 0.5));
  EXPECT_EQ(rec.strokes().size(), 1u);
}

}  // namespace
