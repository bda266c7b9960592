#pragma once

#include <memory>

#include "platform/ble/BleTypes.h"

namespace ble {

class Peripheral;
class Service;
class Characteristic;

// Callbacks of one peripheral, on the run loop. A delegate is held weakly.
class PeripheralDelegate {
 public:
  virtual ~PeripheralDelegate() = default;
  virtual void didDiscoverServices(const std::shared_ptr<Peripheral>& /*peripheral*/,
                                   const OptionalError& /*error*/) {}
  virtual void didDiscoverCharacteristics(const std::shared_ptr<Peripheral>& /*peripheral*/,
                                          const std::shared_ptr<Service>& /*service*/,
                                          const OptionalError& /*error*/) {}
  virtual void didUpdateNotificationState(const std::shared_ptr<Peripheral>& /*peripheral*/,
                                          const std::shared_ptr<Characteristic>& /*characteristic*/,
                                          const OptionalError& /*error*/) {}
  virtual void didUpdateValue(const std::shared_ptr<Peripheral>& /*peripheral*/,
                              const std::shared_ptr<Characteristic>& /*characteristic*/,
                              const OptionalError& /*error*/) {}
  virtual void didWriteValue(const std::shared_ptr<Peripheral>& /*peripheral*/,
                             const std::shared_ptr<Characteristic>& /*characteristic*/,
                             const OptionalError& /*error*/) {}
};

}  // namespace ble
