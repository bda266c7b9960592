// Firmware transfer steps of the BLE manager; the transfer itself comes with the firmware work.
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

void ZuvoBLETool::SendCodeToDevice() {
  base::log("BLE: no firmware transfer in progress");
}

void ZuvoBLETool::deviceUpdataWriteAcknowledged() {}

void ZuvoBLETool::hideFirewareProgressAlerm() {}
