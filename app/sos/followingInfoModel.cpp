/*
 * Converts between JSON rows and records whose fields are text. setDictionaryToModel() sends the
 * values it keeps through textForm(), so a row holding 5 and a row holding "5" give the same
 * field. setModelToDictionary() writes those texts out as they stand and does not restore the
 * original JSON type.
 */
#include "app/sos/followingInfoModel.h"

std::optional<std::string> followingInfoModel::textForm(const base::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return std::string("<null>");
  // Unsigned first: an unsigned JSON number also counts as an integer.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  // dump() keeps the short JSON spelling such as 1.5, where std::to_string would write 1.500000.
  if (v.is_number_float()) return v.dump();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  return std::nullopt;
}

bool followingInfoModel::hasValue(const std::string& text) {
  return !text.empty() && text != "<null>" && text != "(null)";
}

std::shared_ptr<followingInfoModel> followingInfoModel::setDictionaryToModel(
    const base::Value& row) const {
  auto m = std::make_shared<followingInfoModel>();
  if (!row.is_object()) return m;
  auto copy = [&row](const char* key, std::string& into) {
    auto it = row.find(key);
    // A null is no value: the field stays empty, never the text "<null>".
    if (it == row.end() || it->is_null()) return;
    // A list or an object has no text form, so its field stays empty.
    if (auto t = textForm(*it)) into = *t;
  };
  copy("name", m->name);
  copy("userId", m->userId);
  copy("friendId", m->friendId);
  copy("friendsTableId", m->friendsTableId);
  copy("id", m->id);
  copy("appstatus", m->appstatus);
  copy("remarks", m->remarks);
  // The flag starts at "0" and only a usable text replaces it: true or 1 gives "1", while a null,
  // a list or the literal text "<null>" leaves "0".
  m->isGuardian = "0";
  auto g = row.find("isGuardian");
  if (g != row.end()) {
    auto t = textForm(*g);
    if (t && *t != "<null>") m->isGuardian = *t;
  }
  return m;
}

base::Value followingInfoModel::setModelToDictionary(const followingInfoModel& m) const {
  return {{"name", m.name},
          {"userId", m.userId},
          {"friendId", m.friendId},
          {"friendsTableId", m.friendsTableId},
          {"id", m.id},
          {"isGuardian", m.isGuardian},
          {"appstatus", m.appstatus},
          {"remarks", m.remarks}};
}
