/*
 * Converts a measurement record to and from its dictionary form and reaches its fields by name.
 * Both reading paths turn values into text through the same helper but treat unusable ones
 * differently: building a record from a dictionary leaves the field's default, while setting by
 * key empties the field.
 */
#include "app/core/EachModel.h"

namespace {

// Texts come back as they are, numbers as their decimal text; anything else reads as nothing.
std::optional<std::string> textOf(const base::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number()) return v.dump();
  // Booleans take the "0" or "1" form that flags also uses, so a true flag reads as "1".
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  return std::nullopt;
}

}  // namespace

std::string EachModel::plainMeasureData(const std::string& text) {
  std::string shown;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative and
  // be dropped from the text.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) shown += c;
  return shown;
}

base::Value EachModel::setEachModelToDictionary(const EachModel& m) {
  base::Value d = base::Value::object();
  d["measuredate"] = m.measuredate;
  d["measuretype"] = m.measuretype;
  d["measureData"] = m.measureData;
  // The sleep fields are written only when set; reading the dictionary back leaves an absent one
  // empty, so nothing is lost.
  if (!m.deepSleepTime.empty()) d["deepSleepTime"] = m.deepSleepTime;
  if (!m.lightSleepTime.empty()) d["lightSleepTime"] = m.lightSleepTime;
  if (!m.wakeupTimes.empty()) d["wakeupTimes"] = m.wakeupTimes;
  // An emptied flags text is stored as "0", so it does not come back empty.
  d["flags"] = m.flags.empty() ? std::string("0") : m.flags;
  return d;
}

std::shared_ptr<EachModel> EachModel::setDictionaryToEachModel(const base::Value& dict) {
  auto m = std::make_shared<EachModel>();
  if (!dict.is_object()) return m;
  auto read = [&dict](const char* key, std::string& into) {
    auto it = dict.find(key);
    if (it == dict.end()) return;
    if (auto t = textOf(*it)) into = *t;
  };
  read("measuredate", m->measuredate);
  read("measuretype", m->measuretype);
  read("measureData", m->measureData);
  read("deepSleepTime", m->deepSleepTime);
  read("lightSleepTime", m->lightSleepTime);
  read("wakeupTimes", m->wakeupTimes);
  read("flags", m->flags);
  return m;
}

std::string* EachModel::field(const std::string& key) {
  if (key == "measuredate") return &measuredate;
  if (key == "measuretype") return &measuretype;
  if (key == "measureData") return &measureData;
  if (key == "deepSleepTime") return &deepSleepTime;
  if (key == "lightSleepTime") return &lightSleepTime;
  if (key == "wakeupTimes") return &wakeupTimes;
  if (key == "flags") return &flags;
  return nullptr;
}

void EachModel::setValueForKey(const std::string& key, const base::Value& value) {
  std::string* f = field(key);
  if (!f) return;
  *f = textOf(value).value_or("");
}

std::optional<std::string> EachModel::valueForKey(const std::string& key) const {
  // The cast only lets this const method share the lookup; the text is copied out and nothing is
  // written through the pointer.
  std::string* f = const_cast<EachModel*>(this)->field(key);
  if (!f) return std::nullopt;
  return *f;
}

void EachModel::setValuesForKeysWithDictionary(const base::Value& dict) {
  if (!dict.is_object()) return;
  for (auto it = dict.begin(); it != dict.end(); ++it)
    setValueForKey(std::string(it.key()), it.value());
}
