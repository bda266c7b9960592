// Advertisement data of nearby peripherals through the BLE manager's discovery: the local
// name, the manufacturer data that carries the wearable's identity and the RSSI, with the
// scan on and with or without a stored binding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "fuzz/FuzzApp.h"
#include "platform/ble/CentralManager.h"
#include "platform/store/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<base::RunLoop> loop = [] {
    auto l = fuzzing::startWorld();
    ble::Radio::setShared(std::make_shared<ble::SimulatedRadio>());
    ZuvoBLETool::shareInstance()->startScan();
    l->runUntilIdle();
    return l;
  }();
  if (size < 3) return 0;
  auto tool = ZuvoBLETool::shareInstance();
  auto& defaults = store::UserDefaults::standard();
  if (data[0] & 1)
    defaults.setString(SettingsKey::IDENTIFIER, "8b86d02d");
  else
    defaults.removeObjectForKey(SettingsKey::IDENTIFIER);
  // data[1]: the length of the name; the name, then the manufacturer data.
  size_t nameLength = std::min<size_t>(data[1], size - 2);
  ble::AdvertisementData ad;
  std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
  ad.localName = (data[0] & 2) ? "Zuvo" + name : name;
  if (!(data[0] & 4)) ad.manufacturerData = ble::Bytes(data + 2 + nameLength, data + size);
  int rssi = -static_cast<int>(data[0] >> 3);
  ble::Uuid peer = ble::Uuid::fromString("6F9619FF-8B86-D011-B42D-00C04FC964" +
                                         std::string(data[0] & 8 ? "FF" : "FE"));
  if (tool->m_manger) tool->m_manger->radioDiscovered(peer, ad, rssi);
  loop->runUntilIdle();
  return 0;
}
