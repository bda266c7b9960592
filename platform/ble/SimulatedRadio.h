#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ble/Radio.h"
#include "platform/ble/VirtualPeripheral.h"

namespace ble {

// A radio whose air is the run loop: it hosts virtual peripherals and carries advertisements,
// connections, discovery, subscriptions, writes and notifications between them and the
// centrals, each after its configured latency (zero by default, as tests want).
class SimulatedRadio : public Radio, public std::enable_shared_from_this<SimulatedRadio> {
 public:
  struct Latencies {
    base::Duration advertise{0};  // scan start, or a peer appearing, to its report
    base::Duration connect{0};
    base::Duration discovery{0};  // services, characteristics, subscriptions
    base::Duration write{0};      // central to peer; the acknowledgement follows at once
    base::Duration notify{0};     // peer to central
    base::Duration state{0};      // power changes, and a new client's first state
  };

  SimulatedRadio() = default;

  void setLatencies(const Latencies& l) { latencies_ = l; }
  const Latencies& latencies() const { return latencies_; }

  // The phone's Bluetooth switch. Turning it off drops every link and pending connection
  // without a disconnect callback, as the platform does, and ends the scans.
  void setPoweredOn(bool on);
  bool poweredOn() const { return poweredOn_; }

  // Hosts a peer, which receives its link at once. Returns the peer's identifier.
  Uuid addPeripheral(std::shared_ptr<VirtualPeripheral> peer);
  void removePeripheral(const Uuid& peer);

  // Inspection for tests and the host.
  bool isConnected(const Uuid& peer) const;
  bool isScanning() const;
  std::optional<ConnectOptions> lastConnectOptions(const Uuid& peer) const;

  // Radio.
  ClientId attach(std::weak_ptr<RadioClient> client) override;
  void detach(ClientId client) override;
  ManagerState state() const override;
  void startScan(ClientId client, const std::vector<Uuid>& services) override;
  void stopScan(ClientId client) override;
  void connect(ClientId client, const Uuid& peer, const ConnectOptions& options) override;
  void cancelConnection(ClientId client, const Uuid& peer) override;
  void discoverServices(ClientId client, const Uuid& peer,
                        const std::vector<Uuid>& filter) override;
  void discoverCharacteristics(ClientId client, const Uuid& peer, const Uuid& service,
                               const std::vector<Uuid>& filter) override;
  void setNotify(ClientId client, const Uuid& peer, uint16_t handle, bool enabled) override;
  void write(ClientId client, const Uuid& peer, uint16_t handle, const Bytes& value,
             WriteType type) override;

 private:
  friend class PeripheralLink;
  struct Entry {
    Uuid service;
    Uuid characteristic;
    uint8_t properties;
  };
  struct Peer {
    std::shared_ptr<VirtualPeripheral> device;
    std::vector<Entry> gatt;  // handle = index + 1
    std::unordered_map<Uuid, uint16_t> handleOf;
    bool advertising = false;
    ClientId connectedTo = 0;
    uint64_t epoch = 0;  // counts links, so events of an ended link are dropped
    std::vector<ClientId> pending;
    bool connectScheduled = false;
    std::set<uint16_t> subscribed;
    std::optional<ConnectOptions> lastOptions;
  };
  struct Client {
    std::weak_ptr<RadioClient> client;
    bool scanning = false;
    std::vector<Uuid> filter;
    std::set<Uuid> seen;
    uint64_t scanEpoch = 0;
  };

  void later(base::Duration delay, std::function<void()> fn);
  void deliver(ClientId client, base::Duration delay, std::function<void(RadioClient&)> fn);
  void deliverOnLink(const Uuid& peer, ClientId client, base::Duration delay,
                     std::function<void(RadioClient&)> fn);
  Peer* peerFor(const Uuid& id);
  const Peer* peerFor(const Uuid& id) const;
  bool linked(const Uuid& peer, ClientId client) const;
  bool visible(const Peer& p) const;
  void scheduleReport(ClientId client, const Uuid& peer);
  void peerBecameVisible(const Uuid& peer);
  void tryConnect(const Uuid& peer);
  void dropLink(const Uuid& peer, const OptionalError& error, bool tellClient);

  // Used by PeripheralLink.
  void peerSetAdvertising(const Uuid& peer, bool on);
  bool peerIsConnected(const Uuid& peer) const;
  bool peerIsSubscribed(const Uuid& peer, const Uuid& characteristic) const;
  bool peerNotify(const Uuid& peer, const Uuid& characteristic, const Bytes& value);
  void peerDisconnect(const Uuid& peer, const Error& reason);

  Latencies latencies_;
  bool poweredOn_ = true;
  std::map<Uuid, Peer> peers_;
  std::map<ClientId, Client> clients_;
  ClientId nextClient_ = 1;
  uint64_t nextPeer_ = 1;
};

}  // namespace ble
