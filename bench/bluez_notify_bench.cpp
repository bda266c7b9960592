// The BlueZ bridge: 10,000 value notifications sent by the mock BlueZ (python-dbusmock on a
// private bus) on the pulse-wave characteristic, one every 200 us, each carrying the moment
// its PropertiesChanged was sent. The latency is from that moment to the app's dispatch (the
// BLE manager posting pulse_wave_result), on a real clock; reported as median and 99th
// percentile in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "app/device/ZuvoBLETool.h"
#include "platform/base/Hex.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/ble/BluezRadio.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "tests/support/BluezMockBus.h"

namespace {

// Runs the app's BLE manager against a mock BlueZ on a real clock and times each notification. One
// thread asks the mock to send while the benchmark's thread runs the loop, where the observer
// turns each stamp into a latency. The radio must be shared before the BLE tool is created, and
// the characteristic must be notifying before sending starts. One burst is 10,000 sends 200 us
// apart, about 2 s.
constexpr uint32_t kCount = 10000;
constexpr uint32_t kIntervalUs = 200;

// The stamps must come from this same clock, or the subtraction in the observer has no meaning.
int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The stamp in the first 8 bytes of the value, from the hex text the app posts.
int64_t stampOf(const std::string& hex) {
  // Eight bytes take 16 hex digits; shorter text gives -1, which the observer drops.
  if (hex.size() < 16) return -1;
  uint64_t v = 0;
  // The lowest byte comes first, so the loop starts at byte 7: "0102000000000000" gives 0x0201,
  // which is 513.
  for (int i = 7; i >= 0; --i) {
    int hi = base::hexDigitValue(hex[2 * i]), lo = base::hexDigitValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return -1;
    v = (v << 8) | static_cast<uint64_t>(hi * 16 + lo);
  }
  return static_cast<int64_t>(v);
}

void BM_BluezNotificationLatency(benchmark::State& state) {
  if (auto why = testing_support::BluezMockBus::unavailableReason(); !why.empty()) {
    state.SkipWithError(("BlueZ mock not available: " + why).c_str());
    return;
  }
  base::setLogSink([](std::string_view) {});
  auto home = std::filesystem::temp_directory_path() /
              ("zuvo-bench-" + std::to_string(std::random_device{}()));
  store::Sandbox::setHome(home);
  base::SingletonRegistry::resetAll();
  auto loop = std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>());
  base::RunLoop::setMain(loop);
  // Runs the loop in 2 ms slices until the condition holds or the limit passes. The condition is
  // tested once more at the end, so one met in the last slice still counts.
  auto runUntil = [&](auto done, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) loop->runFor(base::millis(2));
    return done();
  };

  {
    testing_support::BluezMockBus bus;
    if (!bus.error().empty()) {
      state.SkipWithError(bus.error().c_str());
      return;
    }
    bus.addAdapter("hci0");
    std::string device = bus.addWearable("hci0", "C4:7F:51:0A:3E:01", "Zuvo");
    ble::BluezRadio::Options options;
    options.busAddress = bus.address();
    options.adapter = "hci0";
    auto radio = ble::BluezRadio::make(options);
    radio->waitForStartup(std::chrono::seconds(20));
    ble::Radio::setShared(radio);

    auto tool = ZuvoBLETool::shareInstance();
    runUntil([&] { return tool->BLEstates; }, std::chrono::seconds(10));
    tool->startScan();
    // The null test comes first because the characteristic is unset until it has been discovered.
    bool ready = runUntil(
        [&] {
          return tool->characteristic_PulseWave && tool->characteristic_PulseWave->isNotifying();
        },
        std::chrono::seconds(20));
    if (!ready) {
      state.SkipWithError("the wearable did not connect");
    } else {
      std::vector<int64_t> latencies;
      // Room for the full burst is taken now, so that growing the vector does not delay the
      // dispatch being timed.
      latencies.reserve(kCount);
      auto observer = base::NotificationCenter::defaultCenter().addObserver(
          "pulse_wave_result", [&](const base::Notification& n) {
            // The time is read before the hex text is decoded, which keeps the decoding out of the
            // latency.
            int64_t now = monotonicNs();
            if (!n.userInfo.is_string()) return;
            int64_t stamp = stampOf(n.userInfo.get<std::string>());
            if (stamp > 0) latencies.push_back(now - stamp);
          });
      for (auto _ : state) {
        latencies.clear();
        uint32_t sent = 0;
        std::thread sender([&] {
          sent = bus.emitTimed(device, "facebead-ffff-eeee-0005-facebeadaaaa", kCount, kIntervalUs);
        });
        runUntil([&] { return latencies.size() >= kCount; }, std::chrono::seconds(60));
        // The join must come before sent is read, since the other thread writes it.
        sender.join();
        // The extra 50 ms lets surplus notifications arrive, so the count check below sees them
        // too.
        loop->runFor(base::millis(50));
        if (sent != kCount || latencies.size() != kCount) {
          state.SkipWithError("not every notification arrived");
          break;
        }
      }
      if (latencies.size() == kCount) {
        std::sort(latencies.begin(), latencies.end());
        // With 10,000 sorted values the median is at index 5,000 and the 99th percentile at 9,900;
        // dividing by 1,000 turns ns into us.
        state.counters["median_us"] = static_cast<double>(latencies[kCount / 2]) / 1000.0;
        state.counters["p99_us"] = static_cast<double>(latencies[kCount * 99 / 100]) / 1000.0;
        state.counters["max_us"] = static_cast<double>(latencies.back()) / 1000.0;
        state.counters["notifications"] = static_cast<double>(latencies.size());
      }
    }
    radio->shutdown();
  }
  base::SingletonRegistry::resetAll();
  base::RunLoop::setMain(nullptr);
  base::setLogSink(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}
// One iteration is already a full burst, and wall time is used because much of the work happens
// outside this thread.
BENCHMARK(BM_BluezNotificationLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
