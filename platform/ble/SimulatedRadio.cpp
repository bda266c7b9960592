/*
 * Simulates a Bluetooth LE radio in memory: centrals attach as clients, virtual devices are added
 * as peers, and reports to clients run as delayed run-loop tasks. Client requests and the device's
 * calls through PeripheralLink work on the same client and peer maps. Tasks look ids up again when
 * they run, and compare an epoch where work belongs to one scan or one link. A peer serves one
 * client at a time: a connection hides it, and dropping the link shows it again if it still
 * advertises, which restarts scan reports and waiting connections.
 */
#include "platform/ble/SimulatedRadio.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace ble {

// ---- PeripheralLink ----

void PeripheralLink::setAdvertising(bool on) {
  // The link holds the radio weakly, so a device that outlives the radio can still call these
  // methods; they then do nothing or return false.
  if (auto r = radio_.lock()) r->peerSetAdvertising(peer_, on);
}

bool PeripheralLink::isConnected() const {
  auto r = radio_.lock();
  return r && r->peerIsConnected(peer_);
}

bool PeripheralLink::isSubscribed(const Uuid& characteristic) const {
  auto r = radio_.lock();
  return r && r->peerIsSubscribed(peer_, characteristic);
}

bool PeripheralLink::notify(const Uuid& characteristic, const Bytes& value) {
  auto r = radio_.lock();
  return r && r->peerNotify(peer_, characteristic, value);
}

void PeripheralLink::disconnect(const Error& reason) {
  if (auto r = radio_.lock()) r->peerDisconnect(peer_, reason);
}

// ---- scheduling ----

void SimulatedRadio::later(base::Duration delay, std::function<void()> fn) {
  // Tasks capture a raw this. The lock skips them once the radio is gone and keeps it alive while
  // one runs, so work that touches members must be scheduled through here.
  std::weak_ptr<SimulatedRadio> weak = weak_from_this();
  base::RunLoop::main().schedule(delay, [weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn();
  });
}

void SimulatedRadio::deliver(ClientId client, base::Duration delay,
                             std::function<void(RadioClient&)> fn) {
  later(delay, [this, client, fn = std::move(fn)] {
    // Looked up at delivery time, so a client that detached or was destroyed during the delay
    // hears nothing.
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    if (auto c = it->second.client.lock()) fn(*c);
  });
}

void SimulatedRadio::deliverOnLink(const Uuid& peer, ClientId client, base::Duration delay,
                                   std::function<void(RadioClient&)> fn) {
  const Peer* p = peerFor(peer);
  if (!p) return;
  // The epoch ties the report to the present link. Scheduled at epoch 5, it is dropped after a
  // disconnect and reconnect have made it 7, even though the same client is connected again.
  uint64_t epoch = p->epoch;
  later(delay, [this, peer, client, epoch, fn = std::move(fn)] {
    const Peer* p = peerFor(peer);
    if (!p || p->connectedTo != client || p->epoch != epoch) return;
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    if (auto c = it->second.client.lock()) fn(*c);
  });
}

SimulatedRadio::Peer* SimulatedRadio::peerFor(const Uuid& id) {
  auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : &it->second;
}

const SimulatedRadio::Peer* SimulatedRadio::peerFor(const Uuid& id) const {
  auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : &it->second;
}

bool SimulatedRadio::linked(const Uuid& peer, ClientId client) const {
  const Peer* p = peerFor(peer);
  // Zero in connectedTo means no link, so without the last test client id 0 would count as linked
  // to every free peer.
  return p && p->connectedTo == client && client != 0;
}

// Gates both scan reports and new connections; a connected peer is hidden from other clients even
// while its advertising flag is on.
bool SimulatedRadio::visible(const Peer& p) const {
  return poweredOn_ && p.advertising && p.connectedTo == 0;
}

// ---- power and peers ----

void SimulatedRadio::setPoweredOn(bool on) {
  if (on == poweredOn_) return;
  // Set before the devices are called, so what they do in centralDisconnected already sees the
  // radio off.
  poweredOn_ = on;
  if (!on) {
    for (auto& [id, p] : peers_) {
      // Waiting connections are forgotten, not paused: after power returns, clients must call
      // connect again.
      p.pending.clear();
      if (p.connectedTo) {
        p.connectedTo = 0;
        // Voids results still queued for the old link.
        ++p.epoch;
        p.subscribed.clear();
        auto device = p.device;
        device->centralDisconnected();
      }
    }
    for (auto& [id, c] : clients_) c.scanning = false;
  }
  // Clients get this one report and no radioDisconnected per link; CentralManager resets its
  // peripherals on it. The state is captured now, so the task reports this change even if power
  // changes again before it runs.
  ManagerState s = state();
  for (auto& [id, c] : clients_) {
    deliver(id, latencies_.state, [s](RadioClient& rc) { rc.radioStateChanged(s); });
  }
}

ManagerState SimulatedRadio::state() const {
  return poweredOn_ ? ManagerState::PoweredOn : ManagerState::PoweredOff;
}

Uuid SimulatedRadio::addPeripheral(std::shared_ptr<VirtualPeripheral> device) {
  std::array<uint8_t, 16> b{0x51, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00,
                            0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  uint64_t n = nextPeer_++;
  // Writes the counter into the last eight bytes, lowest byte last: n = 258 gives b[14] = 1 and
  // b[15] = 2.
  for (int i = 0; i < 8; ++i) b[15 - i] = static_cast<uint8_t>(n >> (8 * i));
  Uuid id(b);
  Peer peer;
  peer.device = device;
  for (const auto& s : device->gattServices()) {
    for (const auto& c : s.characteristics) {
      peer.gatt.push_back({s.uuid, c.uuid, c.properties});
      // The handle is the 1-based position in the flat gatt list: services with two and one
      // characteristics get handles 1, 2 and 3, and 0 stays free for "none". For a repeated UUID,
      // emplace keeps the first handle.
      peer.handleOf.emplace(c.uuid, static_cast<uint16_t>(peer.gatt.size()));
    }
  }
  peers_.emplace(id, std::move(peer));
  // Called after the peer is stored, so the device can already advertise through its link from
  // inside attached.
  device->attached(std::make_shared<PeripheralLink>(weak_from_this(), id));
  return id;
}

void SimulatedRadio::removePeripheral(const Uuid& peer) {
  if (!peerFor(peer)) return;
  // Must precede the erase, because dropLink finds the client in the peer's record. The disconnect
  // report still arrives, since deliver does not look at the peer; reports or connections queued
  // for the peer find it gone and stop.
  dropLink(peer, Error{ErrorCode::ConnectionTimeout, "The connection has timed out."}, true);
  peers_.erase(peer);
}

bool SimulatedRadio::isConnected(const Uuid& peer) const {
  return peerIsConnected(peer);
}

bool SimulatedRadio::isScanning() const {
  for (const auto& [id, c] : clients_)
    if (c.scanning) return true;
  return false;
}

std::optional<ConnectOptions> SimulatedRadio::lastConnectOptions(const Uuid& peer) const {
  const Peer* p = peerFor(peer);
  // Holds the options of the latest request that connect accepted, whether or not a link came of
  // it.
  return p ? p->lastOptions : std::nullopt;
}

// ---- clients ----

Radio::ClientId SimulatedRadio::attach(std::weak_ptr<RadioClient> client) {
  ClientId id = nextClient_++;
  clients_[id].client = std::move(client);
  ManagerState s = state();
  // Scheduled and not called directly, because CentralManager::make stores the id only after
  // attach returns.
  deliver(id, latencies_.state, [s](RadioClient& rc) { rc.radioStateChanged(s); });
  return id;
}

void SimulatedRadio::detach(ClientId client) {
  // Waiting requests go first, so a peer freed below cannot be connected to the client that is
  // leaving.
  for (auto& [id, p] : peers_) {
    p.pending.erase(std::remove(p.pending.begin(), p.pending.end(), client), p.pending.end());
  }
  // Ids are collected before any link is dropped, because dropLink runs device code that could
  // change peers_ during the loop.
  std::vector<Uuid> linkedPeers;
  for (auto& [id, p] : peers_)
    if (p.connectedTo == client) linkedPeers.push_back(id);
  // Erased before the links drop, so peers that become visible again schedule no scan report for
  // this client.
  clients_.erase(client);
  for (const auto& id : linkedPeers) dropLink(id, std::nullopt, false);
}

// ---- scanning ----

void SimulatedRadio::startScan(ClientId client, const std::vector<Uuid>& services) {
  auto it = clients_.find(client);
  if (it == clients_.end() || !poweredOn_) return;
  Client& c = it->second;
  c.scanning = true;
  c.filter = services;
  // A repeated start begins afresh: peers already seen are reported again, and the new epoch
  // cancels reports queued by the previous scan.
  c.seen.clear();
  ++c.scanEpoch;
  for (const auto& [id, p] : peers_)
    if (visible(p)) scheduleReport(client, id);
}

void SimulatedRadio::stopScan(ClientId client) {
  auto it = clients_.find(client);
  if (it != clients_.end()) it->second.scanning = false;
}

void SimulatedRadio::scheduleReport(ClientId client, const Uuid& peer) {
  auto cit = clients_.find(client);
  if (cit == clients_.end()) return;
  uint64_t scanEpoch = cit->second.scanEpoch;
  later(latencies_.advertise, [this, client, peer, scanEpoch] {
    auto cit = clients_.find(client);
    Peer* p = peerFor(peer);
    if (cit == clients_.end() || !p || !visible(*p)) return;
    Client& c = cit->second;
    // A peer that toggles advertising can have two reports queued in one scan; the first marks it
    // seen and the second stops here.
    if (!c.scanning || c.scanEpoch != scanEpoch || c.seen.count(peer)) return;
    AdvertisementData ad = p->device->advertisementData();
    if (!c.filter.empty()) {
      bool match = std::any_of(c.filter.begin(), c.filter.end(), [&](const Uuid& u) {
        return std::find(ad.serviceUuids.begin(), ad.serviceUuids.end(), u) !=
               ad.serviceUuids.end();
      });
      // Leaves the peer out of seen, so it can still be reported in this scan if it becomes
      // visible again with a matching service.
      if (!match) return;
    }
    // Marked before the callback: a client that restarts its scan there clears seen, and a later
    // insert would hide the peer from the new scan.
    c.seen.insert(peer);
    int rssi = p->device->rssi();
    if (auto rc = c.client.lock()) rc->radioDiscovered(peer, ad, rssi);
  });
}

// Call this whenever a peer turns visible; it serves both the running scans and the clients
// waiting to connect.
void SimulatedRadio::peerBecameVisible(const Uuid& peer) {
  for (const auto& [id, c] : clients_)
    if (c.scanning) scheduleReport(id, peer);
  tryConnect(peer);
}

// ---- connections ----

void SimulatedRadio::connect(ClientId client, const Uuid& peer, const ConnectOptions& options) {
  Peer* p = peerFor(peer);
  if (!p || !poweredOn_ || !clients_.count(client)) return;
  p->lastOptions = options;
  if (p->connectedTo == client) return;
  // Each client waits at most once per peer, in order of request. If the peer is not visible, the
  // entry stays until peerBecameVisible tries again.
  if (std::find(p->pending.begin(), p->pending.end(), client) == p->pending.end())
    p->pending.push_back(client);
  tryConnect(peer);
}

void SimulatedRadio::tryConnect(const Uuid& peer) {
  Peer* p = peerFor(peer);
  // The flag allows one connection task per peer at a time, however many clients wait.
  if (!p || p->connectScheduled || p->pending.empty() || !visible(*p)) return;
  p->connectScheduled = true;
  later(latencies_.connect, [this, peer] {
    Peer* p = peerFor(peer);
    if (!p) return;
    // Cleared before the checks, so that an attempt that fails them does not block later ones.
    p->connectScheduled = false;
    if (p->pending.empty() || !visible(*p)) return;
    // Chosen now, not when scheduled: with clients 1 and 2 waiting, a cancel by 1 during the delay
    // gives the link to 2. Those left wait until the link drops.
    ClientId client = p->pending.front();
    p->pending.erase(p->pending.begin());
    p->connectedTo = client;
    ++p->epoch;
    p->subscribed.clear();
    auto device = p->device;
    device->centralConnected();
    // Sent with deliver, not deliverOnLink, so the client hears of the link even if it drops
    // before the report runs.
    deliver(client, base::Duration::zero(), [peer](RadioClient& rc) { rc.radioConnected(peer); });
  });
}

void SimulatedRadio::cancelConnection(ClientId client, const Uuid& peer) {
  Peer* p = peerFor(peer);
  if (!p) return;
  p->pending.erase(std::remove(p->pending.begin(), p->pending.end(), client), p->pending.end());
  if (p->connectedTo == client) dropLink(peer, std::nullopt, true);
}

void SimulatedRadio::dropLink(const Uuid& peer, const OptionalError& error, bool tellClient) {
  Peer* p = peerFor(peer);
  if (!p || !p->connectedTo) return;
  ClientId client = p->connectedTo;
  // The link is cleared before the device is told, so isConnected already answers false inside its
  // callback.
  p->connectedTo = 0;
  ++p->epoch;
  p->subscribed.clear();
  auto device = p->device;
  device->centralDisconnected();
  if (tellClient) {
    deliver(client, base::Duration::zero(),
            [peer, error](RadioClient& rc) { rc.radioDisconnected(peer, error); });
  }
  // The device callback may have removed the peer, so the old pointer cannot be reused.
  p = peerFor(peer);
  if (p && visible(*p)) peerBecameVisible(peer);
}

// ---- GATT ----

void SimulatedRadio::discoverServices(ClientId client, const Uuid& peer,
                                      const std::vector<Uuid>& filter) {
  if (!linked(peer, client)) return;
  std::vector<Uuid> found;
  for (const auto& s : peerFor(peer)->device->gattServices()) {
    if (!filter.empty() && std::find(filter.begin(), filter.end(), s.uuid) == filter.end())
      continue;
    found.push_back(s.uuid);
  }
  deliverOnLink(peer, client, latencies_.discovery, [peer, found](RadioClient& rc) {
    rc.radioServicesDiscovered(peer, found, std::nullopt);
  });
}

void SimulatedRadio::discoverCharacteristics(ClientId client, const Uuid& peer, const Uuid& service,
                                             const std::vector<Uuid>& filter) {
  if (!linked(peer, client)) return;
  const Peer* p = peerFor(peer);
  std::vector<CharacteristicInfo> found;
  for (size_t i = 0; i < p->gatt.size(); ++i) {
    const Entry& e = p->gatt[i];
    if (e.service != service) continue;
    if (!filter.empty() &&
        std::find(filter.begin(), filter.end(), e.characteristic) == filter.end())
      continue;
    // Counts all entries, including those filtered out, so the handle matches the one
    // addPeripheral gave: i = 2 is handle 3.
    found.push_back({e.characteristic, static_cast<uint16_t>(i + 1), e.properties});
  }
  deliverOnLink(peer, client, latencies_.discovery, [peer, service, found](RadioClient& rc) {
    rc.radioCharacteristicsDiscovered(peer, service, found, std::nullopt);
  });
}

void SimulatedRadio::setNotify(ClientId client, const Uuid& peer, uint16_t handle, bool enabled) {
  if (!linked(peer, client)) return;
  const Peer* p = peerFor(peer);
  // Valid handles run from 1 to the list size; the task relies on this when it reads gatt[handle -
  // 1].
  if (handle == 0 || handle > p->gatt.size()) return;
  uint64_t epoch = p->epoch;
  later(latencies_.discovery, [this, client, peer, handle, enabled, epoch] {
    Peer* p = peerFor(peer);
    // The link may have ended or been replaced during the delay, so the request is dropped without
    // a report.
    if (!p || p->connectedTo != client || p->epoch != epoch) return;
    const Entry& e = p->gatt[handle - 1];
    OptionalError error;
    if (!(e.properties & Property::Notify)) {
      error = Error{ErrorCode::WriteNotPermitted, "Notifications are not supported."};
    } else if (enabled) {
      p->subscribed.insert(handle);
    } else {
      p->subscribed.erase(handle);
    }
    // The subscription is stored before the device hears of it, so it can send a first value from
    // inside subscriptionChanged. An unsupported request leaves the device untouched and only
    // reports the error.
    if (!error) {
      auto device = p->device;
      device->subscriptionChanged(e.service, e.characteristic, enabled);
    }
    deliverOnLink(peer, client, base::Duration::zero(),
                  [peer, handle, enabled, error](RadioClient& rc) {
                    rc.radioNotifyStateChanged(peer, handle, enabled, error);
                  });
  });
}

void SimulatedRadio::write(ClientId client, const Uuid& peer, uint16_t handle, const Bytes& value,
                           WriteType type) {
  if (!linked(peer, client)) return;
  const Peer* p = peerFor(peer);
  if (handle == 0 || handle > p->gatt.size()) return;
  uint64_t epoch = p->epoch;
  later(latencies_.write, [this, client, peer, handle, value, type, epoch] {
    Peer* p = peerFor(peer);
    if (!p || p->connectedTo != client || p->epoch != epoch) return;
    // A copy, because writeReceived runs device code that may remove the peer and its entries.
    Entry e = p->gatt[handle - 1];
    auto device = p->device;
    OptionalError error = device->writeReceived(e.service, e.characteristic, value, type);
    // For a write without response, an error from the device is discarded.
    if (type == WriteType::WithResponse) {
      deliverOnLink(peer, client, base::Duration::zero(), [peer, handle, error](RadioClient& rc) {
        rc.radioWriteAcknowledged(peer, handle, error);
      });
    }
  });
}

// ---- the peer's side ----

void SimulatedRadio::peerSetAdvertising(const Uuid& peer, bool on) {
  Peer* p = peerFor(peer);
  if (!p || p->advertising == on) return;
  p->advertising = on;
  // Turning advertising off cancels nothing here, because queued reports and connections test
  // visibility when they run. Turned on during a link, the flag takes effect when dropLink frees
  // the peer.
  if (on && visible(*p)) peerBecameVisible(peer);
}

bool SimulatedRadio::peerIsConnected(const Uuid& peer) const {
  const Peer* p = peerFor(peer);
  return p && p->connectedTo != 0;
}

bool SimulatedRadio::peerIsSubscribed(const Uuid& peer, const Uuid& characteristic) const {
  const Peer* p = peerFor(peer);
  if (!p || !p->connectedTo) return false;
  auto it = p->handleOf.find(characteristic);
  return it != p->handleOf.end() && p->subscribed.count(it->second);
}

bool SimulatedRadio::peerNotify(const Uuid& peer, const Uuid& characteristic, const Bytes& value) {
  const Peer* p = peerFor(peer);
  if (!p || !p->connectedTo) return false;
  auto it = p->handleOf.find(characteristic);
  if (it == p->handleOf.end() || !p->subscribed.count(it->second)) return false;
  uint16_t handle = it->second;
  // True means queued, not received: the value is lost if the link ends first. An unsubscribe
  // after this point does not stop it, since deliverOnLink checks only the link.
  deliverOnLink(peer, p->connectedTo, latencies_.notify, [peer, handle, value](RadioClient& rc) {
    rc.radioValueUpdated(peer, handle, value);
  });
  return true;
}

void SimulatedRadio::peerDisconnect(const Uuid& peer, const Error& reason) {
  dropLink(peer, reason, true);
}

}  // namespace ble
