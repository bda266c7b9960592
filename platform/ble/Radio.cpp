#include "platform/ble/Radio.h"

#include "platform/base/SingletonRegistry.h"
#include "platform/ble/SimulatedRadio.h"

namespace ble {

namespace {
// Registered with the singleton registry so each test starts without a radio.
struct SharedRadioSlot {
  std::shared_ptr<Radio> radio;
};
}  // namespace

std::shared_ptr<Radio> Radio::shared() {
  auto slot = base::SingletonRegistry::get<SharedRadioSlot>();
  if (!slot->radio) slot->radio = std::make_shared<SimulatedRadio>();
  return slot->radio;
}

void Radio::setShared(std::shared_ptr<Radio> radio) {
  base::SingletonRegistry::get<SharedRadioSlot>()->radio = std::move(radio);
}

}  // namespace ble
