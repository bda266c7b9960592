#pragma once

// The account server's list of wearables per maker account: "get_info_deviceid",
// "add_deviceidinfo", "update_info_deviceid" and "disassociate_info_deviceid". Entries are
// kept by "kzrid"; a wearable belongs to one account at a time.

#include <string>

#include "platform/base/Value.h"

namespace sim {

class FakeAccountServer;

class DeviceListActions {
 public:
  static void install(FakeAccountServer& server);

  // Adds an entry as the add action would; returns its "zuvoid".
  static int64_t addDevice(FakeAccountServer& server, const std::string& kzrid,
                           const std::string& deviceId, const std::string& name);
  // The account's entries ({"dateassociate", "deviceIdZuvo", "zuvoid", "lastupdate",
  // "nomedevice", "kzrid"}), in the order they were added.
  static base::Value devices(const FakeAccountServer& server, const std::string& kzrid);
};

}  // namespace sim
