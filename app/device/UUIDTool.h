#pragma once

#include "platform/ble/Uuid.h"

// The wearable's service and characteristic UUIDs.
class UUIDTool {
 public:
  static const ble::Uuid& serviceUUID01();  // measurement service
  static const ble::Uuid& serviceUUID02();  // binding and clock service
  static const ble::Uuid& serviceUUID03();  // update service
  static const ble::Uuid& serviceUUID04();  // bulk-data service
  static const ble::Uuid& characteristic01UUID();
  static const ble::Uuid& characteristic02UUID();
  static const ble::Uuid& characteristic03UUID();
  static const ble::Uuid& characteristic04UUID();
  static const ble::Uuid& characteristic05UUID();
  static const ble::Uuid& characteristicMatchUUID();
  static const ble::Uuid& characteristic10UUID();  // the same UUID as the match characteristic
  static const ble::Uuid& characteristic20UUID();
  static const ble::Uuid& characteristic100UUID();
  static const ble::Uuid& characteristic200UUID();
  static const ble::Uuid& characteristicSendDataUUID();
};
