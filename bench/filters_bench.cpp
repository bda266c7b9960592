// The display filter chains in samples per second on one core. The wearable streams 250 samples
// per second; each chain must keep up at least 10,000 times over (2.5 M samples/s).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/measurement/DisplayFilters.h"
#include "sim/wearable/WaveformGenerator.h"

namespace {

constexpr int kBlock = 2500;  // ten seconds of stream per iteration

std::vector<int32_t> stream(sim::WaveformGenerator::Kind kind) {
  sim::WaveformGenerator g(kind, 1, 72);
  return g.next(kBlock);
}

void BM_EcgChain(benchmark::State& state) {
  const auto raw = stream(sim::WaveformGenerator::Kind::Ecg);
  DisplayFilters f;
  f.resetEcgChain();
  for (auto _ : state) {
    for (int32_t x : raw) benchmark::DoNotOptimize(f.ecgProcessSample(f.ecgBiquadFilter(x)));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_EcgChain);

void BM_PulseWaveChain(benchmark::State& state) {
  const auto raw = stream(sim::WaveformGenerator::Kind::PulseWave);
  DisplayFilters f;
  f.resetPpgChain();
  for (auto _ : state) {
    for (int32_t x : raw) benchmark::DoNotOptimize(f.ppgProcessSample(x));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PulseWaveChain);

// As the screens call them: the free functions on the process-wide instance.
void BM_EcgChainShared(benchmark::State& state) {
  const auto raw = stream(sim::WaveformGenerator::Kind::Ecg);
  ecgRemoveBaseline(0, 1);
  ecgLowPassFir(0, 1);
  ecgBiquadReset();
  for (auto _ : state) {
    for (int32_t x : raw) benchmark::DoNotOptimize(ecgProcessSample(ecgBiquadFilter(x)));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_EcgChainShared);

void BM_PulseWaveChainShared(benchmark::State& state) {
  const auto raw = stream(sim::WaveformGenerator::Kind::PulseWave);
  ppgRemoveBaseline(0, 1);
  ppgLowPassFir(0, 1);
  for (auto _ : state) {
    for (int32_t x : raw) benchmark::DoNotOptimize(ppgProcessSample(x));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PulseWaveChainShared);

}  // namespace
