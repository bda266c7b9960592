/*
 * Turns one row of the following list into a typed record, field by field. Texts go through the
 * text rule, so a missing key becomes "(null)" rather than an empty optional.
 */
#include "app/wecare/WecareFollowingFriendModel.h"

#include "app/wecare/WecareRecordRules.h"

std::shared_ptr<WecareFollowingFriendModel> WecareFollowingFriendModel::dictionaryToModel(
    const base::Value& row) {
  if (!row.is_object()) return nullptr;
  using R = WecareRecordRules;
  auto m = std::make_shared<WecareFollowingFriendModel>();
  m->addFriendTimeStr = R::text(row, "addFriendTimeStr");
  m->friendId = R::text(row, "friendId");
  m->friendsTableId = R::text(row, "friendsTableId");
  m->ID = R::text(row, "ID");
  m->name = R::text(row, "name");
  m->remarks = R::text(row, "remarks");
  m->requestdate = R::text(row, "requestdate");
  m->requestdateStr = R::text(row, "requestdateStr");
  m->sex = R::text(row, "sex");
  m->testDataUpdateTimeStr = R::text(row, "testDataUpdateTimeStr");
  m->userId = R::text(row, "userId");
  // These use followingInteger, which converts the JSON value directly, while the follower row's
  // judge goes through the value's text form first.
  m->appstatus = R::followingInteger(row, "appstatus");
  m->readStatus = R::followingInteger(row, "readStatus");
  m->showDays = R::followingInteger(row, "showDays");
  m->status = R::followingInteger(row, "status");
  return m;
}
