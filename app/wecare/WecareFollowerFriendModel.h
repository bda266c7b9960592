#pragma once

// One person who follows the user or asks to, as a row of the follower-list reply: texts by
// the text rule, the state, the eight sharing flags and the counters as whole numbers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/wecare/WecareCareFlags.h"
#include "platform/base/Value.h"

class WecareFollowerFriendModel : public WecareCareFlags {
 public:
  using Text = std::optional<std::string>;

  Text addFriendTimeStr;
  int64_t appstatus = 0;  // FollowAppStatus
  Text followerRemarks;   // no reply carries it
  Text friendId;          // the follower's user id
  Text friendsTableId;
  Text ID;  // from "id" (lower case)
  Text name;
  int64_t readStatus = 0;
  Text remarks;
  Text requestdate;
  Text requestdateStr;
  Text sex;
  int64_t showDays = 0;
  int64_t status = 0;
  Text testDataUpdateTimeStr;
  Text userId;

  // A new record of one element of "info"; an element that is not a dictionary gives nothing.
  static std::shared_ptr<WecareFollowerFriendModel> dictionaryToModel(const base::Value& row);
  // The integer rule of the follower row (missing, null or empty 0).
  static int64_t judge(const base::Value* value);
  // The record as one follower-list row: the texts that have a value, the whole numbers as
  // decimal texts.
  static base::Value ModelTodictionary(const WecareFollowerFriendModel& model);
};
