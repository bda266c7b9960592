#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/ble/Radio.h"

namespace ble {

// The computer's Bluetooth adapter through BlueZ on D-Bus. One worker thread owns the bus
// connection and every BlueZ object it has seen; requests from the run loop are handed to it,
// and every result, value and state change is posted back to the run loop that made the radio.
// A request that goes to the bus counts as external work of that loop until its result is
// posted, so a virtual clock waits for BlueZ's answer before it moves on.
//
// Peers are BlueZ devices; a peer's identifier is made from the device address, so the same
// device has the same identifier in every run. The manager state is the adapter's Powered
// property; no bus, no BlueZ, no adapter and a refused permission all read as Bluetooth off
// (the last as Unauthorized), each with a one-line explanation in statusLine().
class BluezRadio : public Radio, public std::enable_shared_from_this<BluezRadio> {
 public:
  struct Options {
    std::string busAddress;  // empty: the system bus
    std::string adapter;     // "hci0"; empty: the first adapter BlueZ reports
    std::chrono::milliseconds callTimeout{10000};
    std::chrono::milliseconds connectTimeout{30000};
  };

  // Starts the worker; the first look at the bus follows on it.
  static std::shared_ptr<BluezRadio> make(Options options);
  ~BluezRadio() override;
  BluezRadio(const BluezRadio&) = delete;
  BluezRadio& operator=(const BluezRadio&) = delete;

  // Blocks (in real time, at most `limit`) until the first look at the bus is done, and
  // returns statusLine().
  std::string waitForStartup(std::chrono::milliseconds limit);
  // One line on where Bluetooth stands: the adapter in use, or why Bluetooth is off.
  std::string statusLine() const;
  // Ends the worker; the radio stays off afterwards. The destructor does it too.
  void shutdown();
  // Counts as external work of the loop until everything the bus had sent this radio before
  // the call has been handed to the loop.
  void flush();

  // "C4:7F:51:0A:3E:01" -> the peer identifier; nothing for any other text.
  static std::optional<Uuid> peerIdFor(const std::string& address);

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

  struct Worker;

 private:
  explicit BluezRadio(Options options);
  // Loop thread: hands fn to the worker.
  void onWorker(std::function<void(Worker&)> fn);
  // Loop thread: external work of the loop until the last copy is let go (on the worker, once
  // the result it guards has been posted).
  struct Hold;
  std::shared_ptr<void> hold();

  Options options_;
  std::weak_ptr<base::RunLoop> loop_;
  std::unique_ptr<Worker> worker_;
  std::thread thread_;
  bool stopped_ = false;

  // Loop thread only.
  std::map<ClientId, std::weak_ptr<RadioClient>> clients_;
  ClientId nextClient_ = 1;

  // Shared with the worker.
  std::atomic<int> state_{static_cast<int>(ManagerState::Unknown)};
  mutable std::mutex statusMutex_;
  std::condition_variable startedCv_;
  bool started_ = false;
  std::string status_ = "Bluetooth: starting";
};

}  // namespace ble
