#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ble/BleTypes.h"
#include "platform/ble/Characteristic.h"
#include "platform/ble/PeripheralDelegate.h"
#include "platform/ble/Service.h"

namespace ble {

class CentralManager;

enum class PeripheralState { Disconnected, Connecting, Connected };

// A remote peripheral as one central sees it. The central keeps one object per peer, so the
// same peer always comes back as the same object. Operations on a peripheral that is not
// connected are ignored with a log line, as the platform does.
class Peripheral : public std::enable_shared_from_this<Peripheral> {
 public:
  const Uuid& identifier() const { return identifier_; }
  // The local name of its latest advertisement.
  const std::optional<std::string>& name() const { return name_; }
  PeripheralState state() const { return state_; }

  std::shared_ptr<PeripheralDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PeripheralDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<std::shared_ptr<Service>>& services() const { return services_; }

  // An empty filter discovers everything.
  void discoverServices(const std::vector<Uuid>& filter = {});
  void discoverCharacteristics(const std::vector<Uuid>& filter,
                               const std::shared_ptr<Service>& service);
  void setNotifyValue(bool enabled, const std::shared_ptr<Characteristic>& characteristic);
  // A write with response is acknowledged through the delegate's didWriteValue.
  void writeValue(const Bytes& data, const std::shared_ptr<Characteristic>& characteristic,
                  WriteType type);

 private:
  friend class CentralManager;
  bool owns(const std::shared_ptr<Characteristic>& c) const;
  bool usable(const char* what) const;
  std::shared_ptr<Service> serviceFor(const Uuid& uuid) const;
  std::shared_ptr<Characteristic> characteristicFor(uint16_t handle) const;
  void resetLink();

  Uuid identifier_;
  std::optional<std::string> name_;
  PeripheralState state_ = PeripheralState::Disconnected;
  std::weak_ptr<PeripheralDelegate> delegate_;
  std::weak_ptr<CentralManager> central_;
  std::vector<std::shared_ptr<Service>> services_;
  std::unordered_map<uint16_t, std::shared_ptr<Characteristic>> byHandle_;
};

}  // namespace ble
