/*
 * Converts a follower row between its reply dictionary and a typed record. Two tables pair each
 * reply key with a member pointer, and both directions walk the same tables, so a field added
 * there is read and written alike. Numbers leave as decimal texts, which the integer rule reads
 * back to the same value.
 */
#include "app/wecare/WecareFollowerFriendModel.h"

#include <string>
#include <utility>
#include <vector>

#include "app/wecare/WecareRecordRules.h"

using Model = WecareFollowerFriendModel;

namespace {

// The fields that travel as texts and as whole numbers, with their reply keys.
const std::vector<std::pair<const char*, Model::Text Model::*>>& texts() {
  static const std::vector<std::pair<const char*, Model::Text Model::*>> t = {
      {"addFriendTimeStr", &Model::addFriendTimeStr},
      {"friendId", &Model::friendId},
      {"friendsTableId", &Model::friendsTableId},
      {"id", &Model::ID},
      {"name", &Model::name},
      {"remarks", &Model::remarks},
      {"requestdate", &Model::requestdate},
      {"requestdateStr", &Model::requestdateStr},
      {"testDataUpdateTimeStr", &Model::testDataUpdateTimeStr},
      {"userId", &Model::userId},
      {"sex", &Model::sex}};
  return t;
}

// The sharing flags come from the WecareCareFlags base; their member pointers convert to pointers
// into Model, so one table serves them and the record's own numbers.
const std::vector<std::pair<const char*, int64_t Model::*>>& numbers() {
  static const std::vector<std::pair<const char*, int64_t Model::*>> n = {
      {"appstatus", &Model::appstatus},
      {"careBloodPressure", &Model::careBloodPressure},
      {"careBreathRate", &Model::careBreathRate},
      {"careEcg", &Model::careEcg},
      {"careFatigue", &Model::careFatigue},
      {"careHeartRate", &Model::careHeartRate},
      {"careMood", &Model::careMood},
      {"careSteps", &Model::careSteps},
      {"careSleepQuality", &Model::careSleepQuality},
      {"readStatus", &Model::readStatus},
      {"showDays", &Model::showDays},
      {"status", &Model::status}};
  return n;
}

}  // namespace

std::shared_ptr<Model> Model::dictionaryToModel(const base::Value& row) {
  if (!row.is_object()) return nullptr;
  auto m = std::make_shared<Model>();
  // The text rule puts "(null)" into a field whose key is missing, so after this loop each text in
  // the table has a value. ModelTodictionary then writes that marker out too; it leaves out only
  // texts that were never set.
  for (const auto& [key, field] : texts()) (*m).*field = WecareRecordRules::text(row, key);
  for (const auto& [key, field] : numbers()) (*m).*field = judge(WecareRecordRules::find(row, key));
  return m;
}

int64_t Model::judge(const base::Value* value) {
  return WecareRecordRules::judge(value);
}

base::Value Model::ModelTodictionary(const Model& model) {
  base::Value d = base::Value::object();
  for (const auto& [key, field] : texts())
    if (const auto& t = model.*field) d[key] = *t;
  for (const auto& [key, field] : numbers()) d[key] = std::to_string(model.*field);
  return d;
}
