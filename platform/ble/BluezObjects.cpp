/*
 * Turns BlueZ's object dictionaries into the worker's maps and draws link, scan and power events
 * from how they change. The full listing and later additions both pass through interfacesAdded,
 * which hands each interface to its reader, while propertiesChanged feeds the device and adapter
 * readers with partial sets. Services and characteristics keep their owner's path, so a changed
 * value is traced from characteristic to service to device to peer. The adapter facts and the bus
 * flags meet in refreshState, which settles one state and tells the clients when it differs from
 * the last.
 */
#include <algorithm>
#include <utility>

#include "platform/ble/BluezWorker.h"

// The cache of BlueZ's objects (adapter, devices, services, characteristics) and their
// properties, kept from the object list and the signals, and the radio's state that follows.

namespace ble {

using bluez::asBool;
using bluez::asBytes;
using bluez::asManufacturerData;
using bluez::asString;
using bluez::asStrings;
using bluez::forEachProperty;
using bluez::kAdapterIface;
using bluez::kBluez;
using bluez::kCharIface;
using bluez::kDeviceIface;
using bluez::kObjectManagerIface;
using bluez::kServiceIface;
using bluez::remoteErrorName;
using bluez::toError;
using bluez::VariantRef;

namespace {

// A GATT object's "UUID" and the object path under `ownerKey` (the device of a service, the
// service of a characteristic); nothing when either is missing, of another type or unparsable.
std::optional<std::pair<Uuid, std::string>> uuidAndOwner(GVariant* props, const char* ownerKey) {
  // The lookup yields a new reference, or null when the key is absent or has another type. Both
  // are released on return, so the texts are parsed or copied before that.
  GVariant* uuid = g_variant_lookup_value(props, "UUID", G_VARIANT_TYPE_STRING);
  GVariant* owner = g_variant_lookup_value(props, ownerKey, G_VARIANT_TYPE_OBJECT_PATH);
  VariantRef u(uuid), o(owner);
  auto parsed = uuid ? Uuid::parse(g_variant_get_string(uuid, nullptr)) : std::nullopt;
  if (!parsed || !owner) return std::nullopt;
  return std::make_pair(*parsed, std::string(g_variant_get_string(owner, nullptr)));
}

// Builds a bit set and skips flags it does not know. "indicate" shares the Notify bit, so {"read",
// "indicate"} gives Read | Notify.
uint8_t propertiesFromFlags(const std::vector<std::string>& flags) {
  uint8_t p = 0;
  for (const auto& f : flags) {
    if (f == "read") p |= Property::Read;
    if (f == "write") p |= Property::Write;
    if (f == "write-without-response") p |= Property::WriteWithoutResponse;
    if (f == "notify" || f == "indicate") p |= Property::Notify;
  }
  return p;
}

}  // namespace

// Asks for the whole object tree and feeds it through interfacesAdded as if each object had just
// appeared. `first` matters only at the end, where it releases whoever waits for startup, even if
// the call failed.
void BluezRadio::Worker::loadObjects(bool first) {
  callOn(kBluez, "/", kObjectManagerIface, "GetManagedObjects", nullptr, "(a{oa{sa{sv}}})",
         options.callTimeout, [this, first](GVariant* reply, const GError* e) {
           if (e) {
             std::string name = remoteErrorName(e);
             bluezPresent = false;
             accessDenied = name == "org.freedesktop.DBus.Error.AccessDenied";
             // These two names mean that nobody owns org.bluez, which refreshState already reports
             // as BlueZ not running. Only other failures need a log line of their own.
             if (!accessDenied && name != "org.freedesktop.DBus.Error.ServiceUnknown" &&
                 name != "org.freedesktop.DBus.Error.NameHasNoOwner")
               logLine("ble: BlueZ did not list its objects: " + toError(e).message);
           } else {
             bluezPresent = true;
             accessDenied = false;
             GVariant* objects = g_variant_get_child_value(reply, 0);
             VariantRef r(objects);
             GVariantIter it;
             g_variant_iter_init(&it, objects);
             const char* path = nullptr;
             GVariant* ifaces = nullptr;
             // Adapters first, so devices know which adapter is ours.
             std::vector<std::pair<std::string, GVariant*>> all;
             // Paths are borrowed from the reply and copied here. Each `ifaces` is a reference of
             // its own that the iterator does not release, so the loop after the dispatch has to.
             while (g_variant_iter_next(&it, "{&o@a{sa{sv}}}", &path, &ifaces))
               all.emplace_back(path, ifaces);
             // A path sorts before any path it is a prefix of, so "/org/bluez/hci0" comes before
             // "/org/bluez/hci0/dev_..." and ours() can already answer for the device. With no
             // adapter named in the options, the lowest path is also the one picked.
             std::sort(all.begin(), all.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
             for (auto& [p, i] : all) interfacesAdded(p.c_str(), i);
             for (auto& [p, i] : all) g_variant_unref(i);
           }
           refreshState();
           if (first) markStarted();
         });
}

// When the name loses its owner, every cached object path is void, so the maps are emptied before
// refreshState ends the links. Peers stay, as their identifiers come from addresses and outlive a
// BlueZ restart.
void BluezRadio::Worker::bluezOwnerChanged(bool present) {
  if (present) {
    logLine("ble: BlueZ appeared on the bus");
    loadObjects(false);
    return;
  }
  bluezPresent = false;
  adapterPresent = false;
  powered = false;
  devices.clear();
  services.clear();
  characteristics.clear();
  refreshState();
}

// The '/' test keeps adapters with a common prefix apart: for "/org/bluez/hci1", the path
// "/org/bluez/hci10/dev_..." matches as text but has '0' where the slash must be. The adapter's
// own path is not below itself and gives false.
bool BluezRadio::Worker::ours(const std::string& path) const {
  return !adapterPath.empty() && path.size() > adapterPath.size() &&
         path.compare(0, adapterPath.size(), adapterPath) == 0 && path[adapterPath.size()] == '/';
}

// Dispatches one object's interfaces. Only devices are filtered by adapter; services and
// characteristics of other adapters may be stored, but characteristicChanged finds no device for
// them and drops their values.
void BluezRadio::Worker::interfacesAdded(const char* path, GVariant* ifaces) {
  GVariantIter it;
  g_variant_iter_init(&it, ifaces);
  const char* iface = nullptr;
  GVariant* props = nullptr;
  while (g_variant_iter_next(&it, "{&s@a{sv}}", &iface, &props)) {
    VariantRef r(props);
    std::string i = iface;
    if (i == kAdapterIface) {
      adapterAdded(path, props);
    } else if (i == kDeviceIface) {
      if (ours(path)) applyDevice(path, props, nullptr);
    } else if (i == kServiceIface) {
      serviceAdded(path, props);
    } else if (i == kCharIface) {
      characteristicAdded(path, props);
    }
  }
}

// Mirrors interfacesAdded, with interface names alone. A lost adapter keeps its adapterPath, but
// with adapterPresent false adapterAdded may accept another one in its place.
void BluezRadio::Worker::interfacesRemoved(const char* path, GVariant* ifaces) {
  auto names = asStrings(ifaces).value_or(std::vector<std::string>{});
  std::string p = path;
  for (const auto& i : names) {
    if (i == kAdapterIface && p == adapterPath) {
      adapterPresent = false;
      powered = false;
      refreshState();
    } else if (i == kDeviceIface) {
      deviceRemoved(p);
    } else if (i == kServiceIface) {
      services.erase(p);
    } else if (i == kCharIface) {
      characteristics.erase(p);
    }
  }
}

void BluezRadio::Worker::propertiesChanged(const char* path, const char* iface, GVariant* changed,
                                           GVariant* invalidated) {
  std::string i = iface;
  std::string p = path;
  if (i == kCharIface) {
    characteristicChanged(p, changed);
  } else if (i == kDeviceIface) {
    // A change for an uncached device is dropped: applyDevice would create the entry, and it would
    // hold a partial set, possibly for a device of another adapter.
    if (devices.count(p)) applyDevice(p, changed, invalidated);
  } else if (i == kAdapterIface && p == adapterPath) {
    applyAdapter(changed);
  }
}

// A configured name must match exactly: "hci1" accepts only "/org/bluez/hci1". Without one, the
// first adapter is kept while it is present, and a report for that same path is applied again.
void BluezRadio::Worker::adapterAdded(const std::string& path, GVariant* props) {
  if (!options.adapter.empty()) {
    if (path != "/org/bluez/" + options.adapter) return;
  } else if (!adapterPath.empty() && adapterPath != path && adapterPresent) {
    return;  // the first adapter stays ours
  }
  adapterPath = path;
  adapterPresent = true;
  applyAdapter(props);
}

// Serves both the full set of a new adapter and the few keys of a change, so a key that is absent
// leaves its field as it was.
void BluezRadio::Worker::applyAdapter(GVariant* props) {
  forEachProperty(props, [this](const std::string& k, GVariant* value) {
    if (k == "Powered") {
      if (auto b = asBool(value)) {
        powered = *b;
      } else {
        malformed(adapterPath, k, value);
      }
    } else if (k == "Address") {
      adapterAddress = asString(value).value_or("");
    } else if (k == "Discovering") {
      // Only false is taken over: it clears our flag when discovery has ended, whereas true does
      // not set it here.
      if (auto b = asBool(value); b && !*b) discovering = false;
    }
  });
  refreshState();
}

void BluezRadio::Worker::malformed(const std::string& path, const std::string& key,
                                   GVariant* value) {
  logLine("ble: BlueZ property " + key + " of " + path + " has type " +
          g_variant_get_type_string(value) + "; ignored");
}

// Merges a full or partial property set into the cached device, then acts on what changed. Events
// are raised only after the whole set is read, so the order of keys in the dictionary does not
// matter.
void BluezRadio::Worker::applyDevice(const std::string& path, GVariant* props,
                                     GVariant* invalidated) {
  Device& d = devices[path];
  d.path = path;
  // The old values are kept to spot transitions: a repeated Connected=false or
  // ServicesResolved=true must not drop a link or run the queue again.
  bool wasConnected = d.connected, wasResolved = d.resolved;
  forEachProperty(props, [this, &d, &path](const std::string& k, GVariant* value) {
    bool ok = true;
    // A value of the expected type goes into its field; another type is reported below.
    auto take = [&ok](const auto& read, auto& field) {
      if (read) {
        field = *read;
      } else {
        ok = false;
      }
    };
    if (k == "Address") {
      auto s = asString(value);
      auto id = s ? peerIdFor(*s) : std::nullopt;
      // Address and peer change together or not at all, so the identifier always belongs to the
      // stored address.
      if (id) {
        d.address = *s;
        d.peer = id;
      } else {
        ok = false;
      }
    } else if (k == "Name") {
      take(asString(value), d.name);
    } else if (k == "RSSI") {
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT16)) {
        d.rssi = g_variant_get_int16(value);
      } else {
        ok = false;
      }
    } else if (k == "ManufacturerData") {
      auto m = asManufacturerData(value);
      if (m) {
        // An empty dictionary is a valid value and clears the field; a wrong type is logged and
        // leaves the old data.
        d.manufacturer = m->empty() ? std::nullopt : m;
      } else {
        ok = false;
      }
    } else if (k == "UUIDs") {
      auto list = asStrings(value);
      if (list) {
        d.uuids.clear();
        // The new list replaces the old one. An entry that does not parse is skipped without
        // marking the whole property as malformed.
        for (const auto& s : *list)
          if (auto u = Uuid::parse(s)) d.uuids.push_back(*u);
      } else {
        ok = false;
      }
    } else if (k == "Connected") {
      take(asBool(value), d.connected);
    } else if (k == "ServicesResolved") {
      take(asBool(value), d.resolved);
    }
    if (!ok) malformed(path, k, value);
  });
  // Invalidated keys come without a value. For these two the cached value is forgotten, and a
  // reset RSSI also stops the reports to scanners below.
  if (invalidated) {
    for (const auto& k : asStrings(invalidated).value_or(std::vector<std::string>{})) {
      if (k == "RSSI") d.rssi.reset();
      if (k == "ManufacturerData") d.manufacturer.reset();
    }
  }
  // Without a usable address there is no identifier to file the device under. It stays cached, and
  // a later update that brings the address carries on from here.
  if (!d.peer) return;
  Uuid id = *d.peer;
  Peer& p = peers[id];
  p.device = path;
  if (wasConnected && !d.connected && p.linked) {
    dropLink(id, Error{ErrorCode::PeripheralDisconnected, "The peripheral has disconnected."});
  }
  if (!wasResolved && d.resolved && p.linked) {
    // The queue is moved out before it runs, so a callback that queues more work cannot change the
    // vector being walked.
    auto queued = std::move(p.afterResolve);
    p.afterResolve.clear();
    for (auto& fn : queued) fn();
  }
  // Any update of a device with a known RSSI is reported, not just a new RSSI; a changed name
  // alone is enough.
  if (d.rssi) reportToScanners(d);
  // Runs on every update, because p.device may only now have become known to a waiting connection.
  tryConnect(id);
}

// Copies the identifier before erasing the entry that holds it. The peer record remains without a
// path, and its handle tables are emptied because they refer to the object paths of the removed
// device.
void BluezRadio::Worker::deviceRemoved(const std::string& path) {
  auto it = devices.find(path);
  if (it == devices.end()) return;
  std::optional<Uuid> id = it->second.peer;
  devices.erase(it);
  if (!id) return;
  Peer& p = peers[*id];
  p.device.clear();
  p.handleOf.clear();
  p.pathOf.clear();
  if (p.linked) dropLink(*id, Error{ErrorCode::ConnectionTimeout, "The connection has timed out."});
}

void BluezRadio::Worker::serviceAdded(const std::string& path, GVariant* props) {
  auto read = uuidAndOwner(props, "Device");
  if (!read) {
    logLine("ble: BlueZ service " + path + " without a usable UUID or device; ignored");
    return;
  }
  // uuidAndOwner returns the UUID first, while Service starts with the device path, hence the
  // swapped order.
  services[path] = Service{read->second, read->first};
}

void BluezRadio::Worker::characteristicAdded(const std::string& path, GVariant* props) {
  auto read = uuidAndOwner(props, "Service");
  if (!read) {
    logLine("ble: BlueZ characteristic " + path + " without a usable UUID or service; ignored");
    return;
  }
  Characteristic c;
  c.uuid = read->first;
  c.service = read->second;
  GVariant* flags = g_variant_lookup_value(props, "Flags", G_VARIANT_TYPE_STRING_ARRAY);
  VariantRef f(flags);
  // The lookup has already checked the type, so asStrings has a value here. Without flags the
  // properties stay 0.
  if (flags) c.properties = propertiesFromFlags(*asStrings(flags));
  characteristics[path] = c;
}

// Delivers a new Value to the linked client. Each step of the path lookup may fail, since an
// object can be gone or never have been cached, and the value is then dropped.
void BluezRadio::Worker::characteristicChanged(const std::string& path, GVariant* changed) {
  GVariant* value = g_variant_lookup_value(changed, "Value", nullptr);
  if (!value) return;
  VariantRef r(value);
  auto bytes = asBytes(value);
  if (!bytes) {
    malformed(path, "Value", value);
    return;
  }
  auto c = characteristics.find(path);
  if (c == characteristics.end()) return;
  auto s = services.find(c->second.service);
  if (s == services.end()) return;
  auto d = devices.find(s->second.device);
  if (d == devices.end() || !d->second.peer) return;
  Uuid id = *d->second.peer;
  Peer& p = peers[id];
  auto h = p.handleOf.find(path);
  // Needs a link, a handle already given to this path, and a client that asked for notifications;
  // lookups use find so that none of these is created by accident.
  if (!p.linked || h == p.handleOf.end() || !p.notifying.count(h->second)) return;
  uint16_t handle = h->second;
  deliver(p.linked, [id, handle, v = std::move(*bytes)](RadioClient& rc) {
    rc.radioValueUpdated(id, handle, v);
  });
}

// Checks causes from the outermost inwards, so the line names the first obstacle: bus, permission,
// BlueZ, adapter, then power. A stale `powered` cannot count while the adapter is missing.
void BluezRadio::Worker::refreshState() {
  ManagerState s;
  std::string line;
  std::string which = options.adapter.empty() ? std::string("adapter") : options.adapter;
  if (!busProblem.empty()) {
    s = ManagerState::PoweredOff;
    line = "Bluetooth off: the system D-Bus cannot be reached (" + busProblem + ")";
  } else if (accessDenied) {
    s = ManagerState::Unauthorized;
    line =
        "Bluetooth off: permission to use BlueZ was refused on the system D-Bus (a user "
        "needs a policy that lets them talk to org.bluez, e.g. membership of the bluetooth "
        "group)";
  } else if (!bluezPresent) {
    s = ManagerState::PoweredOff;
    line = "Bluetooth off: BlueZ is not running (no org.bluez on the system D-Bus)";
  } else if (!adapterPresent) {
    s = ManagerState::PoweredOff;
    line = options.adapter.empty() ? "Bluetooth off: BlueZ reports no Bluetooth adapter"
                                   : "Bluetooth off: BlueZ has no adapter " + options.adapter;
  } else if (!powered) {
    s = ManagerState::PoweredOff;
    line = "Bluetooth off: " + adapterName() + " is powered off";
  } else {
    s = ManagerState::PoweredOn;
    line = "Bluetooth on: " + adapterName() +
           (adapterAddress.empty() ? std::string() : " (" + adapterAddress + ")");
  }
  {
    // The line is stored before the comparison below, because the reason can change while the
    // state does not, as from no BlueZ to no adapter, both PoweredOff. The lock is needed as the
    // loop's thread reads it.
    std::lock_guard<std::mutex> lock(radio->statusMutex_);
    radio->status_ = line;
  }
  if (s == current) return;
  bool wasOn = current == ManagerState::PoweredOn;
  // Set before the teardown, so on() is already false while links are being ended.
  current = s;
  radio->state_.store(static_cast<int>(s));
  if (wasOn) {
    // As with the phone's switch: links, pending connections and scans end without a
    // disconnect callback; the state change tells the centrals.
    for (auto& [id, p] : peers) {
      p.pending.clear();
      endLink(p);
    }
    for (auto& [id, c] : clients) c.scanning = false;
    discovering = false;
  }
  // The first state is the host's to print (waitForStartup); later changes are logged.
  if (started) logLine("ble: " + line);
  for (auto& [id, c] : clients) deliver(id, [s](RadioClient& rc) { rc.radioStateChanged(s); });
}

// Uses the last path element: "/org/bluez/hci0" becomes "adapter hci0".
std::string BluezRadio::Worker::adapterName() const {
  auto slash = adapterPath.rfind('/');
  return "adapter " + (slash == std::string::npos ? adapterPath : adapterPath.substr(slash + 1));
}

}  // namespace ble
