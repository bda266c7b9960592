#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Builds every frame written to the wearable. Stateless; one shared instance.
class DataSendPeripheral {
 public:
  using Bytes = std::vector<uint8_t>;

  static std::shared_ptr<DataSendPeripheral> shareInstance();

  // The frame for a command with a payload (type 0x0B; 11 + n bytes), or without one (type
  // 0x0A; 10 bytes) when the payload is empty. The other builders, and those of the BLE
  // manager and the utility class, are made with it.
  static Bytes frameWithPayload(uint8_t command, const Bytes& payload);

  // The 10-byte frame without payload for the command.
  Bytes datarequestFuctionOperationMessageWithCMD(uint8_t cmd) const;
  Bytes singleByteInstructionMethodWithCMD(uint8_t cmd) const {
    return datarequestFuctionOperationMessageWithCMD(cmd);
  }
  // Command 0x09.
  Bytes dataRequestUnbindInfoMessage() const;
  // The accepting bind answer (0x13 with 1).
  Bytes dataRequestBindInfoMessage() const;
  // The 15-byte clock frame 0x12 with the phone's local time.
  Bytes dataRequestSynchronizationTimeMessage() const;
  // The phone's local time (seconds since 1970 plus the zone's offset now) as little-endian
  // hex text: 0x5f5e1000 gives "00105e5f".
  std::string changeNowTimeToSecond() const;
  // The 13-byte LED frame 0x61: mode nibble F (night, mode != 0) or 7 (day), then the red,
  // green and blue levels (0 to 15) packed as the 16-bit number mode-red-green-blue, low byte
  // first.
  Bytes dataRequestLed(int mode, int blue, int green, int red) const;
  // The same parse as QDBaseView::hexStr.
  int64_t hexStr(const std::string& text) const;
};
