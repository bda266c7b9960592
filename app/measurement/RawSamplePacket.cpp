/*
 * Decodes packet text into numbers in the constructor, where one bad digit in a whole group
 * empties the list, while the characters of an incomplete tail are counted but not checked.
 */
#include "app/measurement/RawSamplePacket.h"

#include "platform/base/Log.h"

namespace {

// Gives -1 for a character that is no hex digit, which keeps it apart from the digit 0.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RawSamplePacket::RawSamplePacket(const std::string& packet, const char* stream) {
  const std::size_t whole = packet.size() / 8;
  values.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    uint32_t v = 0;
    // Byte k of the sample is characters 2k and 2k+1; the last byte is the most significant.
    for (int k = 3; k >= 0; --k) {
      int hi = hexDigit(packet[i * 8 + 2 * k]);
      int lo = hexDigit(packet[i * 8 + 2 * k + 1]);
      if (hi < 0 || lo < 0) {
        base::log(stream, ": sample packet is not hex text, dropped");
        values.clear();
        return;
      }
      // For "01020000" the bytes arrive as 00, 00, 02, 01, so v ends as 0x00000201, that is 513.
      v = v << 8 | static_cast<uint32_t>(hi << 4 | lo);
    }
    values.push_back(v);
  }
  if (packet.size() % 8 != 0)
    base::log(stream, ": sample packet ends in an incomplete sample (", packet.size() % 8,
              " hex digits), tail dropped");
}

// A double holds a 32-bit value exactly, so nothing is rounded.
std::vector<double> RawSamplePacket::numbers(const std::vector<uint32_t>& samples) {
  return {samples.begin(), samples.end()};
}
