// The reports at scale:
//  - each report chart of a month drawn to a PNG at the phone's scale 2 (under 10 ms each);
//  - the report screen opened with all its pages and every measure switched to a month of
//    cached replies (under 100 ms);
//  - the fake server's month statistics over 10,000 stored records of the user (under 20 ms).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/reports/MyReportVC.h"
#include "bench/BenchFixtures.h"
#include "platform/base/Log.h"
#include "platform/ui/UI.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportEndpoints.h"

namespace {

using World = bench::AppWorld;

// `count` records of every kind spread over December 2026, oldest first.
std::vector<base::Value> records(int count) {
  static const char* const kTypes[] = {"Heart Rate", "ECG",   "Blood Pressure", "Breath Rate",
                                       "Mood",       "Steps", "Fatigue",        "Sleep"};
  static const char* const kValues[] = {"72",   "Normal", "120/80", "15",
                                        "Calm", "5320",   "Tired",  "07:30:00"};
  std::mt19937 rng(7);
  std::vector<base::Value> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int minute = i * (31 * 24 * 60 - 1) / count;
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-%02d %02d:%02d:00", 1 + minute / 1440,
                  minute % 1440 / 60, minute % 60);
    size_t k = static_cast<size_t>(i) % 8;
    std::string value = kValues[k];
    if (k == 0) value = std::to_string(55 + static_cast<int>(rng() % 60));
    if (k == 1 && rng() % 5 == 0) value = "Abnormal";
    out.push_back({{"measuretype", kTypes[k]}, {"measuredate", date}, {"measureData", value}});
  }
  return out;
}

base::Value monthReply(World& w, const char* path) {
  net::ServerRequest r;
  r.method = "POST";
  r.path = path;
  r.fields = {{"userID", "7"}, {"page", "0"}};
  return base::Value::parse(w.app().handle(r).body);
}

void BM_HeartRateChartMonthToPng(benchmark::State& state) {
  World w;
  sim::HomeRecords::add(w.app(), "7", records(2000));
  base::Value reply = monthReply(w, "getMouthHrMyreport.do");
  size_t bytes = 0;
  for (auto _ : state) {
    auto chart = std::make_shared<HR_View>(ui::Rect{0, 233, ui::Screen::width(), 238});
    chart->setBackgroundColor(ui::Color::white());
    chart->setNumber(31);
    chart->setDataSource(reply);
    bytes = chart->snapshot(2).pngData().size();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HeartRateChartMonthToPng)->Unit(benchmark::kMillisecond);

void BM_EcgRingMonthToPng(benchmark::State& state) {
  World w;
  size_t bytes = 0;
  for (auto _ : state) {
    auto ring = std::make_shared<ECG_View>(ui::Rect{87.5, 179.375, 200, 200});
    ring->setBackgroundColor(ui::Color::clear());
    ring->setNormal_time("248");
    ring->setAbnormal_time("62");
    ring->setPercent(0.2f);
    bytes = ring->snapshot(2).pngData().size();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EcgRingMonthToPng)->Unit(benchmark::kMillisecond);

// The screen made and loaded in a window, then every measure switched to the month, each
// drawn from its cached month reply.
void BM_ReportScreenOpenOnAMonth(benchmark::State& state) {
  World w;
  sim::HomeRecords::add(w.app(), "7", records(2000));
  auto net = NetworkService::shareServeUtil();
  for (int m = 0; m < MyReportVC::kMeasureCount; ++m) {
    for (int p = 0; p < MyReportVC::kPeriodCount; ++p) {
      const std::string& path = MyReportVC::statisticsPath(m, p);
      net::ServerRequest r;
      r.method = "POST";
      r.path = path;
      r.fields = {{"userID", "7"}, {"page", "0"}};
      auto res = w.app().handle(r);
      if (res.status == 200) net->writeLocalfile(base::Value::parse(res.body), path);
    }
  }
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  for (auto _ : state) {
    auto report = std::make_shared<MyReportVC>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(report));
    window->layoutIfNeeded();
    auto& periods = *report->second_segmentedControl;
    periods.setSelectedSegmentIndex(MyReportVC::Month);
    for (int m = 0; m < MyReportVC::kMeasureCount; ++m) {
      report->first_segmentedControl->setSelectedSegmentIndex(m);
      report->first_segmentedControl_method(*report->first_segmentedControl);
    }
    window->layoutIfNeeded();
    state.PauseTiming();
    window->setRootViewController(nullptr);
    w.loop().advance(base::seconds(1));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportScreenOpenOnAMonth)->Unit(benchmark::kMillisecond);

// The month endpoints as the server answers them: the user's 10,000 records read, the month's
// figures computed and the reply written (other users' records are in the store too).
void BM_ServerMonthStatistics10000Records(benchmark::State& state) {
  World w;
  sim::HomeRecords::add(w.app(), "7", records(10000));
  sim::HomeRecords::add(w.app(), "8", records(2000));
  const char* path = state.range(0) == 0 ? "getMouthHrMyreport.do" : "getMyreportEcgmonth.do";
  size_t bytes = 0;
  for (auto _ : state) {
    net::ServerRequest r;
    r.method = "POST";
    r.path = path;
    r.fields = {{"userID", "7"}, {"page", "0"}};
    bytes = w.app().handle(r).body.size();
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
  state.SetLabel(path);
}
BENCHMARK(BM_ServerMonthStatistics10000Records)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The fake server's answers over a user's seeded days (30 days, and three years): the
// three-day download and the sleep month. Their time a stored record shows whether an answer
// grows with the store rather than with what it sends.
void BM_ServerRepliesOverSeededDays(benchmark::State& state) {
  World w;
  const int days = static_cast<int>(state.range(0));
  const char* path = state.range(1) == 0 ? "find3DayData.do" : "getMonthSleepMyreport.do";
  const auto stored = sim::HomeRecords::seed(w.app(), "7", days, w.loop().now());
  for (auto _ : state) {
    net::ServerRequest r;
    r.method = "POST";
    r.path = path;
    r.fields = {{"userID", "7"}, {"page", "0"}};
    benchmark::DoNotOptimize(w.app().handle(r).body.size());
  }
  state.counters["records"] = static_cast<double>(stored);
  state.counters["us_per_record"] = benchmark::Counter(
      static_cast<double>(stored) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(path);
}
BENCHMARK(BM_ServerRepliesOverSeededDays)
    ->ArgNames({"days", "reply"})
    ->ArgsProduct({{30, 1095}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The chart's drawing alone, without the PNG encoding.
void BM_HeartRateChartMonthDrawOnly(benchmark::State& state) {
  World w;
  sim::HomeRecords::add(w.app(), "7", records(2000));
  base::Value reply = monthReply(w, "getMouthHrMyreport.do");
  for (auto _ : state) {
    auto chart = std::make_shared<HR_View>(ui::Rect{0, 233, ui::Screen::width(), 238});
    chart->setBackgroundColor(ui::Color::white());
    chart->setNumber(31);
    chart->setDataSource(reply);
    benchmark::DoNotOptimize(chart->snapshot(2).pixelWidth());
  }
}
BENCHMARK(BM_HeartRateChartMonthDrawOnly)->Unit(benchmark::kMillisecond);
}  // namespace
