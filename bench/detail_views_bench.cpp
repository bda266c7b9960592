// Each gauge and panel of the day-detail screen, built from its properties and rendered to a
// 2x PNG (the gauge made afresh in every iteration, as the screen makes it once).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "app/dashboard/BPView.h"
#include "app/dashboard/BRView.h"
#include "app/dashboard/ECGView.h"
#include "app/dashboard/FatigueView.h"
#include "app/dashboard/HRView.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/MoodView.h"
#include "app/dashboard/SleepView.h"
#include "app/dashboard/StepsView.h"
#include "bench/RenderFixture.h"

namespace {

using Maker = bench::ViewMaker;

// Times the drawing of the day-detail gauges and panels. Each benchmark hands a maker to the
// shared render loop, which calls it in every iteration, so whatever the maker does is timed along
// with the snapshot. Gauges are filled in directly, while panels go through a whole detail
// controller fed with one record. Records passed to panel() are built once, before the loop.
void renderLoop(benchmark::State& state, const Maker& make) {
  bench::renderLoop(state, make, "groud_normal");
}

// The maker keeps the value as a bare pointer, so the text must outlive the loop; the string
// literals used here do.
template <class G>
Maker gauge(double height, const char* value) {
  return [height, value] {
    auto g = std::make_shared<G>(ui::Rect{0, 0, 375, height});
    g->value = value;
    g->colorNumber = "b00f97";
    g->ALLColor = ui::Color::fromHex("b00f97");
    g->setBackgroundColor(ui::Color::white());
    return g;
  };
}

EachModelPtr record(const char* type, const char* data, const char* date) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measureData = data;
  m->measuredate = date;
  return m;
}

// The panel of the detail screen (the header down to its separator).
Maker panel(EachModelPtr m) {
  // The model is shared by all iterations, but the controller is new each time. The model and
  // isSelf are set before view(), which loads the page from them. Only the header is returned, so
  // the local hold on the controller ends before the snapshot is taken.
  return [m] {
    auto d = std::make_shared<HomeDetailVC>();
    d->model = m;
    d->isSelf = false;
    d->view();
    return d->headerView;
  };
}

void BM_HRView(benchmark::State& s) {
  renderLoop(s, gauge<HRView>(383.8, "72"));
}
void BM_BRView(benchmark::State& s) {
  renderLoop(s, gauge<BRView>(383.8, "16"));
}
void BM_BPView(benchmark::State& s) {
  renderLoop(s, gauge<BPView>(383.8, "125/85"));
}
void BM_MoodView(benchmark::State& s) {
  renderLoop(s, gauge<MoodView>(413.8, "Calm"));
}
void BM_FatigueView(benchmark::State& s) {
  renderLoop(s, gauge<FatigueView>(413.8, "Tired"));
}
void BM_ECGView(benchmark::State& s) {
  renderLoop(s, gauge<ECGView>(413.8, "Normal"));
}
void BM_SleepView(benchmark::State& s) {
  renderLoop(s, [] {
    // The maker is called at once to get a finished gauge. It comes back as a plain view, and the
    // cast holds because gauge<SleepView> made it.
    auto g = gauge<SleepView>(317.8, "7:35")();
    std::static_pointer_cast<SleepView>(g)->deepTime = 95;
    return g;
  });
}
void BM_StepsView(benchmark::State& s) {
  renderLoop(s, [] {
    auto g = std::make_shared<StepsView>(ui::Rect{0, 0, 375, 357.8});
    g->number = 24;
    // Hours 6 to 22 give 17 records with values from 600 to 2200. The zero is added below 10, so
    // hour 6 reads "06:00:00". They are built inside the maker and therefore count in the time.
    for (int h = 6; h < 23; ++h)
      g->dataSource.push_back(record(
          "Steps", std::to_string(100 * h).c_str(),
          ("2026-12-17 " + std::string(h < 10 ? "0" : "") + std::to_string(h) + ":00:00").c_str()));
    g->setBackgroundColor(ui::Color::white());
    return g;
  });
}
void BM_ValuePanel(benchmark::State& s) {
  renderLoop(s, panel(record("Blood Pressure", "125/85", "2026-12-17 08:30:00")));
}
void BM_StepsPanel(benchmark::State& s) {
  renderLoop(s, panel(record("Steps", "8630", "2026-12-17 21:00:00")));
}
void BM_SleepPanel(benchmark::State& s) {
  auto m = record("Sleep", "7:45", "2026-12-17 07:00:00");
  // record() does not take the sleep fields, so they are added here; 2:05 deep and 5:40 light add
  // up to the 7:45 total.
  m->deepSleepTime = "2:05";
  m->lightSleepTime = "5:40";
  m->wakeupTimes = "3";
  renderLoop(s, panel(m));
}

BENCHMARK(BM_HRView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BRView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoodView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FatigueView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ECGView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValuePanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepPanel)->Unit(benchmark::kMillisecond);

}  // namespace
