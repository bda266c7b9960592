#pragma once

#include <memory>
#include <vector>

#include "platform/ble/BleTypes.h"

namespace ble {

class SimulatedRadio;

// The peer's side of the simulated air: what a virtual peripheral uses to advertise, notify
// and drop its link.
class PeripheralLink {
 public:
  PeripheralLink(std::weak_ptr<SimulatedRadio> radio, Uuid peer)
      : radio_(std::move(radio)), peer_(peer) {}

  const Uuid& identifier() const { return peer_; }
  // Visible to scans and connectable while advertising and not connected.
  void setAdvertising(bool on);
  bool isConnected() const;
  bool isSubscribed(const Uuid& characteristic) const;
  // Sends a value notification; false when no central is connected and subscribed.
  bool notify(const Uuid& characteristic, const Bytes& value);
  // The peer ends the link; the central hears the reason.
  void disconnect(const Error& reason);

 private:
  std::weak_ptr<SimulatedRadio> radio_;
  Uuid peer_;
};

// A peripheral hosted by the SimulatedRadio. Calls arrive on the run loop.
class VirtualPeripheral {
 public:
  virtual ~VirtualPeripheral() = default;

  virtual AdvertisementData advertisementData() const = 0;
  virtual int rssi() const = 0;
  virtual std::vector<GattService> gattServices() const = 0;

  // The radio hands over the link when the peripheral is added.
  virtual void attached(std::shared_ptr<PeripheralLink> link) = 0;
  virtual void centralConnected() {}
  // The link ended, whoever ended it.
  virtual void centralDisconnected() {}
  virtual void subscriptionChanged(const Uuid& /*service*/, const Uuid& /*characteristic*/,
                                   bool /*enabled*/) {}
  // A value written by the central. An error refuses the write (only a write with response
  // reports it back).
  virtual OptionalError writeReceived(const Uuid& service, const Uuid& characteristic,
                                      const Bytes& value, WriteType type) = 0;
};

}  // namespace ble
