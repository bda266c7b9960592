#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ble {

// A 128-bit Bluetooth UUID. Two UUIDs are equal when their bits are equal, whatever the case or
// the form (16-bit short form or full form) of the text they were made from.
class Uuid {
 public:
  Uuid() = default;  // the nil UUID
  explicit Uuid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

  // "0AABCDEF-1111-2222-0000-FACEBEADAAAA" in either case, or a 16-bit short form "180D"
  // (expanded with the Bluetooth base UUID). Nothing for any other text.
  static std::optional<Uuid> parse(std::string_view text);
  // For UUIDs written in the code: the text must be valid (a bad one gives the nil UUID and a
  // log line).
  static Uuid fromString(std::string_view text);

  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  bool isNil() const;
  // Canonical text: upper-case 8-4-4-4-12.
  std::string str() const;

  bool operator==(const Uuid& o) const { return bytes_ == o.bytes_; }
  bool operator!=(const Uuid& o) const { return bytes_ != o.bytes_; }
  bool operator<(const Uuid& o) const { return bytes_ < o.bytes_; }

 private:
  std::array<uint8_t, 16> bytes_{};
};

}  // namespace ble

template <>
struct std::hash<ble::Uuid> {
  size_t operator()(const ble::Uuid& u) const noexcept {
    size_t h = 1469598103934665603ull;
    for (uint8_t b : u.bytes()) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};
