// The measurement store's offline queue and home list at scale:
//  - one enqueue while 1,000 or 10,000 records are queued (one line appended to the queue's
//    journal and flushed to disk, whatever the queue's length);
//  - 10,000 records queued offline, then flushed in one send to the in-process fake server
//    when the network is back;
//  - grouping a home list of 10,000 records into days (must stay under 20 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/core/EachModel.h"
#include "bench/BenchFixtures.h"
#include "sim/servers/MeasurementUploads.h"

namespace {

// The app starts offline, so every measurement goes to the offline queue.
class World : public bench::AppWorld {
 public:
  World() : AppWorld(/*offline=*/true) {}
};

using bench::heartRateRecord;

void BM_EnqueueWhileQueued(benchmark::State& state) {
  World w;
  const int queued = static_cast<int>(state.range(0));
  for (int i = 0; i < queued; ++i) w.net()->addOffLineData(heartRateRecord(i));
  int i = queued;
  for (auto _ : state) w.net()->addOffLineData(heartRateRecord(i++));
  state.counters["queued"] = static_cast<double>(w.net()->offLineDataArray().size());
}
// A fixed number of iterations keeps the queue near its starting length.
BENCHMARK(BM_EnqueueWhileQueued)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

void BM_QueueTenThousandThenFlush(benchmark::State& state) {
  constexpr int kRecords = 10000;
  for (auto _ : state) {
    World w;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRecords; ++i) w.net()->addOffLineData(heartRateRecord(kRecords - i));
    auto t1 = std::chrono::steady_clock::now();
    w.net()->updateNetType(1);
    w.loop().advance(base::seconds(1));
    auto t2 = std::chrono::steady_clock::now();
    if (!w.net()->offLineDataArray().empty() ||
        sim::MeasurementUploads::records(w.app()).size() != kRecords) {
      state.SkipWithError("the flush did not send every record");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    state.counters["queue_s"] = std::chrono::duration<double>(t1 - t0).count();
    state.counters["flush_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
}
BENCHMARK(BM_QueueTenThousandThenFlush)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

EachModelList homeList(int n, int days) {
  EachModelList list;
  list.reserve(n);
  const char* types[] = {"Heart Rate", "Steps", "Sleep", "Blood Pressure", "ECG", "Mood"};
  // Newest first: day 0 is the latest.
  for (int i = 0; i < n; ++i) {
    int day = i * days / n;
    int secondOfDay = 86399 - (i % (n / days)) * 86399 / (n / days);
    char date[32];
    std::snprintf(date, sizeof date, "2016-%02d-%02d %02d:%02d:%02d", 12 - day / 28, 28 - day % 28,
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    auto m = std::make_shared<EachModel>();
    m->measuredate = date;
    m->measuretype = types[i % 6];
    m->measureData = "72";
    list.push_back(std::move(m));
  }
  return list;
}

void BM_GroupHomeList(benchmark::State& state) {
  World w;
  auto list = homeList(10000, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    w.net()->groupHomeData(list);
    benchmark::DoNotOptimize(w.net()->homeDataSource.data());
  }
  state.counters["days_shown"] = static_cast<double>(w.net()->homeDateArray.size());
}
// All 10,000 records in three days (every record grouped and thinned), and over 100 days.
BENCHMARK(BM_GroupHomeList)->Arg(3)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
