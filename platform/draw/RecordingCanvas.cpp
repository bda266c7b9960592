/*
 * Registers itself as the canvas's recorder for its whole lifetime, so painted() collects the
 * records that strokes() later filters by kind.
 */
#include "platform/draw/RecordingCanvas.h"

namespace draw {

RecordingCanvas::RecordingCanvas(Size size) : context_(size, 1.0) {
  context_.canvas().setRecorder(this);
}

RecordingCanvas::~RecordingCanvas() {
  context_.canvas().setRecorder(nullptr);
}

std::vector<PaintRecord> RecordingCanvas::strokes() const {
  std::vector<PaintRecord> out;
  for (const auto& r : records_)
    if (r.kind == PaintRecord::Kind::Stroke) out.push_back(r);
  return out;
}

}  // namespace draw
