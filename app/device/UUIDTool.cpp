/*
 * Supplies the Bluetooth UUIDs used to recognise the wearable's services and characteristics, each
 * parsed from its text on the first call and then handed out by reference to the same object.
 */
#include "app/device/UUIDTool.h"

// A function-local static is built on first use, so callers do not depend on the initialization
// order of other source files, and the returned reference can be kept.
#define ZUVO_UUID(fn, text)                                 \
  const ble::Uuid& UUIDTool::fn() {                         \
    static const ble::Uuid u = ble::Uuid::fromString(text); \
    return u;                                               \
  }

ZUVO_UUID(serviceUUID01, "0AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_UUID(serviceUUID02, "1AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_UUID(serviceUUID03, "2AABCDEF-1111-2222-0000-FACEBEADAAAA")
ZUVO_UUID(serviceUUID04, "ECA95120-F940-11E4-9ED0-0002A5D5C51B")
ZUVO_UUID(characteristic01UUID, "facebead-ffff-eeee-0001-facebeadaaaa")
ZUVO_UUID(characteristic02UUID, "facebead-ffff-eeee-0002-facebeadaaaa")
ZUVO_UUID(characteristic03UUID, "facebead-ffff-eeee-0003-facebeadaaaa")
ZUVO_UUID(characteristic04UUID, "facebead-ffff-eeee-0004-facebeadaaaa")
ZUVO_UUID(characteristic05UUID, "facebead-ffff-eeee-0005-facebeadaaaa")
ZUVO_UUID(characteristicMatchUUID, "FACEBEAD-FFFF-EEEE-0010-FACEBEADAAAA")
ZUVO_UUID(characteristic10UUID, "facebead-ffff-eeee-0010-facebeadaaaa")
ZUVO_UUID(characteristic20UUID, "facebead-ffff-eeee-0020-facebeadaaaa")
ZUVO_UUID(characteristic100UUID, "facebead-ffff-eeee-0100-facebeadaaaa")
ZUVO_UUID(characteristic200UUID, "facebead-ffff-eeee-0200-facebeadaaaa")
ZUVO_UUID(characteristicSendDataUUID, "C1C8A4A0-F941-11E4-A534-0002A5D5C51B")

#undef ZUVO_UUID
