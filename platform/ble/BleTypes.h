#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ble/Uuid.h"

namespace ble {

using Bytes = std::vector<uint8_t>;

// The phone's Bluetooth state, with the numbers the app compares against.
enum class ManagerState : int {
  Unknown = 0,
  Resetting = 1,
  Unsupported = 2,
  Unauthorized = 3,
  PoweredOff = 4,
  PoweredOn = 5,
};

// An error reported by a callback; callbacks without error get an empty optional.
struct Error {
  int code = 0;
  std::string message;
};
using OptionalError = std::optional<Error>;

// Common error codes.
namespace ErrorCode {
inline constexpr int ConnectionTimeout = 6;       // the peer went out of range
inline constexpr int PeripheralDisconnected = 7;  // the peer ended the link
inline constexpr int WriteNotPermitted = 3;       // the peer refused a write
inline constexpr int NotConnected = 10;
}  // namespace ErrorCode

// What a peripheral advertises. Absent fields were not in the advertisement.
struct AdvertisementData {
  std::optional<std::string> localName;
  std::optional<Bytes> manufacturerData;  // company identifier (2 bytes, little-endian) first
  std::vector<Uuid> serviceUuids;
  bool connectable = true;
};

enum class WriteType { WithResponse, WithoutResponse };

// Characteristic property bits.
namespace Property {
inline constexpr uint8_t Read = 0x02;
inline constexpr uint8_t WriteWithoutResponse = 0x04;
inline constexpr uint8_t Write = 0x08;
inline constexpr uint8_t Notify = 0x10;
}  // namespace Property

struct ConnectOptions {
  // The system tells the user about value notifications that arrive while the app is
  // suspended.
  bool notifyOnNotification = false;
};

// A characteristic as the radio reports it during discovery.
struct CharacteristicInfo {
  Uuid uuid;
  uint16_t handle = 0;
  uint8_t properties = 0;
};

// The GATT table a simulated peripheral serves.
struct GattCharacteristic {
  Uuid uuid;
  uint8_t properties = 0;
};
struct GattService {
  Uuid uuid;
  std::vector<GattCharacteristic> characteristics;
};

}  // namespace ble
