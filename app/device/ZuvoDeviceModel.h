#pragma once

#include <memory>
#include <string>

#include "platform/base/Value.h"

// One wearable of the maker account's device list, every field as text.
class ZuvoDeviceModel {
 public:
  std::string dateassociate;
  std::string deviceIdZuvo;
  std::string zuvoid;
  std::string lastupdate;
  std::string nomedevice;
  std::string kzrid;

  // From one "devicelist" entry; null for anything but a dictionary.
  static std::shared_ptr<ZuvoDeviceModel> fromDictionary(const base::Value& dict);
  // A reply value as text: texts as they are, numbers as their digits, anything else empty.
  static std::string textOf(const base::Value& dict, const char* key);
};

// The maker account record handed over by the account link flow.
class ZuvoModel {
 public:
  std::string zuvoId;
  std::string Id;  // "id"
  std::string last_date;
  std::string note;
  std::string userId;  // the maker account id, sent as "kzrid"
  std::string username;

  static std::shared_ptr<ZuvoModel> fromDictionary(const base::Value& dict);
};
