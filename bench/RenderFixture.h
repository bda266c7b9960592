#pragma once

// The loop of the view benchmarks: fresh singletons on a virtual clock, the string table read
// once outside the loop, then in every iteration a view made afresh and rendered to a 2x PNG.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/text/Localization.h"
#include "platform/ui/View.h"

namespace bench {

using ViewMaker = std::function<std::shared_ptr<ui::View>()>;

// `warmKey`: any key of the string table, read before the loop.
inline void renderLoop(benchmark::State& state, const ViewMaker& make, const char* warmKey) {
  base::SingletonRegistry::resetAll();
  auto loop = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
  base::RunLoop::setMain(loop);
  text::localized(warmKey);
  for (auto _ : state) {
    auto v = make();
    auto png = v->snapshot(2.0).pngData();
    benchmark::DoNotOptimize(png.data());
  }
  base::SingletonRegistry::resetAll();
  base::RunLoop::setMain(nullptr);
}

}  // namespace bench
