#pragma once

// A canvas that draws into a bitmap at scale 1 and keeps every fill and stroke, so that a test
// or a benchmark can read what a view painted: the paths in points of the root view.

#include <vector>

#include "platform/draw/Canvas.h"

namespace draw {

class RecordingCanvas : public CanvasRecorder {
 public:
  explicit RecordingCanvas(Size size);
  RecordingCanvas(const RecordingCanvas&) = delete;
  RecordingCanvas& operator=(const RecordingCanvas&) = delete;
  ~RecordingCanvas() override;

  Canvas& canvas() { return context_.canvas(); }
  const std::vector<PaintRecord>& records() const { return records_; }
  // Only the strokes, in painting order.
  std::vector<PaintRecord> strokes() const;
  void clear() { records_.clear(); }

  void painted(const PaintRecord& record) override { records_.push_back(record); }

 private:
  ImageContext context_;
  std::vector<PaintRecord> records_;
};

}  // namespace draw
