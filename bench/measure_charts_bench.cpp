// The report charts of blood pressure, the zone plot, breath rate, mood and fatigue, steps and
// sleep, each made afresh with a month of data (as a page fill makes it) and rendered to a 2x
// PNG. Each must take under 10 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "bench/RenderFixture.h"
#include "platform/base/Log.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasureReportEndpoints.h"

namespace {

using Reply = base::Value (*)(const std::vector<sim::StatRecord>&, const std::string&,
                              sim::ReportPeriod);

// A month's reply over thirty generated days (every day of the month has records).
base::Value month(Reply reply) {
  // generate gets 31 and an end point of 20,484 days after the zero TimePoint: 56 years of 365
  // days, 14 leap days and 30 more. Counted from 1 January 1970 that is 31 January 2026. The fixed
  // date makes the charts independent of the day the benchmark runs.
  std::vector<sim::StatRecord> records;
  const auto now = base::TimePoint{} + std::chrono::hours(24 * (365 * 56 + 14 + 30));
  for (const auto& r : sim::HomeRecords::generate(31, now))
    records.push_back(
        {r.value("measuredate", ""), r.value("measuretype", ""), r.value("measureData", "")});
  // The last record's date, cut to its first ten characters (the day without the time), tells the
  // reply which month to cover. back() needs at least one record, so the generator must not return
  // an empty list.
  const std::string anchor = records.back().date.substr(0, 10);
  return reply(records, anchor, sim::ReportPeriod::Month);
}

// A reply that is not an object, or lacks the key, gives a default Value instead of a failed
// lookup, so a chart would then be timed without its data.
base::Value member(const base::Value& v, const char* key) {
  return v.is_object() && v.contains(key) ? v.at(key) : base::Value();
}

const ui::Rect kFrame{0, 0, 375, 220};

void render(benchmark::State& state, const bench::ViewMaker& make) {
  // The empty sink drops log text, which keeps the cost of writing it out of the measured time.
  base::setLogSink([](std::string_view) {});
  bench::renderLoop(state, make, "week_sun");
}

void BM_BloodPressureMonth(benchmark::State& state) {
  // The reply is built once, before the loop, so its cost stays out of the timing. The lambda
  // holds rows by reference, which is valid only until this function returns.
  const auto rows = member(month(&sim::MeasureReportEndpoints::bloodPressureReply), "info");
  render(state, [&] {
    auto v = std::make_shared<BP_1_View>(kFrame);
    v->setBackgroundColor(ui::Color::white());
    v->setNumber(31);
    v->setDataSource(rows);
    return v;
  });
}
BENCHMARK(BM_BloodPressureMonth)->Unit(benchmark::kMillisecond);

void BM_ZonePlot(benchmark::State& state) {
  render(state, [] {
    // This plot takes a single reading, 130 over 85, so no month is generated and the lambda
    // captures nothing.
    auto v = std::make_shared<LocationView>(ui::Rect{0, 0, 200, 150});
    v->setDBP(85);
    v->setSBP(130);
    return v;
  });
}
BENCHMARK(BM_ZonePlot)->Unit(benchmark::kMillisecond);

void BM_BreathRateMonth(benchmark::State& state) {
  const auto rows = member(month(&sim::MeasureReportEndpoints::breathReply), "info");
  render(state, [&] {
    auto v = std::make_shared<BR_View>(kFrame);
    v->setBackgroundColor(ui::Color::white());
    v->setNumber(31);
    v->setDataSource(rows);
    return v;
  });
}
BENCHMARK(BM_BreathRateMonth)->Unit(benchmark::kMillisecond);

void BM_MoodFatigueMonth(benchmark::State& state) {
  const auto reply = month(&sim::MeasureReportEndpoints::moodFatigueReply);
  render(state, [&] {
    auto v = std::make_shared<HRV_View>(kFrame);
    v->setBackgroundColor(ui::Color::white());
    v->setNumber(31);
    // Both series come from one reply. They are looked up and copied inside the lambda, so each
    // new view also pays for two member calls, unlike the charts that take their rows beforehand.
    v->setFatigue_arr(member(reply, "fatigue"));
    v->setMood_arr(member(reply, "mood"));
    return v;
  });
}
BENCHMARK(BM_MoodFatigueMonth)->Unit(benchmark::kMillisecond);

void BM_StepsMonth(benchmark::State& state) {
  const auto rows = member(month(&sim::MeasureReportEndpoints::stepsReply), "info");
  render(state, [&] {
    auto v = std::make_shared<STEP_View>(kFrame);
    v->setNumber(31);
    v->setDataSource(rows);
    return v;
  });
}
BENCHMARK(BM_StepsMonth)->Unit(benchmark::kMillisecond);

void BM_SleepMonth(benchmark::State& state) {
  const auto reply = month(&sim::MeasureReportEndpoints::sleepReply);
  render(state, [&] {
    auto v = std::make_shared<SLEEP_View>(kFrame);
    v->setNumber(31);
    // The sleep chart takes the whole reply, where the blood pressure, breath rate and steps
    // charts take only its "info" member.
    v->setDataSource(reply);
    return v;
  });
}
BENCHMARK(BM_SleepMonth)->Unit(benchmark::kMillisecond);

}  // namespace
