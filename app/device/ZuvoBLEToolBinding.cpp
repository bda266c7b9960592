// The frames of the binding handshake written by the BLE manager.
#include "app/core/QDBaseView.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

// Cuts the text at its hyphens and takes two-character pairs from the middle groups:
// 12345678-ABCD-4EF0-9123-000000000000 yields the pairs AB, CD, 4E and 23. The first and last
// groups are not used.
ZuvoBLETool::Bytes ZuvoBLETool::phoneIdentityPayload(const std::string& vendorIdentifier) {
  std::vector<std::string> groups(1);
  for (char c : vendorIdentifier) {
    if (c == '-') {
      groups.emplace_back();
    } else {
      groups.back() += c;
    }
  }
  // Characters a..a+1 of a group, or nothing when the identifier is not in its standard form.
  auto pair = [&](size_t group, size_t at) -> uint8_t {
    // A missing pair becomes 0, so the payload keeps its four bytes and each later byte keeps its
    // place.
    if (group >= groups.size() || groups[group].size() < at + 2) return 0;
    return static_cast<uint8_t>(QDBaseView::hexStr(groups[group].substr(at, 2)));
  };
  // Only logged: the payload is still returned, built from whatever pairs were found.
  if (groups.size() != 5) base::log("BLE: the vendor identifier is not a standard UUID text");
  return {pair(1, 0), pair(1, 2), pair(2, 0), pair(3, 2)};
}

void ZuvoBLETool::sendMatchingInformation() {
  Bytes frame = DataSendPeripheral::frameWithPayload(
      DeviceCommand::PhoneIdentity, phoneIdentityPayload(QDBaseView::identifierForVendor()));
  sendCode(frame, characteristic_matchInformation);
}

void ZuvoBLETool::matchDeviceUser(int64_t answer) {
  // One byte carries the answer, so only its low eight bits go out: 257 would be sent as 1.
  Bytes frame = DataSendPeripheral::frameWithPayload(DeviceCommand::BindAnswer,
                                                     {static_cast<uint8_t>(answer)});
  // With no frame or no characteristic nothing is written, and the caller is not told.
  if (!frame.empty() && characteristic_matchInformation)
    sendCode(frame, characteristic_matchInformation);
}

void ZuvoBLETool::TheSecondTimeMatchingInformation(int64_t matched) {
  Bytes frame = DataSendPeripheral::frameWithPayload(DeviceCommand::SecondMatch,
                                                     {static_cast<uint8_t>(matched)});
  if (!frame.empty() && characteristic_matchInformation)
    sendCode(frame, characteristic_matchInformation);
}

// Version 0x010203 goes out as 03 02 01 01. Bits above the lowest 24 are dropped.
void ZuvoBLETool::sendAPPVersion(int64_t version) {
  // Three low bytes of the version, little-endian, then 0x01.
  Bytes payload{static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8),
                static_cast<uint8_t>(version >> 16), 0x01};
  sendCode(DataSendPeripheral::frameWithPayload(DeviceCommand::AppVersion, payload),
           characteristic_matchInformation);
}

// Only sends the request and changes no binding state here; didUpdateValue posts the wearable's
// UnbindReply as bind_mesage_result.
void ZuvoBLETool::unBindDeviceMethod() {
  Bytes frame = DataSendPeripheral::shareInstance()->dataRequestUnbindInfoMessage();
  if (!frame.empty() && characteristic_matchInformation)
    sendCode(frame, characteristic_matchInformation);
}
