// Arbitrary bytes on the wearable's characteristics, through the simulated radio into the BLE
// manager's dispatch, with an observer that reads every packet field the way the screens do.
// The first input byte picks the characteristic and the binding state; the rest is the value.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/QDBaseView.h"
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

struct World {
  std::shared_ptr<base::RunLoop> loop;
  std::shared_ptr<ble::SimulatedRadio> radio;
  std::shared_ptr<sim::SimulatedWearable> wearable;
  std::shared_ptr<ZuvoBLETool> tool;
  base::Observation reader;
  uint64_t sink = 0;
};

World& world() {
  static World* w = [] {
    auto* w = new World();
    base::setLogSink([](std::string_view) {});
    static const auto home =
        std::filesystem::temp_directory_path() / ("zuvo-fuzz-" + std::to_string(::getpid()));
    store::Sandbox::setHome(home);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(home, ec);
    });
    w->loop = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
    base::RunLoop::setMain(w->loop);
    w->radio = std::make_shared<ble::SimulatedRadio>();
    ble::Radio::setShared(w->radio);
    w->wearable = std::make_shared<sim::SimulatedWearable>();
    w->wearable->placeOn(*w->radio);
    w->tool = ZuvoBLETool::shareInstance();
    w->loop->runUntilIdle();
    w->tool->startScan();
    w->loop->advance(base::seconds(1));
    // Reads the fields the screens read (bytes 3 to 13) and those around the packet's end.
    w->reader =
        base::NotificationCenter::defaultCenter().addObserver("", [w](const base::Notification& n) {
          if (!n.userInfo.is_string()) return;
          const std::string text = n.userInfo.get<std::string>();
          size_t end = QDBaseView::packetByteCount(text);
          for (size_t k : {size_t{3}, size_t{5}, size_t{6}, size_t{9}, size_t{10}, size_t{13},
                           end - 1, end, end + 1}) {
            w->sink += QDBaseView::packetByte(text, k).value_or(0);
            w->sink += QDBaseView::packetTime(text, k).value_or(0);
            w->sink += QDBaseView::packetUnsigned(text, k, 2).value_or(0);
            w->sink += QDBaseView::packetDecimalByte(text, k).value_or(0);
          }
          w->sink += QDBaseView::hexStr(text);
          w->sink += QDBaseView::getBinaryByhex(text.substr(0, 16)).size();
        });
    return w;
  }();
  return *w;
}

const ble::Uuid& characteristicFor(uint8_t pick) {
  namespace u = sim::wearable_uuid;
  static const ble::Uuid* all[] = {&u::heartBeat(), &u::measure(),   &u::hrv(),
                                   &u::rawEcg(),    &u::pulseWave(), &u::match(),
                                   &u::clock(),     &u::update(),    &u::bulkData()};
  return *all[pick % 9];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (size == 0) return 0;
  if (!w.wearable->isConnected()) {  // keep the link up whatever a packet did
    w.tool->startScan();
    w.loop->advance(base::seconds(1));
  }
  w.tool->isBind = (data[0] & 0x80) != 0;
  std::vector<uint8_t> value(data + 1, data + size);
  w.wearable->sendRaw(characteristicFor(data[0] & 0x7F), value);
  w.loop->runUntilIdle();
  // The wearable's own frame check takes the same bytes.
  auto frame = sim::parseWearableFrame(value);
  if (frame) w.sink += frame->command;
  // Each record an input makes is stored, and storing reads and rewrites the whole file, so
  // runs would slow down as the files grow: they are emptied once they pass a few records.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(store::Sandbox::documents(), ec))
    if (entry.is_regular_file(ec) && entry.file_size(ec) > 16 * 1024)
      std::filesystem::remove(entry.path(), ec);
  return 0;
}
