/*
 * Converts UUIDs between text and 16 bytes, most significant byte first; short forms are widened
 * on parsing, so str() gives the full form whichever was read.
 */
#include "platform/ble/Uuid.h"
#include "platform/base/Hex.h"

#include "platform/base/Log.h"

namespace ble {

namespace {

// The Bluetooth base UUID 00000000-0000-1000-8000-00805F9B34FB.
constexpr std::array<uint8_t, 16> kBase = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
  std::array<uint8_t, 16> out{};
  if (text.size() == 4 || text.size() == 8) {
    out = kBase;
    // Short digits overwrite the end of the base's first four bytes: four digits start at byte 2,
    // eight at byte 0, so "180D" becomes 0000180D-0000-1000-8000-00805F9B34FB.
    size_t start = 4 - text.size() / 2;
    for (size_t i = 0; i < text.size(); i += 2) {
      int hi = base::hexDigitValue(text[i]), lo = base::hexDigitValue(text[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out[start + i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Uuid(out);
  }
  if (text.size() != 36) return std::nullopt;
  size_t k = 0;
  // With the length fixed at 36 and hyphens skipped, each group holds an even number of digits, so
  // text[i + 1] stays in range and k ends at 16.
  for (size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = base::hexDigitValue(text[i]), lo = base::hexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[k++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return Uuid(out);
}

Uuid Uuid::fromString(std::string_view text) {
  // The nil result alone can't tell bad text from a written-out nil UUID; only the log line does.
  if (auto u = parse(text)) return *u;
  base::log("ble: not a UUID: ", text);
  return Uuid();
}

bool Uuid::isNil() const {
  for (uint8_t b : bytes_)
    if (b) return false;
  return true;
}

std::string Uuid::str() const {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  s.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, the text positions 8, 13, 18 and 23 that parse()
    // requires.
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(digits[bytes_[i] >> 4]);
    s.push_back(digits[bytes_[i] & 15]);
  }
  return s;
}

}  // namespace ble
