#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ble/Uuid.h"

namespace sim {

// The wearable's side of the link: its GATT UUIDs and its frame format (magic 12 34, type,
// command, optional length and payload, 4-byte little-endian sum from the type byte to the end
// of the payload, trailer 43 21).
namespace wearable_uuid {
const ble::Uuid& measurementService();  // 0AABCDEF-1111-2222-0000-FACEBEADAAAA
const ble::Uuid& bindingService();      // 1AABCDEF-...
const ble::Uuid& updateService();       // 2AABCDEF-...
const ble::Uuid& bulkService();         // ECA95120-F940-11E4-9ED0-0002A5D5C51B
const ble::Uuid& heartBeat();           // ...-0001-...
const ble::Uuid& measure();             // ...-0002-...
const ble::Uuid& hrv();                 // ...-0003-...
const ble::Uuid& rawEcg();              // ...-0004-...
const ble::Uuid& pulseWave();           // ...-0005-...
const ble::Uuid& match();               // ...-0010-...
const ble::Uuid& clock();               // ...-0020-...
const ble::Uuid& update();              // ...-0100-...
const ble::Uuid& update200();           // ...-0200-...
const ble::Uuid& bulkData();            // C1C8A4A0-F941-11E4-A534-0002A5D5C51B
}  // namespace wearable_uuid

struct WearableFrame {
  uint8_t command = 0;
  std::vector<uint8_t> payload;
};

// A frame without payload (type 0x0A) when the payload is empty, else with payload (0x0B).
std::vector<uint8_t> buildWearableFrame(uint8_t command, const std::vector<uint8_t>& payload = {});
// Nothing when the magic, the type, the length, the sum or the trailer is wrong.
std::optional<WearableFrame> parseWearableFrame(const std::vector<uint8_t>& bytes);

}  // namespace sim
