/*
 * Turns the reply to a detail request into the records the followed person's screen holds.
 * WeCareDetail::read first checks the status, then copies the last "info" row, and from that one
 * row builds both the header record, through fromRow, and the three day holders. Values are copied
 * without conversion, so their JSON types survive for later checks.
 */
#include "app/wecare/WCUserInfoModel.h"

#include "app/wecare/WeCareFormat.h"

std::shared_ptr<WCUserInfoModel> WCUserInfoModel::fromRow(const base::Value& row) {
  auto m = std::make_shared<WCUserInfoModel>();
  // A row that is not a dictionary gives a record with null in its properties, not a null pointer.
  if (!row.is_object()) return m;
  auto get = [&row](const char* key) {
    auto it = row.find(key);
    return it == row.end() ? base::Value() : *it;
  };
  m->addFriendTimeStr = get("addFriendTimeStr");
  m->appstatus = get("appstatus");
  m->careBloodPressure = get("careBloodPressure");
  m->careBreathRate = get("careBreathRate");
  m->careEcg = get("careEcg");
  m->careFatigue = get("careFatigue");
  m->careHeartRate = get("careHeartRate");
  m->careMood = get("careMood");
  m->careSleepQuality = get("careSleepQuality");
  m->careSteps = get("careSteps");
  m->friendId = get("friendId");
  m->friendsTableId = get("friendsTableId");
  m->id = get("id");
  m->readStatus = get("readStatus");
  m->requestdateStr = get("requestdateStr");
  m->sex = get("sex");
  m->showDays = get("showDays");
  m->status = get("status");
  m->testDataUpdateTimeStr = get("testDataUpdateTimeStr");
  m->userId = get("userId");
  m->userName = get("userName");
  m->statusCode = get("statusCode");
  return m;
}

std::optional<WeCareDetail> WeCareDetail::read(const base::Value& reply) {
  if (!WeCareFormat::succeeded(reply)) return std::nullopt;
  base::Value row = base::Value::object();
  auto info = reply.find("info");
  if (info != reply.end() && info->is_array() && !info->empty() && info->back().is_object())
    row = info->back();
  WeCareDetail d;
  d.header.push_back(WCUserInfoModel::fromRow(row));
  for (const char* key : {"date1", "date2", "date3"}) {
    // A holder is added even when the day is missing or not a list; its dataInfo is then null.
    // Positions therefore stay fixed: without "date1", the rows of "date2" are still at days[1].
    auto day = std::make_shared<ThreeDayInfo>();
    auto it = row.find(key);
    day->dataInfo = it != row.end() && it->is_array() ? *it : base::Value();
    d.days.push_back(std::move(day));
  }
  return d;
}
