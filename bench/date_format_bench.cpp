// Dates in the app's most used pattern, "yyyy-MM-dd HH:mm:ss", in a zone with daylight
// saving: 100,000 instants written as local texts, the same texts read back, and the
// measurement store's conversion of a local text to its UTC text (one read, one write). The
// same fields with a quoted 'T' show the general reader that other patterns go through.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/text/DateFormat.h"

namespace {

constexpr const char* kPattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kGeneralPattern = "yyyy-MM-dd'T'HH:mm:ss";
constexpr int kCount = 100000;

// Instants an hour and a few seconds apart from 2016 on, so they cross several
// daylight-saving changes.
std::vector<base::TimePoint> instants() {
  setenv("TZ", "Europe/Rome", 1);
  tzset();
  std::vector<base::TimePoint> out;
  out.reserve(kCount);
  for (int i = 0; i < kCount; ++i) out.push_back(base::fromSeconds(1451606400.0 + i * 3607.0));
  return out;
}

std::vector<std::string> texts(const std::vector<base::TimePoint>& ts,
                               const char* pattern = kPattern) {
  std::vector<std::string> out;
  out.reserve(ts.size());
  for (auto t : ts) out.push_back(text::formatDate(pattern, t));
  return out;
}

void formatAll(benchmark::State& state, const char* pattern) {
  auto ts = instants();
  for (auto _ : state) {
    for (auto t : ts) benchmark::DoNotOptimize(text::formatDate(pattern, t));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void parseAll(benchmark::State& state, const char* pattern) {
  auto all = texts(instants(), pattern);
  for (auto _ : state) {
    for (const auto& s : all) benchmark::DoNotOptimize(text::parseDate(pattern, s));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format100k(benchmark::State& state) {
  formatAll(state, kPattern);
}
BENCHMARK(BM_Format100k)->Unit(benchmark::kMillisecond);

void BM_Parse100k(benchmark::State& state) {
  parseAll(state, kPattern);
}
BENCHMARK(BM_Parse100k)->Unit(benchmark::kMillisecond);

void BM_Format100kGeneral(benchmark::State& state) {
  formatAll(state, kGeneralPattern);
}
BENCHMARK(BM_Format100kGeneral)->Unit(benchmark::kMillisecond);

void BM_Parse100kGeneral(benchmark::State& state) {
  parseAll(state, kGeneralPattern);
}
BENCHMARK(BM_Parse100kGeneral)->Unit(benchmark::kMillisecond);

void BM_LocalToUtcText100k(benchmark::State& state) {
  auto all = texts(instants());
  for (auto _ : state) {
    for (const auto& s : all) {
      auto t = text::parseDate(kPattern, s);
      benchmark::DoNotOptimize(text::formatDate(kPattern, *t, text::Zone::UTC));
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LocalToUtcText100k)->Unit(benchmark::kMillisecond);

}  // namespace
