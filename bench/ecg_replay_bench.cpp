// The ECG replay's work per frame. The replay ticks 50 times a second (5 samples each); to keep
// pace using under 5 % of one core a frame must cost under 1 ms (5 % of 20 ms):
//  - BM_ReplayTick: one tick of a playing page (five samples parsed and filtered, the display
//    list shifted, the view handed its points);
//  - BM_ReplayFrame: the tick plus the waveform's drawing into a 2x bitmap, cleared first, as a
//    screen that draws every frame does (the view moves its kept trace pictures and strokes only
//    the segments that came or went).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/charts/ECGVideoController.h"
#include "app/core/NetworkService.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/draw/Canvas.h"
#include "platform/store/Sandbox.h"
#include "platform/text/Localization.h"
#include "sim/wearable/WaveformGenerator.h"

namespace {

class World {
 public:
  World() {
    base::setLogSink([](std::string_view) {});
    base::SingletonRegistry::resetAll();
    loop_ = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
    base::RunLoop::setMain(loop_);
    std::random_device rd;
    home_ = std::filesystem::temp_directory_path() / ("zuvo-replay-bench-" + std::to_string(rd()));
    store::Sandbox::setHome(home_);
    text::localized("Draw_Normal");  // the string table is read once, outside the loop
    // A 40-second recording of simulated ECG.
    sim::WaveformGenerator g(sim::WaveformGenerator::Kind::Ecg, 5, 72);
    std::string text;
    for (int32_t v : g.next(10000)) {
      if (!text.empty()) text += ',';
      text += std::to_string(v);
    }
    NetworkService::shareServeUtil()->writeDataString(text, "2017-03-05 14:07:09");
    page = std::make_shared<ECGVideoController>();
    page->setAry({{"measuredate", "2017-03-05 14:07:09"}, {"measureData", "Normal"}});
    page->view();                                          // loads the page and reads the recording
    page->ecgTimer.cancel();                               // the benchmark drives the ticks
    for (int i = 0; i < 200; ++i) page->moveViewToLeft();  // a full display window
  }
  ~World() {
    page.reset();
    base::SingletonRegistry::resetAll();
    base::RunLoop::setMain(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  // One tick that never reaches the end test's stop.
  void tick() {
    if (page->num >= static_cast<int64_t>(page->dataSource.size()) - 10) page->num = -1;
    page->moveViewToLeft();
  }
  std::shared_ptr<ECGVideoController> page;

 private:
  std::shared_ptr<base::RunLoop> loop_;
  std::filesystem::path home_;
};

void BM_ReplayTick(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.tick();
    benchmark::DoNotOptimize(w.page->array.data());
  }
  state.counters["points"] = static_cast<double>(w.page->array.size());
}
BENCHMARK(BM_ReplayTick)->Unit(benchmark::kMicrosecond);

// A tick and then one drawing of the waveform's view into a 2x bitmap, each frame.
template <typename Paint>
void frames(benchmark::State& state, Paint paint) {
  World w;
  auto& view = *w.page->originalView;
  draw::ImageContext ctx(view.size(), ui::Screen::kScale);
  auto& c = ctx.canvas();
  for (auto _ : state) {
    w.tick();
    c.clearRect({0, 0, view.width(), view.height()});
    paint(view, c);
  }
}

void BM_ReplayFrame(benchmark::State& state) {
  frames(state, [](ECGOriginalView& view, ui::Canvas& c) { view.render(c); });
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond);

// The frame as it was drawn before the grid was kept: the paper, the trace and every grid line
// stroked again (the peer of BM_ReplayFrame in the same run).
void BM_ReplayFrameGridStrokedEachTime(benchmark::State& state) {
  frames(state, [](ECGOriginalView& view, ui::Canvas& c) {
    c.setFillColor(ui::Color::white());
    c.fillRect({0, 0, view.width(), view.height()});
    c.save();
    view.drawCurve(c);
    c.restore();
    c.save();
    view.drawGrid(c);
    c.restore();
  });
}
BENCHMARK(BM_ReplayFrameGridStrokedEachTime)->Unit(benchmark::kMicrosecond);

// The trace's 699 segments alone, each stroked directly: what a frame drawn from nothing costs
// beyond painting the kept grid.
void BM_ReplayTraceOnly(benchmark::State& state) {
  frames(state, [](ECGOriginalView& view, ui::Canvas& c) {
    c.save();
    view.drawCurve(c);
    c.restore();
  });
}
BENCHMARK(BM_ReplayTraceOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
