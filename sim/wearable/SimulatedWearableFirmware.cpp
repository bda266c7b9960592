// The wearable's firmware receiver: digest halves, start, slices, sum, result and restart.
#include <string_view>

#include "platform/base/Log.h"
#include "platform/text/Digest.h"
#include "sim/wearable/SimulatedWearable.h"
#include "sim/wearable/WearableProtocol.h"

namespace sim {

namespace {
constexpr uint8_t kStart = 0x15, kDigest = 0x18, kResult = 0x3A;

ble::Error refused() {
  return ble::Error{ble::ErrorCode::WriteNotPermitted, "Update refused."};
}

// Two lower-case digits per byte, high half first (0x0a gives "0a"). The result is compared as
// text with the MD5 string, so case and order matter.
std::string hex(const std::vector<uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t x : b) {
    s += d[x >> 4];
    s += d[x & 15];
  }
  return s;
}
}  // namespace

ble::OptionalError SimulatedWearable::firmwareFrame(uint8_t command, const Bytes& payload) {
  using F = FirmwareFault;
  if (command == kDigest) {
    // The size is tested before payload[0] is read, so an empty payload is refused without
    // touching it. A valid frame is the half number, 1 or 2, then eight digest bytes.
    if (firmwareFault_ == F::RefuseDigest || payload.size() != 9 || payload[0] < 1 ||
        payload[0] > 2) {
      return refused();
    }
    // Half 1 fills bytes 0 to 7 and half 2 bytes 8 to 15, so they may come in either order.
    std::copy(payload.begin() + 1, payload.end(), fwDigest_.begin() + (payload[0] - 1) * 8);
    return std::nullopt;
  }
  if (command == kStart) {
    if (firmwareFault_ == F::RefuseStart || payload.size() != 4) return refused();
    // A start drops any earlier image and result but keeps the digest, so the halves may be sent
    // before it.
    fwStarted_ = true;
    fwSlices_ = 0;
    fwImage_.clear();
    fwResult_ = -1;
    return std::nullopt;
  }
  // The sum: check it and the digest, answer, and restart on success.
  if (firmwareFault_ == F::RefuseSum || payload.size() != 4 || !fwStarted_) return refused();
  // The sum frame ends the transfer whatever the outcome: later slices are ignored and a second
  // sum is refused until a new start.
  fwStarted_ = false;
  uint32_t sum = 0;
  for (uint8_t b : fwImage_) sum += b;
  // Little-endian: bytes 10 27 00 00 (hex) announce a sum of 10000.
  uint32_t announced = static_cast<uint32_t>(payload[0] | payload[1] << 8 | payload[2] << 16 |
                                             static_cast<uint32_t>(payload[3]) << 24);
  std::string digest = text::md5Hex(
      std::string_view(reinterpret_cast<const char*>(fwImage_.data()), fwImage_.size()));
  bool good = sum == announced && digest == hex(fwDigest_) && firmwareFault_ != F::ResultZero;
  if (!good) base::log("wearable: firmware image refused (sum or digest)");
  // Leaves before fwResult_ is set, so firmwareResult() stays at -1.
  if (firmwareFault_ == F::NoResult) return std::nullopt;
  fwResult_ = good ? 1 : 0;
  if (firmwareFault_ != F::ResultLost) {
    onLink(config_.reaction, [this, good] {
      send(wearable_uuid::match(), kResult, {good ? uint8_t{1} : uint8_t{0}});
    });
  }
  if (good) {
    std::weak_ptr<SimulatedWearable> weak = weak_from_this();
    // The restart delay counts from the sum frame, not from the sending of the result.
    fwTimer_ = base::Timer::once(firmwareRestartDelay, [weak] {
      auto self = weak.lock();
      if (!self) return;
      // The fault is read when the timer fires, so a change made during the restart delay still
      // counts.
      if (self->firmwareFault_ != FirmwareFault::KeepOldVersion) {
        self->config_.firmwareVersion = self->nextFirmwareVersion_;
      }
      base::log("wearable: restarting with firmware ", self->config_.firmwareVersion);
      self->disconnectAfter(base::Duration::zero());
    });
  }
  return std::nullopt;
}

void SimulatedWearable::firmwareSlice(const Bytes& slice) {
  if (!fwStarted_) return;
  fwImage_.insert(fwImage_.end(), slice.begin(), slice.end());
  // The increment stands first so that slices are counted under every fault. With 10, the tenth
  // slice is stored and then the link drops; 0 never matches.
  if (++fwSlices_ == dropAfterSlices_ && firmwareFault_ == FirmwareFault::DropMidway) {
    disconnectAfter(base::Duration::zero());
  }
}

}  // namespace sim
