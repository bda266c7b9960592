#pragma once

#include <memory>
#include <string>

namespace sys {

// The phone's vendor and advertising identifiers: UUID texts made on first use and kept in
// Library/DeviceIdentifiers.json, outside the settings domain, so removing the settings
// (log-out) keeps them.
class DeviceIdentifiers {
 public:
  static std::shared_ptr<DeviceIdentifiers> shared();

  DeviceIdentifiers();  // loads, or makes and saves
  const std::string& vendorIdentifier() const { return vendor_; }
  const std::string& advertisingIdentifier() const { return advertising_; }

 private:
  std::string vendor_;
  std::string advertising_;
};

}  // namespace sys
