#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ble/BleTypes.h"

namespace ble {

// What a radio reports to a central. Calls arrive on the run loop.
class RadioClient {
 public:
  virtual ~RadioClient() = default;
  virtual void radioStateChanged(ManagerState state) = 0;
  virtual void radioDiscovered(const Uuid& peer, const AdvertisementData& ad, int rssi) = 0;
  virtual void radioConnected(const Uuid& peer) = 0;
  virtual void radioConnectFailed(const Uuid& peer, const Error& error) = 0;
  // A link ended: by the central's cancel (no error) or by the peer or the air (error).
  virtual void radioDisconnected(const Uuid& peer, const OptionalError& error) = 0;
  virtual void radioServicesDiscovered(const Uuid& peer, const std::vector<Uuid>& services,
                                       const OptionalError& error) = 0;
  virtual void radioCharacteristicsDiscovered(const Uuid& peer, const Uuid& service,
                                              const std::vector<CharacteristicInfo>& found,
                                              const OptionalError& error) = 0;
  virtual void radioNotifyStateChanged(const Uuid& peer, uint16_t handle, bool enabled,
                                       const OptionalError& error) = 0;
  virtual void radioValueUpdated(const Uuid& peer, uint16_t handle, const Bytes& value) = 0;
  virtual void radioWriteAcknowledged(const Uuid& peer, uint16_t handle,
                                      const OptionalError& error) = 0;
};

// The backend a central talks through: the simulated radio here; a BlueZ backend could sit
// behind the same interface. Every result comes back later through the client, on the loop.
class Radio {
 public:
  using ClientId = uint64_t;

  virtual ~Radio() = default;

  // The radio new centrals use. A SimulatedRadio with nothing in range unless one was set.
  static std::shared_ptr<Radio> shared();
  static void setShared(std::shared_ptr<Radio> radio);

  // A new client hears the current state soon after attaching.
  virtual ClientId attach(std::weak_ptr<RadioClient> client) = 0;
  // Ends the client's scan, its pending connections and its links.
  virtual void detach(ClientId client) = 0;
  virtual ManagerState state() const = 0;

  // An empty service list reports every advertisement.
  virtual void startScan(ClientId client, const std::vector<Uuid>& services) = 0;
  virtual void stopScan(ClientId client) = 0;
  // Waits for the peer to become connectable; no time-out.
  virtual void connect(ClientId client, const Uuid& peer, const ConnectOptions& options) = 0;
  virtual void cancelConnection(ClientId client, const Uuid& peer) = 0;
  virtual void discoverServices(ClientId client, const Uuid& peer,
                                const std::vector<Uuid>& filter) = 0;
  virtual void discoverCharacteristics(ClientId client, const Uuid& peer, const Uuid& service,
                                       const std::vector<Uuid>& filter) = 0;
  virtual void setNotify(ClientId client, const Uuid& peer, uint16_t handle, bool enabled) = 0;
  virtual void write(ClientId client, const Uuid& peer, uint16_t handle, const Bytes& value,
                     WriteType type) = 0;
};

}  // namespace ble
