// Firmware transfer hooks of the BLE manager; the run itself is FirmwareUpdate.
#include "app/core/CustomAlertView.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

void ZuvoBLETool::SendCodeToDevice() {
  if (!firmwareRun) base::log("BLE: no firmware transfer in progress");
}

// Only an acknowledgement the running update waits for counts; LED frames use the same
// characteristic.
void ZuvoBLETool::deviceUpdataWriteAcknowledged() {
  if (firmwareRun && firmwareRun->awaitingAcknowledgement()) firmwareRun->acknowledged();
}

// With Bluetooth off the transfer or restart dialog goes; the run itself ends on the lost link.
void ZuvoBLETool::hideFirewareProgressAlerm() {
  if (FirewareProgressAlerm) FirewareProgressAlerm->hide();
}
