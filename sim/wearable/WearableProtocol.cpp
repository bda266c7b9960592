/*
 * Builds and checks the byte frames exchanged with the wearable and holds its GATT UUIDs. The
 * builder and the parser mirror each other: both sum the bytes from index 2 to the end of the
 * payload, so a change to the layout in one must be made in the other. Neither keeps any state;
 * the UUIDs are created on first use and then shared.
 */
#include "sim/wearable/WearableProtocol.h"

namespace sim {

namespace wearable_uuid {
// The function-local static parses the text once, at the first call, so the returned reference
// stays valid for later callers and does not depend on the start-up order of other globals.
#define ZUVO_SIM_UUID(fn, text)                             \
  const ble::Uuid& fn() {                                   \
    static const ble::Uuid u = ble::Uuid::fromString(text); \
    return u;                                               \
  }
ZUVO_SIM_UUID(measurementService, "0AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_SIM_UUID(bindingService, "1AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_SIM_UUID(updateService, "2AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_SIM_UUID(bulkService, "ECA95120-F940-11E4-9ED0-0002A5D5C51B")
ZUVO_SIM_UUID(heartBeat, "facebead-ffff-eeee-0001-facebeadaaaa")
ZUVO_SIM_UUID(measure, "facebead-ffff-eeee-0002-facebeadaaaa")
ZUVO_SIM_UUID(hrv, "facebead-ffff-eeee-0003-facebeadaaaa")
ZUVO_SIM_UUID(rawEcg, "facebead-ffff-eeee-0004-facebeadaaaa")
ZUVO_SIM_UUID(pulseWave, "facebead-ffff-eeee-0005-facebeadaaaa")
ZUVO_SIM_UUID(match, "facebead-ffff-eeee-0010-facebeadaaaa")
ZUVO_SIM_UUID(clock, "facebead-ffff-eeee-0020-facebeadaaaa")
ZUVO_SIM_UUID(update, "facebead-ffff-eeee-0100-facebeadaaaa")
ZUVO_SIM_UUID(update200, "facebead-ffff-eeee-0200-facebeadaaaa")
ZUVO_SIM_UUID(bulkData, "C1C8A4A0-F941-11E4-A534-0002A5D5C51B")
#undef ZUVO_SIM_UUID
}  // namespace wearable_uuid

std::vector<uint8_t> buildWearableFrame(uint8_t command, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f{0x12, 0x34, static_cast<uint8_t>(payload.empty() ? 0x0A : 0x0B), command};
  if (!payload.empty()) {
    // The length has a single byte, so callers must keep the payload to 255 bytes.
    f.push_back(static_cast<uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
  }
  uint32_t sum = 0;
  // The sum takes in the length byte too: command 0x05 with payload 01 02 gives 0B + 05 + 02 + 01
  // + 02 = 0x15, sent as 15 00 00 00.
  for (size_t i = 2; i < f.size(); ++i) sum += f[i];
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  f.push_back(0x43);
  f.push_back(0x21);
  return f;
}

std::optional<WearableFrame> parseWearableFrame(const std::vector<uint8_t>& b) {
  // Ten bytes is the shortest frame: 4 of header, 4 of sum and 2 of trailer. Checking this first
  // makes the reads of the type, command and length bytes valid.
  if (b.size() < 10 || b[0] != 0x12 || b[1] != 0x34) return std::nullopt;
  size_t end;  // one past the payload
  if (b[2] == 0x0A) {
    if (b.size() != 10) return std::nullopt;
    end = 4;
  } else if (b[2] == 0x0B) {
    // The exact size match keeps the later reads up to end + 5 inside the buffer. A stated length
    // of 0 is accepted in an 11-byte frame and gives an empty payload.
    if (b.size() < 11 || b.size() != 11u + b[4]) return std::nullopt;
    end = 5u + b[4];
  } else {
    return std::nullopt;
  }
  uint32_t sum = 0;
  for (size_t i = 2; i < end; ++i) sum += b[i];
  uint32_t stated = 0;
  // The cast comes before the shift because a uint8_t would be promoted to signed int, and
  // shifting a high byte by 24 could reach the sign bit.
  for (int i = 0; i < 4; ++i) stated |= static_cast<uint32_t>(b[end + i]) << (8 * i);
  if (sum != stated || b[end + 4] != 0x43 || b[end + 5] != 0x21) return std::nullopt;
  WearableFrame frame;
  frame.command = b[3];
  if (b[2] == 0x0B) frame.payload.assign(b.begin() + 5, b.begin() + static_cast<long>(end));
  return frame;
}

}  // namespace sim
