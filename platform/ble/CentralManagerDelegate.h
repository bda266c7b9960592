#pragma once

#include <memory>

#include "platform/ble/BleTypes.h"

namespace ble {

class CentralManager;
class Peripheral;

// Callbacks of a central, on the run loop. A delegate is held weakly.
class CentralManagerDelegate {
 public:
  virtual ~CentralManagerDelegate() = default;
  virtual void centralManagerDidUpdateState(CentralManager& central) = 0;
  virtual void didDiscoverPeripheral(CentralManager& /*central*/,
                                     const std::shared_ptr<Peripheral>& /*peripheral*/,
                                     const AdvertisementData& /*advertisement*/, int /*rssi*/) {}
  virtual void didConnectPeripheral(CentralManager& /*central*/,
                                    const std::shared_ptr<Peripheral>& /*peripheral*/) {}
  virtual void didFailToConnectPeripheral(CentralManager& /*central*/,
                                          const std::shared_ptr<Peripheral>& /*peripheral*/,
                                          const OptionalError& /*error*/) {}
  virtual void didDisconnectPeripheral(CentralManager& /*central*/,
                                       const std::shared_ptr<Peripheral>& /*peripheral*/,
                                       const OptionalError& /*error*/) {}
};

}  // namespace ble
