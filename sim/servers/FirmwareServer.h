#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/servers/FakeAppServer.h"

namespace sim {

// The app server's firmware check "getFirmwarepath.do" and the image it points to.
struct FirmwareOffer {
  std::string versionCode;     // offered version, decimal text
  std::vector<uint8_t> image;  // served at imageBase + "firmware/" + fileName
  std::string fileName = "zuvo-fw.bin";
  std::string digest;  // empty: the image's own MD5
  int updateFlag = 0;  // 1 forces the update
};

// Publishes the offer (until then the check answers "200008", the firmware is current):
// "getFirmwarepath.do" answers "200007" with its data while the posted
// "versionCode" differs from the offered one, "200008" when it equals it. imageBase is the
// server's base URL as the app sees it.
void publishFirmware(FakeAppServer& server, const FirmwareOffer& offer,
                     const std::string& imageBase);

}  // namespace sim
