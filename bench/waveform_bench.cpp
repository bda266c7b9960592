// The live waveform's full redraw: a 700-point ECG list (the screen's cap) traced over the
// grid into a 2x bitmap of the ECG screen's waveform size. The view is redrawn after every
// sample, 250 times a second; a redraw must take under 4 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/measurement/DisplayFilters.h"
#include "app/measurement/ECGOriginalView.h"
#include "platform/draw/Canvas.h"
#include "platform/ui/Types.h"
#include "sim/wearable/WaveformGenerator.h"

namespace {

// The display values of a full list: the ECG chain run over simulated samples past its
// warm-up, newest first, capped at `cap`.
std::vector<int64_t> displayList(sim::WaveformGenerator::Kind kind, std::size_t cap) {
  sim::WaveformGenerator g(kind, 3, 72);
  DisplayFilters f;
  f.resetEcgChain();
  f.resetPpgChain();
  std::vector<int64_t> points;
  for (int32_t raw : g.next(1500)) {
    int32_t v = kind == sim::WaveformGenerator::Kind::Ecg
                    ? f.ecgProcessSample(f.ecgBiquadFilter(raw))
                    : f.ppgProcessSample(raw);
    ECGOriginalView::insertNewest(points, v, cap);
  }
  return points;
}

void redraw(benchmark::State& state, sim::WaveformGenerator::Kind kind, std::size_t cap,
            double height) {
  auto view = ECGOriginalView::make({0, 0, ui::Screen::width(), height});
  view->count = static_cast<int64_t>(cap);
  view->setCunrrentPoint(displayList(kind, cap));
  draw::ImageContext ctx(view->size(), ui::Screen::kScale);
  for (auto _ : state) {
    ctx.canvas().clearRect({0, 0, view->width(), view->height()});
    view->render(ctx.canvas());
  }
  state.counters["points"] = static_cast<double>(view->cunrrentPoint().size());
}

// The ECG screen's waveform on the 375 x 667 pt screen: 342.5 pt high.
void BM_RedrawEcg700(benchmark::State& state) {
  redraw(state, sim::WaveformGenerator::Kind::Ecg, 700, 342.5);
}
BENCHMARK(BM_RedrawEcg700)->Unit(benchmark::kMillisecond);

// The combined screen's pulse-wave phase: 800 points on its 292-pt waveform.
void BM_RedrawPulse800(benchmark::State& state) {
  redraw(state, sim::WaveformGenerator::Kind::PulseWave, 800, 292);
}
BENCHMARK(BM_RedrawPulse800)->Unit(benchmark::kMillisecond);

// The grid alone (an empty list): the part of the redraw that does not depend on the points.
void BM_RedrawGridOnly(benchmark::State& state) {
  auto view = ECGOriginalView::make({0, 0, ui::Screen::width(), 342.5});
  view->count = 700;
  draw::ImageContext ctx(view->size(), ui::Screen::kScale);
  for (auto _ : state) {
    ctx.canvas().clearRect({0, 0, view->width(), view->height()});
    view->render(ctx.canvas());
  }
}
BENCHMARK(BM_RedrawGridOnly)->Unit(benchmark::kMillisecond);

}  // namespace
