/*
 * Builds a person's detail record from a reply dictionary, leaving the reading of single values to
 * WecareRecordRules. Texts go through plainText() and stay unset when it gives nothing, while the
 * state, flags and counters go through judge() and become whole numbers. The day lists are read
 * last, and a malformed day or measurement is logged and skipped without giving up the rest of the
 * record.
 */
#include "app/wecare/FollowingDetailModel.h"

#include "app/wecare/WecareRecordRules.h"
#include "platform/base/Log.h"

namespace {

// One measurement of a day list: its value by the text rule, its local time and its kind.
EachModelPtr dayRecord(const base::Value& element) {
  // A missing date or kind is replaced by an empty text, so one incomplete field does not drop the
  // measurement; localDateTime() is then called with that empty text.
  auto m = std::make_shared<EachModel>();
  m->measureData = WecareRecordRules::text(element, "measureData");
  m->measuredate = WecareRecordRules::localDateTime(
      WecareRecordRules::plainText(element, "measureDateUtcToLocalStr").value_or(""));
  m->measuretype = WecareRecordRules::plainText(element, "measureType").value_or("");
  return m;
}

}  // namespace

std::shared_ptr<FollowingDetailModel> FollowingDetailModel::dictionaryToModel(
    const base::Value& info) {
  auto m = std::make_shared<FollowingDetailModel>();
  // The caller gets a record with its default values here, so the result is never a null pointer.
  if (!info.is_object()) {
    base::log("wecare: the detail's person is not a dictionary; read as empty");
    return m;
  }
  using R = WecareRecordRules;
  m->addFriendTimeStr = R::plainText(info, "addFriendTimeStr");
  m->friendId = R::plainText(info, "friendId");
  m->friendsTableId = R::plainText(info, "friendsTableId");
  m->ID = R::plainText(info, "id");
  m->remarks = R::plainText(info, "remarks");
  m->requestdateStr = R::plainText(info, "requestdateStr");
  m->testDataUpdateTime = R::plainText(info, "testDataUpdateTime");
  m->testDataUpdateTimeStr = R::plainText(info, "testDataUpdateTimeStr");
  m->userId = R::plainText(info, "userId");
  m->appstatus = R::judge(info, "appstatus");
  m->careBloodPressure = R::judge(info, "careBloodPressure");
  m->careBreathRate = R::judge(info, "careBreathRate");
  m->careEcg = R::judge(info, "careEcg");
  m->careFatigue = R::judge(info, "careFatigue");
  m->careHeartRate = R::judge(info, "careHeartRate");
  m->careMood = R::judge(info, "careMood");
  m->careSleepQuality = R::judge(info, "careSleepQuality");
  m->careSteps = R::judge(info, "careSteps");
  m->readStatus = R::judge(info, "readStatus");
  m->showDays = R::judge(info, "showDays");
  m->status = R::judge(info, "status");
  // The order of the keys fixes the order of dateArray. Days without records are not stored, so a
  // position there does not tell which key it came from: with "date1" empty and "date2" holding
  // three measurements, dateArray[0] is the list of "date2".
  for (const char* key : {"date1", "date2", "date3"}) {
    const base::Value* day = R::find(info, key);
    // A missing or null day is ordinary and passes without a log line, unlike a value of the wrong
    // type.
    if (!day || day->is_null()) continue;
    if (!day->is_array()) {
      base::log("wecare: the detail's \"", key, "\" is not a list; the day is left out");
      continue;
    }
    EachModelList records;
    for (const auto& element : *day) {
      if (!element.is_object()) {
        base::log("wecare: a measurement of \"", key, "\" that is not a dictionary was skipped");
        continue;
      }
      records.push_back(dayRecord(element));
    }
    // The list is moved into the record, which is fine because a new one is declared for each key.
    if (!records.empty()) m->dateArray.push_back(std::move(records));
  }
  return m;
}

int64_t FollowingDetailModel::judge(const base::Value* value) {
  return WecareRecordRules::judge(value);
}
