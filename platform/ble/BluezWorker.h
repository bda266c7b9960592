#pragma once

// The BlueZ radio's worker, for the files that make up the radio (not for its users):
//   BluezRadio.cpp    the radio on the loop: the worker thread, requests handed to it
//   BluezBus.cpp      the worker's bus connection: method calls and their time-outs, signals,
//                     results posted to the loop
//   BluezObjects.cpp  the cache of BlueZ's objects and their properties, and the state they make
//   BluezGatt.cpp     the clients' scans, links and GATT operations
//   BluezValues.cpp   reading D-Bus values and errors
// Everything the worker holds is used on the worker thread only.

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ble/BluezRadio.h"

namespace ble {

namespace bluez {

inline constexpr const char* kBluez = "org.bluez";
inline constexpr const char* kAdapterIface = "org.bluez.Adapter1";
inline constexpr const char* kDeviceIface = "org.bluez.Device1";
inline constexpr const char* kServiceIface = "org.bluez.GattService1";
inline constexpr const char* kCharIface = "org.bluez.GattCharacteristic1";
inline constexpr const char* kObjectManagerIface = "org.freedesktop.DBus.ObjectManager";
inline constexpr const char* kPropertiesIface = "org.freedesktop.DBus.Properties";

// A GVariant reference that lets go when it leaves scope.
struct VariantRef {
  GVariant* v = nullptr;
  explicit VariantRef(GVariant* variant) : v(variant) {}
  ~VariantRef() {
    if (v) g_variant_unref(v);
  }
  VariantRef(const VariantRef&) = delete;
  VariantRef& operator=(const VariantRef&) = delete;
};

// Each reader gives nothing when the value has another type.
std::optional<bool> asBool(GVariant* v);
std::optional<std::string> asString(GVariant* v);  // a string or an object path
std::optional<Bytes> asBytes(GVariant* v);
std::optional<std::vector<std::string>> asStrings(GVariant* v);
// The company identifier (little-endian) and the bytes of the first manufacturer entry.
std::optional<Bytes> asManufacturerData(GVariant* v);

// Calls fn(key, value) for each entry of an a{sv} property dictionary.
template <typename Fn>
void forEachProperty(GVariant* props, Fn&& fn) {
  GVariantIter it;
  g_variant_iter_init(&it, props);
  const char* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
    VariantRef r(value);
    fn(std::string(key), value);
  }
}

// The D-Bus error name of a remote error; empty for any other error.
std::string remoteErrorName(const GError* e);
// The message without GDBus's "GDBus.Error:NAME: " prefix.
std::string plainMessage(const GError* e);
// The radio's error for a failed call (a time-out reads as ConnectionTimeout).
Error toError(const GError* e);

}  // namespace bluez

struct BluezRadio::Worker {
  struct Device {
    std::string path;
    std::optional<Uuid> peer;
    std::string address;
    std::optional<std::string> name;
    std::optional<int> rssi;  // present while the device is heard
    std::optional<Bytes> manufacturer;
    std::vector<Uuid> uuids;
    bool connected = false;
    bool resolved = false;
  };
  struct Service {
    std::string device;
    Uuid uuid;
  };
  struct Characteristic {
    std::string service;
    Uuid uuid;
    uint8_t properties = 0;
  };
  struct Peer {
    std::string device;  // object path, empty until BlueZ reports the device
    ClientId linked = 0;
    std::vector<ClientId> pending;
    bool connecting = false;
    uint64_t epoch = 0;            // counts links, so answers for an ended link are dropped
    std::set<uint16_t> notifying;  // asked for (values are taken as soon as asked)
    std::vector<std::function<void()>> afterResolve;
    std::map<std::string, uint16_t> handleOf;  // characteristic path -> handle
    std::map<uint16_t, std::string> pathOf;
    uint16_t nextHandle = 1;
  };
  struct Client {
    bool scanning = false;
    std::vector<Uuid> filter;
    std::set<Uuid> seen;
  };
  using Reply = std::function<void(GVariant* reply, const GError* error)>;
  // The loop's hold on the work a request started (see BluezRadio::hold).
  using HoldPtr = std::shared_ptr<void>;

  BluezRadio* radio = nullptr;
  std::weak_ptr<BluezRadio> self;
  std::weak_ptr<base::RunLoop> loop;
  Options options;

  GMainContext* ctx = nullptr;
  GMainLoop* mainLoop = nullptr;
  GDBusConnection* bus = nullptr;
  GCancellable* cancel = nullptr;
  std::vector<guint> subscriptions;
  int pendingCalls = 0;
  int liveSubscriptions = 0;
  bool stopping = false;
  bool started = false;  // the first look at the bus is done

  std::string busProblem;  // set when the bus itself cannot be reached
  bool bluezPresent = false;
  bool accessDenied = false;
  std::string adapterPath;
  bool adapterPresent = false;
  bool powered = false;
  std::string adapterAddress;
  bool discovering = false;
  ManagerState current = ManagerState::Unknown;

  std::map<std::string, Device> devices;
  std::map<std::string, Service> services;
  std::map<std::string, Characteristic> characteristics;
  std::map<Uuid, Peer> peers;
  std::map<ClientId, Client> clients;

  // ---- the bus connection (BluezBus.cpp) ----

  // Connects, subscribes to BlueZ's signals and loads its objects; the first look at the bus
  // ends with markStarted().
  void start();
  void markStarted();
  // Cancels the calls in flight, waits for them and for the subscriptions to end, and closes.
  void stop();
  void subscribe(const char* sender, const char* iface, const char* member, const char* arg0);
  // Calls a method; done runs on the worker with the reply or the error (a time-out included).
  void callOn(const char* destination, const std::string& path, const char* iface,
              const char* method, GVariant* params, const char* replyType,
              std::chrono::milliseconds timeout, Reply done);
  // A call to BlueZ, by default with the options' call time-out.
  void call(const std::string& path, const char* iface, const char* method, GVariant* params,
            Reply done, std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  void flush(HoldPtr hold);

  void post(std::function<void()> fn);
  void logLine(std::string line);
  void deliver(ClientId client, std::function<void(RadioClient&)> fn);
  // Delivers only while the link the answer belongs to is still up.
  void deliverOnLink(const Uuid& peer, std::function<void(RadioClient&)> fn);

  // ---- BlueZ's objects and the state they make (BluezObjects.cpp) ----

  void loadObjects(bool first);
  void bluezOwnerChanged(bool present);
  // Whether the object is below our adapter.
  bool ours(const std::string& path) const;
  void interfacesAdded(const char* path, GVariant* ifaces);
  void interfacesRemoved(const char* path, GVariant* ifaces);
  void propertiesChanged(const char* path, const char* iface, GVariant* changed,
                         GVariant* invalidated);
  void adapterAdded(const std::string& path, GVariant* props);
  void applyAdapter(GVariant* props);
  void malformed(const std::string& path, const std::string& key, GVariant* value);
  void applyDevice(const std::string& path, GVariant* props, GVariant* invalidated);
  void deviceRemoved(const std::string& path);
  void serviceAdded(const std::string& path, GVariant* props);
  void characteristicAdded(const std::string& path, GVariant* props);
  void characteristicChanged(const std::string& path, GVariant* changed);
  void refreshState();
  std::string adapterName() const;
  bool on() const { return current == ManagerState::PoweredOn; }

  // ---- clients, scans, links and GATT (BluezGatt.cpp) ----

  void attach(ClientId id);
  void detach(ClientId id);
  void startScan(ClientId id, const std::vector<Uuid>& filter, HoldPtr hold);
  void stopScan(ClientId id, HoldPtr hold);
  void updateDiscovery(HoldPtr hold = nullptr);
  AdvertisementData advertisementOf(const Device& d) const;
  void reportToScanners(const Device& d);

  // Forgets the link's state; answers still on their way for it are dropped.
  void endLink(Peer& p);
  void dropLink(const Uuid& id, const OptionalError& error);
  void disconnectDevice(const std::string& device);
  void connect(ClientId client, const Uuid& id, HoldPtr hold);
  void tryConnect(const Uuid& id, HoldPtr hold = nullptr);
  void cancelConnection(ClientId client, const Uuid& id);
  bool linked(const Uuid& id, ClientId client);

  // Runs fn once BlueZ has resolved the device's services (at once when it has).
  void whenResolved(const Uuid& id, std::function<void()> fn);
  void discoverServices(ClientId client, const Uuid& id, const std::vector<Uuid>& filter,
                        HoldPtr hold);
  void discoverCharacteristics(ClientId client, const Uuid& id, const Uuid& service,
                               const std::vector<Uuid>& filter, HoldPtr hold);
  const Characteristic* characteristicOf(Peer& p, uint16_t handle, std::string* path);
  void setNotify(ClientId client, const Uuid& id, uint16_t handle, bool enabled, HoldPtr hold);
  void write(ClientId client, const Uuid& id, uint16_t handle, const Bytes& value, WriteType type,
             HoldPtr hold);
};

}  // namespace ble
