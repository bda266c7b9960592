#pragma once

#include <cstdint>
#include <memory>

#include "platform/ble/BleTypes.h"

namespace ble {

class Service;

// A characteristic of a discovered service. One made with the plain constructor belongs to no
// peripheral: a write to it goes nowhere.
class Characteristic {
 public:
  Characteristic() = default;

  const Uuid& uuid() const { return uuid_; }
  uint8_t properties() const { return properties_; }
  // The last value received.
  const Bytes& value() const { return value_; }
  bool isNotifying() const { return notifying_; }
  std::shared_ptr<Service> service() const { return service_.lock(); }

 private:
  friend class Peripheral;
  friend class CentralManager;
  Uuid uuid_;
  uint16_t handle_ = 0;
  uint8_t properties_ = 0;
  Bytes value_;
  bool notifying_ = false;
  std::weak_ptr<Service> service_;
};

}  // namespace ble
