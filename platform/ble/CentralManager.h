#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ble/CentralManagerDelegate.h"
#include "platform/ble/Peripheral.h"
#include "platform/ble/Radio.h"

namespace ble {

// The phone's Bluetooth LE central role. The state arrives through the delegate shortly after
// creation; scans and connections need the state PoweredOn (requests made in any other state
// are ignored with a log line). Destroying the central ends its scan and its links.
class CentralManager : public RadioClient, public std::enable_shared_from_this<CentralManager> {
 public:
  // A null radio means Radio::shared().
  static std::shared_ptr<CentralManager> make(std::weak_ptr<CentralManagerDelegate> delegate,
                                              std::shared_ptr<Radio> radio = nullptr);
  ~CentralManager() override;
  CentralManager(const CentralManager&) = delete;
  CentralManager& operator=(const CentralManager&) = delete;

  ManagerState state() const { return state_; }
  bool isScanning() const { return scanning_; }
  std::shared_ptr<CentralManagerDelegate> delegate() const { return delegate_.lock(); }

  // An empty list reports every peripheral; otherwise only those advertising one of the
  // services. Each peripheral is reported once per scan.
  void scanForPeripherals(const std::vector<Uuid>& services = {});
  void stopScan();
  void connect(const std::shared_ptr<Peripheral>& peripheral, const ConnectOptions& options = {});
  // Ends a link (didDisconnectPeripheral follows) or a pending connection (no callback).
  void cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral);

  // RadioClient.
  void radioStateChanged(ManagerState state) override;
  void radioDiscovered(const Uuid& peer, const AdvertisementData& ad, int rssi) override;
  void radioConnected(const Uuid& peer) override;
  void radioConnectFailed(const Uuid& peer, const Error& error) override;
  void radioDisconnected(const Uuid& peer, const OptionalError& error) override;
  void radioServicesDiscovered(const Uuid& peer, const std::vector<Uuid>& services,
                               const OptionalError& error) override;
  void radioCharacteristicsDiscovered(const Uuid& peer, const Uuid& service,
                                      const std::vector<CharacteristicInfo>& found,
                                      const OptionalError& error) override;
  void radioNotifyStateChanged(const Uuid& peer, uint16_t handle, bool enabled,
                               const OptionalError& error) override;
  void radioValueUpdated(const Uuid& peer, uint16_t handle, const Bytes& value) override;
  void radioWriteAcknowledged(const Uuid& peer, uint16_t handle,
                              const OptionalError& error) override;

 private:
  friend class Peripheral;
  CentralManager(std::weak_ptr<CentralManagerDelegate> delegate, std::shared_ptr<Radio> radio);
  bool poweredOn(const char* what) const;
  std::shared_ptr<Peripheral> peripheralFor(const Uuid& id, bool create);

  std::weak_ptr<CentralManagerDelegate> delegate_;
  std::shared_ptr<Radio> radio_;
  Radio::ClientId client_ = 0;
  ManagerState state_ = ManagerState::Unknown;
  bool scanning_ = false;
  std::unordered_map<Uuid, std::shared_ptr<Peripheral>> peripherals_;
};

}  // namespace ble
