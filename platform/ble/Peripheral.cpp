/*
 * Checks each request on a remote peer and forwards it to the radio of the owning central, under
 * that central's client id. Requests change nothing locally: outcomes come back through
 * CentralManager, which fills the service list and handle map that the lookups here read.
 */
#include "platform/ble/Peripheral.h"

#include "platform/base/Log.h"
#include "platform/ble/CentralManager.h"

namespace ble {

bool Peripheral::usable(const char* what) const {
  // Callers lock central_ right after this and use it without a null test, so the expiry check
  // must stay.
  if (state_ == PeripheralState::Connected && !central_.expired()) return true;
  base::log("ble: ", what, " ignored: peripheral not connected");
  return false;
}

bool Peripheral::owns(const std::shared_ptr<Characteristic>& c) const {
  // Handle 0 marks a characteristic made outside discovery. The pointer is compared below because
  // handles repeat between peers: handle 3 of another peripheral finds an entry here, but a
  // different object.
  if (!c || c->handle_ == 0) return false;
  auto it = byHandle_.find(c->handle_);
  return it != byHandle_.end() && it->second == c;
}

std::shared_ptr<Service> Peripheral::serviceFor(const Uuid& uuid) const {
  for (const auto& s : services_)
    if (s->uuid_ == uuid) return s;
  return nullptr;
}

std::shared_ptr<Characteristic> Peripheral::characteristicFor(uint16_t handle) const {
  auto it = byHandle_.find(handle);
  return it == byHandle_.end() ? nullptr : it->second;
}

void Peripheral::resetLink() {
  state_ = PeripheralState::Disconnected;
  // Subscriptions end with the link, but services and characteristics stay, so a reconnect and
  // rediscovery give back the same objects.
  for (auto& [handle, c] : byHandle_) c->notifying_ = false;
}

void Peripheral::discoverServices(const std::vector<Uuid>& filter) {
  if (!usable("discover services")) return;
  auto central = central_.lock();
  central->radio_->discoverServices(central->client_, identifier_, filter);
}

void Peripheral::discoverCharacteristics(const std::vector<Uuid>& filter,
                                         const std::shared_ptr<Service>& service) {
  if (!usable("discover characteristics")) return;
  if (!service || service->peripheral().get() != this) {
    base::log("ble: discover characteristics ignored: service of another peripheral");
    return;
  }
  auto central = central_.lock();
  central->radio_->discoverCharacteristics(central->client_, identifier_, service->uuid_, filter);
}

void Peripheral::setNotifyValue(bool enabled,
                                const std::shared_ptr<Characteristic>& characteristic) {
  if (!usable("set notify")) return;
  if (!owns(characteristic)) {
    base::log("ble: set notify ignored: characteristic of another peripheral");
    return;
  }
  auto central = central_.lock();
  // The notifying flag is not touched here; it changes when radioNotifyStateChanged reports
  // success.
  central->radio_->setNotify(central->client_, identifier_, characteristic->handle_, enabled);
}

void Peripheral::writeValue(const Bytes& data,
                            const std::shared_ptr<Characteristic>& characteristic, WriteType type) {
  if (!usable("write")) return;
  if (!owns(characteristic)) {
    base::log("ble: write ignored: characteristic of another peripheral");
    return;
  }
  auto central = central_.lock();
  central->radio_->write(central->client_, identifier_, characteristic->handle_, data, type);
}

}  // namespace ble
