/*
 * Turns the clients' requests into BlueZ calls and tracks, for each peer, the client that holds
 * the link and those waiting for it. connect queues a client, and tryConnect gives the link to the
 * first in the queue. Characteristic discovery then hands out the handles that setNotify and write
 * turn back into object paths. Ending a link raises the peer's epoch, by which late replies to
 * notify and write calls are recognised and dropped. The clients' scans share one BlueZ discovery,
 * whose results are filtered again for each client. Reply callbacks capture the hold, so it lasts
 * until their answer is queued.
 */
#include <algorithm>
#include <set>

#include "platform/ble/BluezWorker.h"

// What the clients ask of the worker: scans, links to devices, and the GATT operations on them.
// Each answer goes to the client that asked, and only while its link is still up.

namespace ble {

using bluez::kAdapterIface;
using bluez::kCharIface;
using bluez::kDeviceIface;
using bluez::remoteErrorName;
using bluez::toError;

namespace {

// One common UUID is enough: the filter {A, B} matches a device advertising {B, C}. An empty
// filter matches every device.
bool deviceMatches(const std::vector<Uuid>& filter, const std::vector<Uuid>& advertised) {
  if (filter.empty()) return true;
  return std::any_of(filter.begin(), filter.end(), [&](const Uuid& u) {
    return std::find(advertised.begin(), advertised.end(), u) != advertised.end();
  });
}

}  // namespace

// The client is told the present state at once, rather than having to wait for the next change.
void BluezRadio::Worker::attach(ClientId id) {
  clients[id];
  ManagerState s = current;
  deliver(id, [s](RadioClient& rc) { rc.radioStateChanged(s); });
}

// Withdraws the client from each queue and ends its links without a disconnect callback. Discovery
// is updated last, so that the scan stops if this was the only client scanning.
void BluezRadio::Worker::detach(ClientId id) {
  clients.erase(id);
  for (auto& [peer, p] : peers) {
    p.pending.erase(std::remove(p.pending.begin(), p.pending.end(), id), p.pending.end());
    if (p.linked == id) {
      std::string device = p.device;
      endLink(p);
      disconnectDevice(device);
    }
  }
  updateDiscovery();
}

void BluezRadio::Worker::startScan(ClientId id, const std::vector<Uuid>& filter, HoldPtr hold) {
  auto it = clients.find(id);
  if (it == clients.end() || !on()) return;
  it->second.scanning = true;
  it->second.filter = filter;
  // A new scan reports devices afresh, including those this client saw in an earlier one.
  it->second.seen.clear();
  updateDiscovery(hold);
  // Known devices are reported without waiting for a new signal. reportToScanners reads the signal
  // strength unchecked, so devices without one must be left out here. Other scanning clients get
  // no repeats, because their seen sets still hold.
  for (auto& [path, d] : devices)
    if (d.rssi) reportToScanners(d);
}

void BluezRadio::Worker::stopScan(ClientId id, HoldPtr hold) {
  auto it = clients.find(id);
  if (it == clients.end()) return;
  it->second.scanning = false;
  updateDiscovery(hold);
}

// Brings BlueZ's single discovery in line with what all clients want together. With the filters
// {A} and {A, B}, BlueZ is asked for A and B; if a third client scans without a filter, no UUIDs
// are sent, since they would hide devices from it.
void BluezRadio::Worker::updateDiscovery(HoldPtr hold) {
  bool wanted = false;
  bool anyUnfiltered = false;
  std::set<Uuid> union_;
  for (auto& [id, c] : clients) {
    if (!c.scanning) continue;
    wanted = true;
    if (c.filter.empty()) anyUnfiltered = true;
    union_.insert(c.filter.begin(), c.filter.end());
  }
  if (!on() || adapterPath.empty()) return;
  if (wanted) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&b, "{sv}", "Transport", g_variant_new_string("le"));
    if (!anyUnfiltered && !union_.empty()) {
      GVariantBuilder u;
      g_variant_builder_init(&u, G_VARIANT_TYPE_STRING_ARRAY);
      for (const auto& uuid : union_) g_variant_builder_add(&u, "s", uuid.str().c_str());
      g_variant_builder_add(&b, "{sv}", "UUIDs", g_variant_builder_end(&u));
    }
    // Sent even while discovery is running, because the combined filter may have changed.
    call(adapterPath, kAdapterIface, "SetDiscoveryFilter", g_variant_new("(a{sv})", &b),
         [this, hold](GVariant*, const GError* e) {
           if (e) logLine("ble: BlueZ refused the scan filter: " + toError(e).message);
         });
    if (!discovering) {
      // Set before the call, so that another scan request does not start discovery twice while the
      // reply is due. Without a bus the callback runs inside call(), and setting the flag
      // afterwards would undo its reset.
      discovering = true;
      call(adapterPath, kAdapterIface, "StartDiscovery", nullptr,
           [this, hold](GVariant*, const GError* e) {
             if (e) {
               discovering = false;
               logLine("ble: BlueZ did not start the scan: " + toError(e).message);
             }
           });
    }
  } else if (discovering) {
    discovering = false;
    call(adapterPath, kAdapterIface, "StopDiscovery", nullptr,
         [this, hold](GVariant*, const GError* e) {
           if (e) logLine("ble: BlueZ did not stop the scan: " + toError(e).message);
         });
  }
}

AdvertisementData BluezRadio::Worker::advertisementOf(const Device& d) const {
  AdvertisementData ad;
  ad.localName = d.name;
  ad.manufacturerData = d.manufacturer;
  ad.serviceUuids = d.uuids;
  return ad;
}

// Reports a device at most once per client and scan; d.rssi must be set. A device that fails the
// filter is not marked as seen, so it can still be reported once its UUIDs match.
void BluezRadio::Worker::reportToScanners(const Device& d) {
  if (!d.peer || !on()) return;
  Uuid id = *d.peer;
  for (auto& [cid, c] : clients) {
    if (!c.scanning || c.seen.count(id) || !deviceMatches(c.filter, d.uuids)) continue;
    c.seen.insert(id);
    deliver(cid, [id, ad = advertisementOf(d), rssi = *d.rssi](RadioClient& rc) {
      rc.radioDiscovered(id, ad, rssi);
    });
  }
}

// Clears only the worker's record; telling the client and BlueZ is up to the caller. A request
// sent in epoch 4 finds epoch 5 when its reply arrives, and the reply is ignored. Work waiting in
// afterResolve is discarded, but the handles already given out stay mapped.
void BluezRadio::Worker::endLink(Peer& p) {
  p.linked = 0;
  ++p.epoch;
  p.notifying.clear();
  p.afterResolve.clear();
}

// Unlike cancelConnection, this sends no Disconnect to BlueZ, and it tries to connect for the next
// client in the queue.
void BluezRadio::Worker::dropLink(const Uuid& id, const OptionalError& error) {
  Peer& p = peers[id];
  if (!p.linked) return;
  // Read before endLink, which resets it to zero.
  ClientId client = p.linked;
  endLink(p);
  deliver(client, [id, error](RadioClient& rc) { rc.radioDisconnected(id, error); });
  tryConnect(id);
}

void BluezRadio::Worker::disconnectDevice(const std::string& device) {
  if (device.empty()) return;
  call(device, kDeviceIface, "Disconnect", nullptr, [this](GVariant*, const GError* e) {
    if (e) logLine("ble: BlueZ did not disconnect: " + toError(e).message);
  });
}

// A client that already holds the link gets no second callback, and one already waiting is not
// queued twice.
void BluezRadio::Worker::connect(ClientId client, const Uuid& id, HoldPtr hold) {
  if (!on() || !clients.count(client)) return;
  Peer& p = peers[id];
  if (p.linked == client) return;
  if (std::find(p.pending.begin(), p.pending.end(), client) == p.pending.end())
    p.pending.push_back(client);
  tryConnect(id, hold);
}

// Does nothing while a link or an attempt exists, or while the device's path is unknown; the
// waiting clients stay queued. With clients 3 and 5 waiting, a successful reply links 3, and 5
// stays in the queue until dropLink calls this again.
void BluezRadio::Worker::tryConnect(const Uuid& id, HoldPtr hold) {
  Peer& p = peers[id];
  if (!on() || p.linked || p.connecting || p.pending.empty() || p.device.empty()) return;
  p.connecting = true;
  std::string device = p.device;
  call(
      device, kDeviceIface, "Connect", nullptr,
      [this, id, device, hold](GVariant*, const GError* e) {
        // Looked up afresh, since the reply can come long after the outer reference was taken.
        Peer& p = peers[id];
        p.connecting = false;
        // A device another program has already connected is ours to use.
        if (e && remoteErrorName(e) != "org.bluez.Error.AlreadyConnected") {
          Error err = toError(e);
          logLine("ble: connecting " + device + " failed: " + err.message);
          // One failure answers all the waiting clients and empties the queue, so a client must
          // ask again to get another attempt.
          auto failed = std::move(p.pending);
          p.pending.clear();
          for (ClientId c : failed)
            deliver(c, [id, err](RadioClient& rc) { rc.radioConnectFailed(id, err); });
          return;
        }
        // The waiting clients may have cancelled or detached while the call was in flight.
        if (p.pending.empty() || !on()) {
          disconnectDevice(device);  // nobody wants it any more
          return;
        }
        ClientId client = p.pending.front();
        p.pending.erase(p.pending.begin());
        // Starts a new epoch with nothing left over from the last link. It must come before the
        // assignment, because it resets linked.
        endLink(p);
        p.linked = client;
        deliver(client, [id](RadioClient& rc) { rc.radioConnected(id); });
      },
      options.connectTimeout);
}

// A connection attempt already in flight is not stopped; if nobody is left waiting, its reply
// disconnects the device.
void BluezRadio::Worker::cancelConnection(ClientId client, const Uuid& id) {
  auto it = peers.find(id);
  if (it == peers.end()) return;
  Peer& p = it->second;
  p.pending.erase(std::remove(p.pending.begin(), p.pending.end(), client), p.pending.end());
  if (p.linked != client) return;
  endLink(p);
  disconnectDevice(p.device);
  // The link has already ended, so deliverOnLink would drop this. The empty error marks a
  // disconnect the client asked for.
  deliver(client, [id](RadioClient& rc) { rc.radioDisconnected(id, std::nullopt); });
}

// Client 0 is refused because a linked value of 0 means no link.
bool BluezRadio::Worker::linked(const Uuid& id, ClientId client) {
  auto it = peers.find(id);
  return it != peers.end() && client != 0 && it->second.linked == client;
}

// Runs fn at once if the device's services are resolved, and otherwise keeps it in afterResolve,
// which endLink empties.
void BluezRadio::Worker::whenResolved(const Uuid& id, std::function<void()> fn) {
  Peer& p = peers[id];
  auto d = devices.find(p.device);
  if (d != devices.end() && d->second.resolved) {
    fn();
  } else {
    p.afterResolve.push_back(std::move(fn));
  }
}

// Answers from the worker's own table, with no call to BlueZ. If nothing matches, the client gets
// an empty list without an error.
void BluezRadio::Worker::discoverServices(ClientId client, const Uuid& id,
                                          const std::vector<Uuid>& filter, HoldPtr hold) {
  if (!linked(id, client)) return;
  whenResolved(id, [this, id, filter, hold] {
    std::vector<Uuid> found;
    const std::string& device = peers[id].device;
    for (const auto& [path, s] : services) {
      if (s.device != device) continue;
      if (!filter.empty() && std::find(filter.begin(), filter.end(), s.uuid) == filter.end())
        continue;
      // Several services may share a UUID; it is reported once, as clients name services by UUID.
      if (std::find(found.begin(), found.end(), s.uuid) == found.end()) found.push_back(s.uuid);
    }
    deliverOnLink(
        id, [id, found](RadioClient& rc) { rc.radioServicesDiscovered(id, found, std::nullopt); });
  });
}

void BluezRadio::Worker::discoverCharacteristics(ClientId client, const Uuid& id,
                                                 const Uuid& service,
                                                 const std::vector<Uuid>& filter, HoldPtr hold) {
  if (!linked(id, client)) return;
  whenResolved(id, [this, id, service, filter, hold] {
    Peer& p = peers[id];
    std::vector<CharacteristicInfo> found;
    for (const auto& [path, c] : characteristics) {
      auto s = services.find(c.service);
      if (s == services.end() || s->second.device != p.device || s->second.uuid != service)
        continue;
      if (!filter.empty() && std::find(filter.begin(), filter.end(), c.uuid) == filter.end())
        continue;
      // Handles are numbered here, per peer, and stay with their path. If nextHandle is 7, a new
      // path gets 7 and the next one 8; discovering the first again returns 7. Both maps are
      // filled, since characteristicOf needs the way back.
      auto h = p.handleOf.find(path);
      uint16_t handle;
      if (h != p.handleOf.end()) {
        handle = h->second;
      } else {
        handle = p.nextHandle++;
        p.handleOf[path] = handle;
        p.pathOf[handle] = path;
      }
      found.push_back({c.uuid, handle, c.properties});
    }
    deliverOnLink(id, [id, service, found](RadioClient& rc) {
      rc.radioCharacteristicsDiscovered(id, service, found, std::nullopt);
    });
  });
}

// Returns null if the handle was not given out or its characteristic is no longer in the table;
// path is written only on success. The pointer leads into the table, so it must not be kept past
// the entry's removal.
const BluezRadio::Worker::Characteristic* BluezRadio::Worker::characteristicOf(Peer& p,
                                                                               uint16_t handle,
                                                                               std::string* path) {
  auto it = p.pathOf.find(handle);
  if (it == p.pathOf.end()) return nullptr;
  auto c = characteristics.find(it->second);
  if (c == characteristics.end()) return nullptr;
  *path = it->second;
  return &c->second;
}

void BluezRadio::Worker::setNotify(ClientId client, const Uuid& id, uint16_t handle, bool enabled,
                                   HoldPtr hold) {
  if (!linked(id, client)) return;
  Peer& p = peers[id];
  std::string path;
  const Characteristic* c = characteristicOf(p, handle, &path);
  if (!c) return;
  // Properties of 0x12 (read and notify) pass; 0x0A (read and write) gets the error without a call
  // to BlueZ.
  if (!(c->properties & Property::Notify)) {
    deliverOnLink(id, [id, handle, enabled](RadioClient& rc) {
      rc.radioNotifyStateChanged(
          id, handle, enabled,
          Error{ErrorCode::WriteNotPermitted, "Notifications are not supported."});
    });
    return;
  }
  // The set changes before BlueZ answers. A refused start takes the handle out again in the reply,
  // while a refused stop leaves it out.
  if (enabled) {
    p.notifying.insert(handle);
  } else {
    p.notifying.erase(handle);
  }
  uint64_t epoch = p.epoch;
  call(path, kCharIface, enabled ? "StartNotify" : "StopNotify", nullptr,
       [this, id, handle, enabled, epoch, hold](GVariant*, const GError* e) {
         Peer& p = peers[id];
         // The link this was asked on has ended, and the reply must not touch the notifications of
         // a newer one.
         if (p.epoch != epoch) return;
         OptionalError error;
         if (e) {
           error = toError(e);
           logLine("ble: BlueZ refused notifications: " + error->message);
           if (enabled) p.notifying.erase(handle);
         }
         deliverOnLink(id, [id, handle, enabled, error](RadioClient& rc) {
           rc.radioNotifyStateChanged(id, handle, enabled, error);
         });
       });
}

void BluezRadio::Worker::write(ClientId client, const Uuid& id, uint16_t handle, const Bytes& value,
                               WriteType type, HoldPtr hold) {
  if (!linked(id, client)) return;
  Peer& p = peers[id];
  std::string path;
  if (!characteristicOf(p, handle, &path)) return;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(
      &options, "{sv}", "type",
      g_variant_new_string(type == WriteType::WithResponse ? "request" : "command"));
  // The bytes are copied into the variant, so value need not outlive this call.
  GVariant* bytes =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, value.data(), value.size(), sizeof(uint8_t));
  uint64_t epoch = p.epoch;
  call(path, kCharIface, "WriteValue", g_variant_new("(@aya{sv})", bytes, &options),
       [this, id, handle, type, epoch, hold](GVariant*, const GError* e) {
         OptionalError error;
         if (e) {
           error = toError(e);
           logLine("ble: BlueZ write failed: " + error->message);
         }
         // Writes without response are not acknowledged; their failure is only logged. A reply
         // from an earlier link is dropped as well.
         if (type != WriteType::WithResponse || peers[id].epoch != epoch) return;
         deliverOnLink(id, [id, handle, error](RadioClient& rc) {
           rc.radioWriteAcknowledged(id, handle, error);
         });
       });
}

}  // namespace ble
