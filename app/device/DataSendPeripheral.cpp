/*
 * Assembles the byte frames sent to the wearable. Each frame builder ends in frameWithPayload,
 * which adds the header, length, sum and trailer, so a builder's own work is choosing the command
 * and the payload bytes. The clock and LED builders first write their value as hex text and parse
 * it back through hexStr to get the bytes. Apart from the clock, which reads the run loop's time
 * and the local zone, a frame depends just on its arguments.
 */
#include "app/device/DataSendPeripheral.h"

#include <ctime>

#include "app/core/QDBaseView.h"
#include "app/device/DeviceCommand.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"

namespace {

// Lower-case hex digits of v, no leading zeros ("0" for zero), as "%x" writes them.
std::string hexDigits(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), digits[v & 15]);
    v >>= 4;
  } while (v);
  return s;
}

}  // namespace

std::shared_ptr<DataSendPeripheral> DataSendPeripheral::shareInstance() {
  return base::SingletonRegistry::get<DataSendPeripheral>();
}

// BindAnswer with payload 01 gives 12 34 0B 13 01 01, then the sum 0B+13+01+01 = 20 as 20 00 00
// 00, then 43 21: 12 bytes. The length field is one byte, so it can describe at most 255 payload
// bytes.
DataSendPeripheral::Bytes DataSendPeripheral::frameWithPayload(uint8_t command,
                                                               const Bytes& payload) {
  Bytes f;
  f.reserve(DeviceFrame::LengthWithoutPayload + 1 + payload.size());
  f.push_back(DeviceFrame::Magic0);
  f.push_back(DeviceFrame::Magic1);
  f.push_back(payload.empty() ? DeviceFrame::TypeNoPayload : DeviceFrame::TypeWithPayload);
  f.push_back(command);
  if (!payload.empty()) {
    f.push_back(static_cast<uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
  }
  uint32_t sum = 0;
  // Starts at the type byte: the two magic bytes stay out of the sum.
  for (size_t i = 2; i < f.size(); ++i) sum += f[i];
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  f.push_back(DeviceFrame::Trailer0);
  f.push_back(DeviceFrame::Trailer1);
  return f;
}

DataSendPeripheral::Bytes DataSendPeripheral::datarequestFuctionOperationMessageWithCMD(
    uint8_t cmd) const {
  return frameWithPayload(cmd, {});
}

DataSendPeripheral::Bytes DataSendPeripheral::dataRequestUnbindInfoMessage() const {
  return frameWithPayload(DeviceCommand::Unbind, {});
}

DataSendPeripheral::Bytes DataSendPeripheral::dataRequestBindInfoMessage() const {
  return frameWithPayload(DeviceCommand::BindAnswer, {0x01});
}

std::string DataSendPeripheral::changeNowTimeToSecond() const {
  auto now = base::RunLoop::main().now();
  std::time_t secs = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count());
  std::tm local{};
  localtime_r(&secs, &local);
  int64_t localSeconds = static_cast<int64_t>(secs) + local.tm_gmtoff;
  std::string digits = hexDigits(static_cast<uint64_t>(localSeconds));
  // Digits are moved in pairs below, so an odd count needs a leading zero: 15180 becomes 015180
  // and then 805101.
  if (digits.size() % 2) digits.insert(digits.begin(), '0');
  std::string reversed;
  reversed.reserve(digits.size());
  for (size_t i = digits.size(); i >= 2; i -= 2) reversed.append(digits, i - 2, 2);
  return reversed;
}

DataSendPeripheral::Bytes DataSendPeripheral::dataRequestSynchronizationTimeMessage() const {
  std::string text = changeNowTimeToSecond();
  Bytes payload;
  // At most four bytes are taken, low byte first; 805101 gives 80 51 01 and the resize adds 00.
  for (size_t i = 0; i + 1 < text.size() && payload.size() < 4; i += 2)
    payload.push_back(static_cast<uint8_t>(hexStr(text.substr(i, 2))));
  payload.resize(4, 0);  // a time before 1970-01-02 has fewer digits
  return frameWithPayload(DeviceCommand::SetClock, payload);
}

DataSendPeripheral::Bytes DataSendPeripheral::dataRequestLed(int mode, int blue, int green,
                                                             int red) const {
  base::log("LED frame: ", mode ? "night" : "day", " red ", red, " green ", green, " blue ", blue);
  // Each level as "%x" writes it: a level above 15 takes two digits and shifts the packing.
  std::string text = std::string(mode ? "f" : "7") + hexDigits(static_cast<uint32_t>(red)) +
                     hexDigits(static_cast<uint32_t>(green)) +
                     hexDigits(static_cast<uint32_t>(blue));
  // Mode 1 with red 1, green 2 and blue 3 gives the text f123, sent as 23 F1; note that the
  // arguments come in the order blue, green, red.
  uint64_t packed = static_cast<uint64_t>(hexStr(text));
  return frameWithPayload(DeviceCommand::LedColour,
                          {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8)});
}

int64_t DataSendPeripheral::hexStr(const std::string& text) const {
  return QDBaseView::hexStr(text);
}
