// The receive path: bytes notified by the wearable on a characteristic, carried by the
// simulated radio over the run loop, dispatched by the BLE manager and delivered as a named
// notification to an observer. Reported as packets per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/ble/SimulatedRadio.h"
#include "platform/store/Sandbox.h"
#include "sim/wearable/SimulatedWearable.h"
#include "sim/wearable/WearableProtocol.h"

namespace {

// Measures the cost of one packet from the simulated wearable to an observer in the app. The
// constructor builds the whole chain in dependency order: sandbox, fresh singletons, run loop,
// radio, wearable, then the BLE tool that scans and connects. run() then sends the same frame once
// per iteration and drains the loop, so each send is finished before the next. Time is virtual, so
// connecting costs no real waiting.
class ReceiveWorld {
 public:
  ReceiveWorld() {
    base::setLogSink([](std::string_view) {});
    home_ = std::filesystem::temp_directory_path() /
            ("zuvo-bench-" + std::to_string(std::random_device{}()));
    store::Sandbox::setHome(home_);
    base::SingletonRegistry::resetAll();
    loop_ = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
    base::RunLoop::setMain(loop_);
    radio_ = std::make_shared<ble::SimulatedRadio>();
    ble::Radio::setShared(radio_);
    wearable_ = std::make_shared<sim::SimulatedWearable>();
    wearable_->placeOn(*radio_);
    auto tool = ZuvoBLETool::shareInstance();
    loop_->runUntilIdle();
    tool->startScan();
    loop_->advance(base::seconds(1));
  }
  ~ReceiveWorld() {
    base::SingletonRegistry::resetAll();
    base::RunLoop::setMain(nullptr);
    base::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  bool connected() const { return wearable_->isConnected(); }

  // The name must be the one the app posts for this packet; otherwise the count stays at 0 and the
  // run is reported as an error.
  void run(benchmark::State& state, const char* name, const std::vector<uint8_t>& packet) {
    if (!connected()) {
      state.SkipWithError("the wearable did not connect");
      return;
    }
    int64_t delivered = 0;
    // The handler writes to the local counter by reference; the counter is declared first, so it
    // outlives this handle.
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        name, [&delivered](const base::Notification& n) {
          benchmark::DoNotOptimize(n.userInfo);
          ++delivered;
        });
    for (auto _ : state) {
      wearable_->sendRaw(sim::wearable_uuid::heartBeat(), packet);
      loop_->runUntilIdle();
    }
    // Exactly one delivery per iteration is expected: after 1,000 iterations, both 999 and 1,001
    // fail.
    if (delivered != static_cast<int64_t>(state.iterations()))
      state.SkipWithError("a packet was not delivered");
    state.SetItemsProcessed(delivered);
    // kIsRate divides by the measured time: 50,000 deliveries in 0.5 s show as 100,000 packets/s.
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  }

 private:
  std::filesystem::path home_;
  std::shared_ptr<base::RunLoop> loop_;
  std::shared_ptr<ble::SimulatedRadio> radio_;
  std::shared_ptr<sim::SimulatedWearable> wearable_;
};

void BM_ReceiveBatteryPacket(benchmark::State& state) {
  ReceiveWorld world;
  world.run(state, "battery_state_result", sim::buildWearableFrame(0x43, {0x50}));
}
BENCHMARK(BM_ReceiveBatteryPacket);

void BM_ReceiveBloodPressureResult(benchmark::State& state) {
  ReceiveWorld world;
  world.run(state, "blood_pressure_result",
            sim::buildWearableFrame(0x41, {0x00, 0x10, 0x5E, 0x5F, 0x80, 0x52}));
}
BENCHMARK(BM_ReceiveBloodPressureResult);

}  // namespace
