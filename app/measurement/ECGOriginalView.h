#pragma once

// The live waveform: a black trace over a red grid on white, in the manner of ECG paper. The
// view is passive: its owner keeps the display values (newest first), hands it a copy of the
// whole list after every new sample, and the view redraws from that list.
//
// The value 0 maps to the bottom edge and 1200 to the top edge (the display filters' band of
// 300 to 800 covers a quarter to two thirds of the height). Point i stands at x = spacing * i
// with spacing = screen width / count, so the newest sample sits at the left edge and the
// trace moves to the right as samples arrive.
//
// Drawing every frame from nothing strokes every segment. Instead the trace on its white paper is
// kept in layers at the device's pixels: when the list has moved by a number of samples that is a
// whole number of pixels, a kept layer is moved by those pixels and only the columns where segments
// came or went are stroked again. Segments are stroked one by one in the same order either
// way, so the kept picture has the same pixels as one drawn from nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Canvas.h"
#include "platform/ui/View.h"

class ECGOriginalView : public ui::View {
 public:
  static constexpr double kTraceWidth = 1.5;
  static constexpr double kGridWidth = 0.2;
  static constexpr int kMajorStep = 30;
  static constexpr int kMinorStep = 6;
  static constexpr double kFullScale = 1200;
  // At most this many kept trace layers: a list that moves by a whole number of pixels only
  // after more samples than this is drawn from nothing each frame.
  static constexpr int kMaxTraceLayers = 16;
  // How far the list may move between two lists and still be followed.
  static constexpr std::size_t kMaxShift = 64;

  // initWithFrame: white, no points.
  static std::shared_ptr<ECGOriginalView> make(const ui::Rect& frame);
  explicit ECGOriginalView(const ui::Rect& frame);

  // The display values, newest first. Setting them (a copy of the owner's list) redraws.
  const std::vector<int64_t>& cunrrentPoint() const { return cunrrentPoint_; }
  void setCunrrentPoint(const std::vector<int64_t>& points);

  // How many points the screen width holds (the owner's cap: 700 for ECG, 800 for pulse
  // wave). Nothing is traced while it is 0 or less.
  int64_t count = 0;
  // Whether the values are pulse wave; kept for the owner, the drawing does not use it.
  bool isPPG = false;

  // The owner's step for one new sample: the value goes in front, and the oldest entries go
  // when the list then holds more than cap entries.
  static void insertNewest(std::vector<int64_t>& points, int64_t value, std::size_t cap);

  // Trace first, grid over it.
  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  // The whole trace stroked directly, segment by segment.
  void drawCurve(ui::Canvas& canvas);
  void drawGrid(ui::Canvas& canvas);

  std::string kindName() const override { return "ECGOriginalView"; }

 private:
  // A kept picture of the trace and the list it shows.
  struct TraceLayer {
    draw::ScrollingLayer layer;
    std::vector<int64_t> points;
    int64_t serial = 0;
    int64_t count = 0;
  };
  // Draws the trace through a kept layer; false when the canvas or the spacing does not allow it.
  bool drawKeptCurve(ui::Canvas& canvas);
  // Strokes the segments first..last (from point i to point i + 1), each on its own.
  void strokeSegments(ui::Canvas& canvas, std::size_t first, std::size_t last) const;

  std::vector<int64_t> cunrrentPoint_;
  // How many samples the list has moved by in all, as far as the lists handed over tell.
  int64_t serial_ = 0;
  std::vector<std::unique_ptr<TraceLayer>> traceLayers_;
  draw::CachedLayer gridLayer_;
};
