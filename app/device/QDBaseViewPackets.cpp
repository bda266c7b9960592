/*
 * Turns the wearable's raw bytes into lower-case hex text, reads numbers back out of such text,
 * and builds two outgoing frames. Packet readers address the text by byte index, two digits to a
 * byte, and return nullopt when the requested bytes lie past its end. The frame builders put their
 * values into a byte payload and leave the framing to DataSendPeripheral::frameWithPayload.
 * Nothing is remembered between calls.
 */
#include <cctype>
#include <cstdlib>
#include "platform/base/Hex.h"
#include "platform/base/Json.h"

#include "app/core/QDBaseView.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"

namespace {

// A whole number from a settings or dictionary value (a number or a decimal text); 0 for
// anything else, a fraction or a value out of range.
int64_t integerOf(const base::Value& v) {
  return base::integerOf(v).value_or(0);
}

void putLE32(std::vector<uint8_t>& out, int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);  // values beyond 32 bits keep their low bytes
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

std::string QDBaseView::transformCharateristicValueFromData(const std::vector<uint8_t>& data) {
  return base::toHexLower(data);
}

// Reads like a scanner: leading spaces and a 0x prefix are skipped and the first non-hex character
// ends the number, so "1g" gives 1 and text without digits gives 0.
int64_t QDBaseView::hexStr(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      (i + 2 < text.size() && base::hexDigitValue(text[i + 2]) >= 0))
    i += 2;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = base::hexDigitValue(text[i]);
    if (d < 0) break;
    if (value > (UINT64_MAX >> 4)) {  // too many digits: the largest number, as a scanner gives
      value = UINT64_MAX;
      break;
    }
    value = value << 4 | static_cast<uint64_t>(d);
  }
  // Values above INT64_MAX turn negative here; the capped UINT64_MAX comes back as -1.
  return static_cast<int64_t>(value);
}

std::string QDBaseView::getBinaryByhex(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 4);
  for (char c : text) {
    int d = base::hexDigitValue(c);
    // Separators and other non-hex characters are dropped, so "a5" and "a:5" both give "10100101".
    if (d < 0) continue;
    for (int bit = 3; bit >= 0; --bit) out.push_back((d >> bit) & 1 ? '1' : '0');
  }
  return out;
}

std::vector<uint8_t> QDBaseView::MD5Data(const std::string& text, int64_t number) {
  // The payload is nine bytes: the low byte of number, then eight bytes from the first 16 digits
  // of text; later digits are ignored.
  std::vector<uint8_t> payload{static_cast<uint8_t>(number)};
  for (size_t i = 0; i < 16; i += 2) {
    // A text shorter than 16 digits gives zero bytes for the missing pairs.
    std::string pair = i < text.size() ? text.substr(i, 2) : std::string();
    payload.push_back(static_cast<uint8_t>(hexStr(pair)));
  }
  return DataSendPeripheral::frameWithPayload(DeviceCommand::FirmwareDigestHalf, payload);
}

std::vector<uint8_t> QDBaseView::CalibrationData(const base::Value& dict) {
  int64_t systolic = 0, diastolic = 0;
  if (dict.is_object()) {
    if (dict.contains("Systolic")) systolic = integerOf(dict["Systolic"]);
    if (dict.contains("Diastolic")) diastolic = integerOf(dict["Diastolic"]);
  }
  std::vector<uint8_t> payload;
  // Each value takes four bytes, lowest first, so 120 goes out as 78 00 00 00. A missing key or a
  // non-object dict sends zero.
  putLE32(payload, systolic);
  putLE32(payload, diastolic);
  return DataSendPeripheral::frameWithPayload(DeviceCommand::BloodPressureCalibration, payload);
}

size_t QDBaseView::packetByteCount(const std::string& text) {
  return text.size() / 2;
}

std::optional<int64_t> QDBaseView::packetByte(const std::string& text, size_t k) {
  if (k >= packetByteCount(text)) return std::nullopt;
  return hexStr(text.substr(2 * k, 2));
}

std::optional<uint64_t> QDBaseView::packetUnsigned(const std::string& text, size_t first,
                                                   size_t count) {
  if (count == 0 || count > 8 || first + count > packetByteCount(text)) return std::nullopt;
  uint64_t value = 0;
  // The packet is little-endian, so the loop starts at the last byte: "3412" with count 2 gives
  // 0x1234. Unlike packetByte, a non-hex digit fails the whole read.
  for (size_t i = count; i-- > 0;) {
    int hi = base::hexDigitValue(text[2 * (first + i)]),
        lo = base::hexDigitValue(text[2 * (first + i) + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    value = value << 8 | static_cast<uint64_t>(hi << 4 | lo);
  }
  return value;
}

std::optional<int32_t> QDBaseView::packetTime(const std::string& text, size_t first) {
  auto v = packetUnsigned(text, first, 4);
  if (!v) return std::nullopt;
  // Going through uint32_t keeps the 32-bit pattern, so a set top bit gives a negative time.
  return static_cast<int32_t>(static_cast<uint32_t>(*v));
}

std::optional<int64_t> QDBaseView::packetDecimalByte(const std::string& text, size_t k) {
  if (k >= packetByteCount(text)) return std::nullopt;
  // The two digits are taken as decimal, not hex: "15" gives 15 rather than 21, and "1a" stops at
  // the letter and gives 1.
  return std::strtoll(text.substr(2 * k, 2).c_str(), nullptr, 10);
}
