// The wearable's own records (timed measurements, sleep) and the measuring interval. The
// packets are received and checked for length by the dispatch; turning them into records
// comes with the records work.
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

void ZuvoBLETool::ZuvoTimingMeasurement(const std::string& packet) {
  base::log("BLE: timed measurement packet received (", packet.size() / 2, " bytes), not handled");
}

void ZuvoBLETool::ZuvoSetHPTime(const std::string&) {
  base::log("BLE: measuring interval not sent (not handled yet)");
}

void ZuvoBLETool::ZuvoSleep(const std::string& packet) {
  base::log("BLE: sleep record packet received (", packet.size() / 2, " bytes), not handled");
}
