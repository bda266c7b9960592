#pragma once

#include <memory>
#include <string>

#include "platform/ble/BleTypes.h"
#include "platform/ble/Peripheral.h"

// A wearable held as a scan candidate.
class PeripheralModel {
 public:
  std::shared_ptr<ble::Peripheral> peripheral;
  ble::AdvertisementData advertisementData;
  std::string RSSI;  // decimal, for example "-67"
};
