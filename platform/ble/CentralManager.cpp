/*
 * Turns an app's requests into radio calls under this central's client id, and the radio's reports
 * into changes on cached peripherals followed by a delegate callback. Requests are checked here;
 * results arrive later through the RadioClient methods, which find the peer, update it and only
 * then notify. Scan and connection events go to the central's delegate, service and characteristic
 * events to the peripheral's own. The peripheral map links both directions: entries are added on
 * demand and stay as long as the central.
 */
#include "platform/ble/CentralManager.h"

#include "platform/base/Log.h"

namespace ble {

std::shared_ptr<CentralManager> CentralManager::make(std::weak_ptr<CentralManagerDelegate> delegate,
                                                     std::shared_ptr<Radio> radio) {
  if (!radio) radio = Radio::shared();
  std::shared_ptr<CentralManager> central(new CentralManager(std::move(delegate), radio));
  // attach needs a weak pointer to the central, which exists only once a shared_ptr owns it, so
  // this cannot move into the constructor.
  central->client_ = radio->attach(central->weak_from_this());
  return central;
}

CentralManager::CentralManager(std::weak_ptr<CentralManagerDelegate> delegate,
                               std::shared_ptr<Radio> radio)
    : delegate_(std::move(delegate)), radio_(std::move(radio)) {}

CentralManager::~CentralManager() {
  // Detaches by id, since weak pointers to this central have already expired here.
  if (radio_ && client_) radio_->detach(client_);
}

bool CentralManager::poweredOn(const char* what) const {
  if (state_ == ManagerState::PoweredOn) return true;
  base::log("ble: ", what, " ignored: Bluetooth is not powered on");
  return false;
}

// With create false an unknown peer gives null, so late service or value reports about it are
// dropped; discovery and link reports create the object.
std::shared_ptr<Peripheral> CentralManager::peripheralFor(const Uuid& id, bool create) {
  auto it = peripherals_.find(id);
  if (it != peripherals_.end()) return it->second;
  if (!create) return nullptr;
  auto p = std::shared_ptr<Peripheral>(new Peripheral());
  p->identifier_ = id;
  // Weak, because the map already owns the peripheral and a strong pointer back would keep both
  // alive.
  p->central_ = weak_from_this();
  peripherals_.emplace(id, p);
  return p;
}

void CentralManager::scanForPeripherals(const std::vector<Uuid>& services) {
  if (!poweredOn("scan")) return;
  scanning_ = true;
  radio_->startScan(client_, services);
}

void CentralManager::stopScan() {
  if (!scanning_) return;
  scanning_ = false;
  radio_->stopScan(client_);
}

void CentralManager::connect(const std::shared_ptr<Peripheral>& peripheral,
                             const ConnectOptions& options) {
  if (!peripheral || !poweredOn("connect")) return;
  if (peripheral->central_.lock().get() != this) {
    base::log("ble: connect ignored: peripheral of another central");
    return;
  }
  // Only an existing link ends the call; a repeat while Connecting goes to the radio again with
  // the new options.
  if (peripheral->state_ == PeripheralState::Connected) return;
  peripheral->state_ = PeripheralState::Connecting;
  radio_->connect(client_, peripheral->identifier_, options);
}

void CentralManager::cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) {
  if (!peripheral || peripheral->central_.lock().get() != this) return;
  if (peripheral->state_ == PeripheralState::Disconnected) return;
  // An attempt still waiting gets no report from the radio, so its state is reset here; an
  // established link stays Connected until radioDisconnected arrives.
  if (peripheral->state_ == PeripheralState::Connecting)
    peripheral->state_ = PeripheralState::Disconnected;
  radio_->cancelConnection(client_, peripheral->identifier_);
}

void CentralManager::radioStateChanged(ManagerState state) {
  auto self = shared_from_this();  // the delegate may drop this central
  state_ = state;
  // Resets the scan flag and every link before the delegate runs, so it sees the final state. No
  // didDisconnectPeripheral is sent from here for the lost links.
  if (state != ManagerState::PoweredOn) {
    scanning_ = false;
    for (auto& [id, p] : peripherals_) p->resetLink();
  }
  if (auto d = delegate_.lock()) d->centralManagerDidUpdateState(*this);
}

void CentralManager::radioDiscovered(const Uuid& peer, const AdvertisementData& ad, int rssi) {
  if (!scanning_) return;
  auto self = shared_from_this();
  auto p = peripheralFor(peer, true);
  if (ad.localName) p->name_ = ad.localName;
  if (auto d = delegate_.lock()) d->didDiscoverPeripheral(*this, p, ad, rssi);
}

void CentralManager::radioConnected(const Uuid& peer) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, true);
  // Set before the callback, so the delegate can call discoverServices from inside it and pass the
  // connected check.
  p->state_ = PeripheralState::Connected;
  if (auto d = delegate_.lock()) d->didConnectPeripheral(*this, p);
}

void CentralManager::radioConnectFailed(const Uuid& peer, const Error& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, true);
  // Must come before the callback: a delegate that retries connect there sets Connecting, which a
  // later reset would overwrite.
  p->resetLink();
  if (auto d = delegate_.lock()) d->didFailToConnectPeripheral(*this, p, error);
}

void CentralManager::radioDisconnected(const Uuid& peer, const OptionalError& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, true);
  p->resetLink();
  if (auto d = delegate_.lock()) d->didDisconnectPeripheral(*this, p, error);
}

void CentralManager::radioServicesDiscovered(const Uuid& peer, const std::vector<Uuid>& services,
                                             const OptionalError& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, false);
  if (!p || p->state_ != PeripheralState::Connected) return;
  for (const auto& uuid : services) {
    // Known services keep their objects, so pointers held by the app stay valid. If A is known and
    // A and B are reported, only B is added.
    if (p->serviceFor(uuid)) continue;
    auto s = std::shared_ptr<Service>(new Service());
    s->uuid_ = uuid;
    s->peripheral_ = p;
    p->services_.push_back(s);
  }
  if (auto d = p->delegate()) d->didDiscoverServices(p, error);
}

void CentralManager::radioCharacteristicsDiscovered(const Uuid& peer, const Uuid& service,
                                                    const std::vector<CharacteristicInfo>& found,
                                                    const OptionalError& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, false);
  if (!p || p->state_ != PeripheralState::Connected) return;
  auto s = p->serviceFor(service);
  if (!s) return;
  for (const auto& info : found) {
    // Compared by handle, not UUID, so two characteristics sharing a UUID remain separate objects.
    if (p->characteristicFor(info.handle)) continue;
    auto c = std::make_shared<Characteristic>();
    c->uuid_ = info.uuid;
    c->handle_ = info.handle;
    c->properties_ = info.properties;
    c->service_ = s;
    s->characteristics_.push_back(c);
    p->byHandle_.emplace(info.handle, c);
  }
  if (auto d = p->delegate()) d->didDiscoverCharacteristics(p, s, error);
}

void CentralManager::radioNotifyStateChanged(const Uuid& peer, uint16_t handle, bool enabled,
                                             const OptionalError& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, false);
  if (!p) return;
  auto c = p->characteristicFor(handle);
  if (!c) return;
  // On failure the flag keeps its earlier value and the delegate gets the error.
  if (!error) c->notifying_ = enabled;
  if (auto d = p->delegate()) d->didUpdateNotificationState(p, c, error);
}

void CentralManager::radioValueUpdated(const Uuid& peer, uint16_t handle, const Bytes& value) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, false);
  if (!p) return;
  auto c = p->characteristicFor(handle);
  if (!c) return;
  c->value_ = value;
  if (auto d = p->delegate()) d->didUpdateValue(p, c, std::nullopt);
}

void CentralManager::radioWriteAcknowledged(const Uuid& peer, uint16_t handle,
                                            const OptionalError& error) {
  auto self = shared_from_this();
  auto p = peripheralFor(peer, false);
  if (!p) return;
  auto c = p->characteristicFor(handle);
  if (!c) return;
  if (auto d = p->delegate()) d->didWriteValue(p, c, error);
}

}  // namespace ble
