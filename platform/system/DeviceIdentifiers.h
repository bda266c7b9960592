#pragma once

#include <string>

namespace sys {

// The phone's vendor and advertising identifiers: UUID texts (upper-case 8-4-4-4-12) made on
// first use and kept in the sandbox's Library folder, outside the settings domain, so that
// clearing the settings at log-out keeps them.
class DeviceIdentifiers {
 public:
  static std::string vendor();
  static std::string advertising();
  // Tests and the host may fix an identifier.
  static void setVendor(const std::string& uuid);
};

}  // namespace sys
