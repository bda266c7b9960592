#pragma once

#include <memory>
#include <vector>

#include "platform/ble/Characteristic.h"

namespace ble {

class Peripheral;

// A service of a connected peripheral, with the characteristics discovered so far.
class Service {
 public:
  const Uuid& uuid() const { return uuid_; }
  const std::vector<std::shared_ptr<Characteristic>>& characteristics() const {
    return characteristics_;
  }
  std::shared_ptr<Peripheral> peripheral() const { return peripheral_.lock(); }

 private:
  friend class Peripheral;
  friend class CentralManager;
  Uuid uuid_;
  std::vector<std::shared_ptr<Characteristic>> characteristics_;
  std::weak_ptr<Peripheral> peripheral_;
};

}  // namespace ble
