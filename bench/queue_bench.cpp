// The offline queue at the sizes a long time offline reaches:
//  - one enqueue while 1,000, 10,000 or 50,000 records are queued: one line appended to the
//    queue's journal and flushed to disk (fdatasync), whatever the queue's length;
//  - beside it, the same queues replaced whole on every enqueue (the journal folded into the
//    queue file: a new file written, flushed with fsync and renamed over the old one), which is
//    what an enqueue cost before the journal;
//  - removing an acknowledged batch of 500 records (the oldest) while 1,000, 10,000 or 50,000
//    are queued: one "#sent" line appended to the journal, the file replaced only once the
//    journal outgrows it; beside it, the same removal with the whole queue written each time,
//    which is what a removal cost before (the iteration time is the removal's wall time, mostly
//    the disk's flush; `removal_cpu_ms` its CPU time; `cycle_ms` adds the untimed refill of 500
//    records that keeps the queue's length);
//  - flushing 50,000 queued records to the in-process fake server in batches, with the peak
//    resident memory of the process during the flush (must stay under 64 MB).
//
// The sandbox is a folder below the system's temporary folder, so the disk is that one's (check
// its file system with `df -T`). Enqueue and removal targets: with 50,000 queued within 2x of
// with 1,000.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include "app/core/OfflineUploadQueue.h"
#include "bench/BenchFixtures.h"
#include "platform/store/AtomicFile.h"
#include "sim/servers/MeasurementUploads.h"

namespace {

// The app starts offline, so every measurement goes to the offline queue. The server counts
// the records it takes (it keeps none, so the process's memory is the app's).
class World : public bench::AppWorld {
 public:
  World() : AppWorld(/*offline=*/true) {
    app().route(sim::MeasurementUploads::kPath,
                [this](const net::ServerRequest& r, sim::FakeAppServer&) {
                  base::Value data;
                  if (!sim::MeasurementUploads::checkForm(r, data).empty())
                    return sim::FakeAppServer::status(0);
                  taken_ += data.size();
                  return sim::FakeAppServer::status(1);
                });
  }
  size_t taken() const { return taken_; }

  // The queue file with n records, written at once (as n enqueues would leave it).
  void writeQueue(int n) {
    std::string text = "[\n";
    for (int i = 0; i < n; ++i) {
      text += bench::heartRateRecord(i).dump(2);
      text += i + 1 < n ? ",\n" : "\n]";
    }
    store::writeFileAtomically(NetworkService::perUserFilePath(UserFile::offLineDataArray).value(),
                               text);
  }

 private:
  size_t taken_ = 0;
};

// The resident set's peak since the last reset, in kilobytes.
long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The CPU time this thread has used.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_EnqueueWhileQueued(benchmark::State& state) {
  World w;
  const int queued = static_cast<int>(state.range(0));
  w.writeQueue(queued);
  w.net()->reloadOffLineData();
  int i = queued;
  for (auto _ : state) w.net()->addOffLineData(bench::heartRateRecord(i++));
  state.counters["queued"] = static_cast<double>(i);
}
// A fixed number of iterations keeps the queue near its starting length.
BENCHMARK(BM_EnqueueWhileQueued)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// The peer: each enqueue replaces the queue file whole (the record is added untimed, then the
// queue folded into the file).
void BM_RewriteWhileQueued(benchmark::State& state) {
  World w;
  const int queued = static_cast<int>(state.range(0));
  w.writeQueue(queued);
  auto file = NetworkService::perUserFilePath(UserFile::offLineDataArray).value();
  OfflineUploadQueue q([file]() -> std::optional<std::filesystem::path> { return file; });
  q.reload();
  int i = queued;
  for (auto _ : state) {
    state.PauseTiming();
    q.append({bench::heartRateRecord(i++)});
    state.ResumeTiming();
    if (!q.fold()) {
      state.SkipWithError("the queue file could not be written");
      break;
    }
  }
  state.counters["queued"] = static_cast<double>(i);
}
BENCHMARK(BM_RewriteWhileQueued)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

void BM_RemoveSentBatch(benchmark::State& state) {
  constexpr size_t kBatch = 500;
  World w;
  const int queued = static_cast<int>(state.range(0));
  const bool rewrite = state.range(1) != 0;
  w.writeQueue(queued);
  auto file = NetworkService::perUserFilePath(UserFile::offLineDataArray).value();
  OfflineUploadQueue q([file]() -> std::optional<std::filesystem::path> { return file; });
  q.reload();
  int next = queued;
  double removal = 0, removalCpu = 0, cycle = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    OfflineUploadQueue::Records batch = q.oldest(kBatch), more;
    for (size_t i = 0; i < kBatch; ++i) more.push_back(bench::heartRateRecord(next++));
    q.append(more);
    auto t1 = std::chrono::steady_clock::now();
    double cpu0 = threadCpuSeconds();
    q.removeSent(batch);
    if (rewrite && !q.fold()) {
      state.SkipWithError("the queue file could not be written");
      break;
    }
    auto t2 = std::chrono::steady_clock::now();
    removalCpu += threadCpuSeconds() - cpu0;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    removal += std::chrono::duration<double>(t2 - t1).count();
    cycle += std::chrono::duration<double>(t2 - t0).count();
  }
  if (q.size() != static_cast<size_t>(queued)) state.SkipWithError("the queue changed length");
  state.counters["cycle_ms"] = benchmark::Counter(cycle * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["removal_ms"] =
      benchmark::Counter(removal * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["removal_cpu_ms"] =
      benchmark::Counter(removalCpu * 1e3, benchmark::Counter::kAvgIterations);
}
// rewrite 0: as the queue removes; 1: the whole queue written at each removal (the peer).
BENCHMARK(BM_RemoveSentBatch)
    ->ArgNames({"queued", "rewrite"})
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FlushFiftyThousand(benchmark::State& state) {
  constexpr int kRecords = 50000;
  for (auto _ : state) {
    World w;
    w.writeQueue(kRecords);
    resetPeak();
    auto t0 = std::chrono::steady_clock::now();
    w.net()->updateNetType(1);
    for (int i = 0; i < 1000 && w.taken() < kRecords; ++i) w.loop().advance(base::seconds(1));
    auto t1 = std::chrono::steady_clock::now();
    long peak = peakKb();
    if (w.taken() != kRecords || !w.net()->offLineDataArray().empty()) {
      state.SkipWithError("the flush did not send every record");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
  }
}
BENCHMARK(BM_FlushFiftyThousand)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
