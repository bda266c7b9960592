/*
 * Turns parsed reply dictionaries into the two plain text records used for the device list and the
 * account link. Both builders read each field through textOf, so a missing or oddly typed entry
 * becomes an empty string and does not stop the others from loading.
 */
#include "app/device/ZuvoDeviceModel.h"

std::string ZuvoDeviceModel::textOf(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return "";
  auto it = dict.find(key);
  if (it == dict.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  // Integers are taken before the general number case, so 42 becomes "42" while 1.5 falls through
  // to dump().
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_number()) return it->dump();
  return "";
}

std::shared_ptr<ZuvoDeviceModel> ZuvoDeviceModel::fromDictionary(const base::Value& dict) {
  // Null marks input of the wrong shape; a dictionary without the expected keys still gives a
  // record of empty texts.
  if (!dict.is_object()) return nullptr;
  auto m = std::make_shared<ZuvoDeviceModel>();
  m->dateassociate = textOf(dict, "dateassociate");
  m->deviceIdZuvo = textOf(dict, "deviceIdZuvo");
  m->zuvoid = textOf(dict, "zuvoid");
  m->lastupdate = textOf(dict, "lastupdate");
  m->nomedevice = textOf(dict, "nomedevice");
  m->kzrid = textOf(dict, "kzrid");
  return m;
}

std::shared_ptr<ZuvoModel> ZuvoModel::fromDictionary(const base::Value& dict) {
  if (!dict.is_object()) return nullptr;
  auto m = std::make_shared<ZuvoModel>();
  m->zuvoId = ZuvoDeviceModel::textOf(dict, "zuvoId");
  m->Id = ZuvoDeviceModel::textOf(dict, "id");
  m->last_date = ZuvoDeviceModel::textOf(dict, "last_date");
  m->note = ZuvoDeviceModel::textOf(dict, "note");
  m->userId = ZuvoDeviceModel::textOf(dict, "userId");
  m->username = ZuvoDeviceModel::textOf(dict, "username");
  return m;
}
