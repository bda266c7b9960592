// A full screen with a table of 20 rows and a dialog on top, rendered to PNG at 2x.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/core/CustomAlertView.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/ui/UI.h"

namespace {

// Twenty rows of 60 points make 1,200 points of content in a 603-point table, so about half of
// them fit in view at once.
class Rows : public ui::TableViewDataSource {
 public:
  int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& t, const ui::IndexPath& ip) override {
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    // Nothing to reuse comes back as null, and a cell is made under the same "row" identifier so
    // that it can be found later. Text and image are set on every call, so a reused cell keeps
    // nothing from its former row.
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Subtitle, "row");
    cell->textLabel()->setText("Blood Pressure " + std::to_string(120 + ip.row) + "/80");
    // Row 5 reads 125/80 at 09:15:00. Starting at 10 keeps the minutes two digits wide, from 10 to
    // 29 over the twenty rows.
    cell->detailTextLabel()->setText("2026-12-17 09:" + std::to_string(10 + ip.row) + ":00");
    cell->imageView()->setImage(ui::imageNamed("zuvo-blood-pressure"));
    return cell;
  }
};

void BM_SnapshotScreenWithTableAndDialog(benchmark::State& state) {
  base::SingletonRegistry::resetAll();
  auto loop = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
  // The main loop is installed before any view is made, and its virtual clock keeps the scene
  // independent of real time.
  base::RunLoop::setMain(loop);
  auto screen = std::make_shared<ui::ViewController>();
  screen->setTitle("History");
  screen->view()->setBackgroundColor(ui::Color::white());
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603));
  table->rowHeight = 60;
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  auto window = std::make_shared<ui::Window>();
  window->setBackgroundColor(ui::Color::white());
  window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
  window->makeKeyAndVisible();
  // The side margin is 20 points at a width of 320 and follows the screen's width. Taking it off
  // twice centres the dialog.
  double m = ui::Screen::kWidth / 320 * 20;
  auto dialog = CustomAlertView::initWithFrame_title(
      {m, (ui::Screen::kHeight - 150) / 2, ui::Screen::kWidth - 2 * m, 150}, "Calibration",
      "Calibrate the blood pressure now?", {});
  dialog->show();
  // Work queued while the scene was set up runs here, before the first snapshot, as the timed loop
  // never runs the run loop.
  loop->runUntilIdle();
  // ZUVO_BENCH_PNG=FILE keeps one picture of the scene to look at.
  if (const char* out = std::getenv("ZUVO_BENCH_PNG")) window->snapshot(2.0).writePNG(out);
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = window->snapshot(2.0).pngData();
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
  // The dialog is hidden while the singletons and main loop still exist. Clearing both afterwards
  // leaves no state for the next benchmark in the process.
  dialog->hide();
  base::SingletonRegistry::resetAll();
  base::RunLoop::setMain(nullptr);
}
BENCHMARK(BM_SnapshotScreenWithTableAndDialog)->Unit(benchmark::kMillisecond);

}  // namespace
