/*
 * Keeps the wearables of all accounts in one flat array in the server's state and picks out an
 * account's entries by "kzrid" when asked. The handlers copy the array, search it, and store it
 * back only on a match or an addition. FakeAccountServer's constructor does not install these
 * actions, so install() has to be called on a server before it knows them.
 */
#include "sim/servers/DeviceListActions.h"

#include "sim/servers/FakeAccountServer.h"

namespace sim {

namespace {

constexpr const char* kState = "devices";
// A fixed time instead of the clock, so the dates in replies are the same on every run.
constexpr const char* kAssociated = "2026-01-05 09:30:00";

base::Value allDevices(const FakeAccountServer& server) {
  base::Value all = server.state(kState);
  return all.is_array() ? all : base::Value::array();
}

base::Value listOf(const base::Value& all, const std::string& kzrid) {
  base::Value out = base::Value::array();
  for (const auto& d : all)
    if (d.value("kzrid", "") == kzrid) out.push_back(d);
  return out;
}

net::ServerResponse getInfo(const net::ServerRequest& req, FakeAccountServer& server) {
  base::Value list = listOf(allDevices(server), req.field("kzrid"));
  // An account with no entries gets 0 and no "devicelist" at all, rather than an empty list.
  if (list.empty()) return FakeAccountServer::json({{"success", 0}});
  return FakeAccountServer::json({{"success", 1}, {"devicelist", list}});
}

net::ServerResponse add(const net::ServerRequest& req, FakeAccountServer& server) {
  std::string kzrid = req.field("kzrid");
  std::string id = req.field("deviceIdZuvo");
  std::string name = req.field("nomedevice");
  if (kzrid.empty() || id.empty() || name.empty()) return FakeAccountServer::json({{"success", 0}});
  base::Value all = allDevices(server);
  // The wearable's id is looked up across all accounts: 3 means another account holds it, 2 that
  // this account already had it and the entry was renamed.
  for (auto& d : all) {
    if (d.value("deviceIdZuvo", "") != id) continue;
    if (d.value("kzrid", "") != kzrid) return FakeAccountServer::json({{"success", 3}});
    d["nomedevice"] = name;
    server.setState(kState, all);
    return FakeAccountServer::json({{"success", 2}});
  }
  // addDevice() reads and stores the array itself; storing the local copy after this call would
  // drop the new entry.
  DeviceListActions::addDevice(server, kzrid, id, name);
  return FakeAccountServer::json({{"success", 1}});
}

net::ServerResponse update(const net::ServerRequest& req, FakeAccountServer& server) {
  base::Value all = allDevices(server);
  for (auto& d : all) {
    // Both ids must match: a wearable held by another account is left as it is and answered with
    // -1.
    if (d.value("deviceIdZuvo", "") == req.field("deviceIdZuvo") &&
        d.value("kzrid", "") == req.field("kzrid")) {
      d["nomedevice"] = req.field("nomedevice");
      d["lastupdate"] = kAssociated;
      server.setState(kState, all);
      return FakeAccountServer::json({{"success", 1}});
    }
  }
  return FakeAccountServer::json({{"success", -1}});
}

net::ServerResponse disassociate(const net::ServerRequest& req, FakeAccountServer& server) {
  base::Value all = allDevices(server);
  // The remaining entries are collected in a new array, so they keep their order and the loop does
  // not change the array it walks.
  base::Value kept = base::Value::array();
  bool removed = false;
  for (const auto& d : all) {
    if (d.value("deviceIdZuvo", "") == req.field("deviceIdZuvo") &&
        d.value("kzrid", "") == req.field("kzrid")) {
      removed = true;
    } else {
      kept.push_back(d);
    }
  }
  if (!removed) return FakeAccountServer::json({{"success", 0}});
  server.setState(kState, kept);
  return FakeAccountServer::json({{"success", 1}});
}

}  // namespace

void DeviceListActions::install(FakeAccountServer& server) {
  server.action("get_info_deviceid", getInfo);
  server.action("add_deviceidinfo", add);
  server.action("update_info_deviceid", update);
  server.action("disassociate_info_deviceid", disassociate);
}

int64_t DeviceListActions::addDevice(FakeAccountServer& server, const std::string& kzrid,
                                     const std::string& deviceId, const std::string& name) {
  // There is no duplicate check here: the add handler makes it first, and direct callers must pass
  // an id not yet listed to keep one owner per wearable.
  base::Value all = allDevices(server);
  base::Value next = server.state("nextDeviceEntry");
  // Numbers come from a counter, not the array's size, so removing an entry does not free its
  // number: 501, then 502.
  int64_t zuvoid = next.is_number_integer() ? next.get<int64_t>() : 501;
  server.setState("nextDeviceEntry", zuvoid + 1);
  all.push_back({{"dateassociate", kAssociated},
                 {"deviceIdZuvo", deviceId},
                 {"zuvoid", zuvoid},
                 {"lastupdate", kAssociated},
                 {"nomedevice", name},
                 {"kzrid", kzrid}});
  server.setState(kState, all);
  return zuvoid;
}

base::Value DeviceListActions::devices(const FakeAccountServer& server, const std::string& kzrid) {
  return listOf(allDevices(server), kzrid);
}

}  // namespace sim
