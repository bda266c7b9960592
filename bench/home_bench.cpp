// The home screen's data at scale:
//  - a three-day reply of 3,000 records parsed from its JSON text, split and written to the
//    three cache files, read back and regrouped (must stay under 20 ms);
//  - regrouping the cached home list, as every timeline reload does (under 20 ms);
//  - a reply's body as the HTTP layer receives it, read as a reply (the path the app takes);
//  - the reply's text parsed alone, beside the general JSON reader, simdjson without the tree and
//    Python's json.loads on the same text (the parse must beat the general reader by 2x and
//    Python's json.loads, and take at most 3x simdjson's parse alone);
//  - the home screen's first layout with 300 timeline rows: the screen made, its start-up,
//    the cache regrouped, the tiles and the table of three days laid out (under 30 ms).

#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/core/HomePublicMethod.h"
#include "app/dashboard/HomeViewController.h"
#include "bench/BenchFixtures.h"
#include "platform/base/Json.h"
#include "platform/net/JsonSession.h"
#include "platform/ui/UI.h"
#include "sim/servers/HomeRecords.h"

namespace {

using World = bench::AppWorld;

// Records of three days, `perDay` a day, of every kind (a fifth of them sleep details),
// oldest first within a day.
std::vector<base::Value> days(int perDay) {
  static const char* const kTypes[] = {"Heart Rate", "Blood Pressure", "Steps",       "SLEEP DEEP",
                                       "Mood",       "Breath Rate",    "SLEEP LIGHT", "ECG",
                                       "Fatigue",    "Sleep"};
  static const char* const kValues[] = {"72", "120/80", "5320",   "0:45",  "Calm",
                                        "15", "1:10",   "Normal", "Tired", "07:30"};
  std::vector<base::Value> out;
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < perDay; ++i) {
      int second = i * 86399 / perDay;
      char date[32];
      std::snprintf(date, sizeof date, "2016-05-%02d %02d:%02d:%02d.0", 5 + d, second / 3600,
                    second / 60 % 60, second % 60);
      out.push_back({{"measuretype", kTypes[i % 10]},
                     {"measuredate", date},
                     {"measureData", kValues[i % 10]}});
    }
  }
  return out;
}

std::string replyText(int perDay) {
  base::Value info = base::Value::array();
  auto all = days(perDay);
  for (int d = 0; d < 3; ++d) {
    base::Value day = base::Value::array();
    for (int i = d * perDay; i < (d + 1) * perDay; ++i) day.push_back(all[static_cast<size_t>(i)]);
    info.push_back(std::move(day));
  }
  return base::Value{{"statusCode", 1}, {"info", info}}.dump();
}

void BM_ParseAndCacheThreeDayReply(benchmark::State& state) {
  World w;
  std::string text = replyText(1000);
  auto method = std::make_shared<HomePublicMethod>();
  for (auto _ : state) {
    auto reply = base::parseJson(text, "bench");
    method->AnalyticalData(reply.value_or(base::Value()));
  }
  state.counters["records"] = 3000;
  state.counters["home_list"] = static_cast<double>(w.net()->HomeData.size());
}
BENCHMARK(BM_ParseAndCacheThreeDayReply)->Unit(benchmark::kMillisecond);

// The reply's text to its value tree (3,000 and 50,001 records), by the app's parser and by the
// peers it is measured against in the same run: the general JSON reader it replaced, simdjson's
// parse alone (what is left is building the tree), and Python's json.loads.
void recordCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(16667)->ArgName("perDay");
}

void BM_ParseReplyText(benchmark::State& state) {
  std::string text = replyText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(base::parseJson(text, "bench"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyText)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

// The same text held where nothing may be read past its end: it is copied before the parse.
void BM_ParseReplyTextWithoutRoomAfterIt(benchmark::State& state) {
  std::string text = replyText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(base::parseJson(std::string_view(text), "bench"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyTextWithoutRoomAfterIt)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

// The path a reply takes in the app: its body received in 16 KiB pieces as the HTTP layer
// receives them (with room kept after its end), then read as a reply.
void BM_InterpretReplyAsReceived(benchmark::State& state) {
  std::string text = replyText(static_cast<int>(state.range(0)));
  net::HttpResponse response;
  response.status = 200;
  for (size_t at = 0; at < text.size(); at += 16384)
    net::appendReceived(response.body, text.data() + at, std::min<size_t>(16384, text.size() - at));
  for (auto _ : state) benchmark::DoNotOptimize(net::JsonSession::interpret(response));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InterpretReplyAsReceived)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

void BM_ParseReplyTextGeneralReader(benchmark::State& state) {
  std::string text = replyText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyTextGeneralReader)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

void BM_ParseReplyTextSimdjsonOnly(benchmark::State& state) {
  std::string text = replyText(static_cast<int>(state.range(0)));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    benchmark::DoNotOptimize(parser.parse(text).get(root));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyTextSimdjsonOnly)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

// python3 parses the same text after a warm-up, 200 times for 3,000 records (fewer for more),
// and prints the median time of one parse.
void BM_ParseReplyTextPython(benchmark::State& state) {
  const int perDay = static_cast<int>(state.range(0));
  auto file = std::filesystem::temp_directory_path() /
              ("zuvo-bench-reply-" + std::to_string(perDay) + ".json");
  {
    std::ofstream out(file, std::ios::binary);
    out << replyText(perDay);
  }
  const std::string command =
      "python3 -c 'import json,sys,time,statistics\n"
      "t=open(sys.argv[1]).read()\njson.loads(t)\nd=[]\n"
      "for _ in range(max(10,600000//(3*int(sys.argv[2])))):\n"
      " s=time.perf_counter();json.loads(t);d.append(time.perf_counter()-s)\n"
      "print(statistics.median(d))' " +
      file.string() + " " + std::to_string(perDay);
  for (auto _ : state) {
    double seconds = -1;
    if (FILE* p = popen(command.c_str(), "r")) {
      if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
      pclose(p);
    }
    if (seconds < 0) {
      state.SkipWithError("python3 did not run");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_ParseReplyTextPython)
    ->Apply(recordCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_RegroupHomeList(benchmark::State& state) {
  World w;
  auto method = std::make_shared<HomePublicMethod>();
  method->AnalyticalData(base::Value::parse(replyText(1000)));
  for (auto _ : state) {
    w.net()->readHomeData();
    w.net()->groupHomeData(w.net()->HomeData);
  }
  state.counters["days"] = static_cast<double>(w.net()->homeDataSource.size());
}
BENCHMARK(BM_RegroupHomeList)->Unit(benchmark::kMillisecond);

void BM_HomeScreenFirstLayout300Rows(benchmark::State& state) {
  World w;
  // 164 records a day of which 100 are timeline rows (no sleep details, one steps and one
  // sleep record a day).
  auto records = days(164);
  sim::HomeRecords::add(w.app(), "7", records);
  std::string text = replyText(164);
  std::make_shared<HomePublicMethod>()->AnalyticalData(base::Value::parse(text));
  // The screen shows the cache; its own download (measured above) is left out here.
  w.app().failPath("find3DayData.do", 500);
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  size_t rows = 0;
  for (auto _ : state) {
    auto home = std::make_shared<HomeViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(home));
    w.loop().runUntilIdle();
    window->layoutIfNeeded();
    state.PauseTiming();
    rows = 0;
    for (int s = 0; s < home->tableView->numberOfSections(); ++s)
      rows += static_cast<size_t>(home->tableView->numberOfRowsInSection(s));
    window->setRootViewController(nullptr);
    w.loop().advance(base::seconds(1));
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HomeScreenFirstLayout300Rows)->Unit(benchmark::kMillisecond);

// The layout alone: the screen is made and started outside the measure; the first layout
// builds the tiles' texts, the 300 rows and the three day headers.
void BM_HomeScreenLayoutOnly300Rows(benchmark::State& state) {
  World w;
  sim::HomeRecords::add(w.app(), "7", days(164));
  std::make_shared<HomePublicMethod>()->AnalyticalData(base::Value::parse(replyText(164)));
  w.app().failPath("find3DayData.do", 500);
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  for (auto _ : state) {
    state.PauseTiming();
    auto home = std::make_shared<HomeViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(home));
    state.ResumeTiming();
    w.loop().runUntilIdle();
    window->layoutIfNeeded();
    state.PauseTiming();
    window->setRootViewController(nullptr);
    w.loop().advance(base::seconds(1));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomeScreenLayoutOnly300Rows)->Unit(benchmark::kMillisecond);

}  // namespace
