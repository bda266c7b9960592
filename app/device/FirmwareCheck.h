#pragma once

#include <functional>
#include <string>

#include "app/device/FirmwareUpdate.h"
#include "platform/net/HttpTypes.h"

// The update check against the app server ("getFirmwarepath.do") made on a version report of
// the bound wearable, and the offer that follows it.
namespace FirmwareCheck {

inline constexpr const char* kNewer = "200007";
inline constexpr const char* kCurrent = "200008";

// "versionCode", and "appType" "100" only for a device name containing "VT".
net::Fields fields(const std::string& versionCode, const std::string& deviceName);

// Posts the check with the manager's version and name. "200007" while no offer or run is
// active: with the battery text at 30 % or more a new run starts with the reply's "data" and
// the listener; below, lowBattery runs and the offer guard clears 4 s later. Any other code
// clears the guard; a failed request changes nothing.
void uploadDeviceVersion(FirmwareUpdate::Listener listener, std::function<void()> lowBattery);

}  // namespace FirmwareCheck
