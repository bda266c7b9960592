#pragma once

// One person the user follows or asked to follow, as a row of the following-list reply:
// texts by the text rule ("(null)" for a missing key), the state and counters as whole numbers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"

class WecareFollowingFriendModel {
 public:
  using Text = std::optional<std::string>;

  Text addFriendTimeStr;
  int64_t appstatus = 0;  // FollowAppStatus
  Text friendId;
  Text friendsTableId;  // names the relation in the detail and removal requests
  Text ID;              // from "ID" (upper case)
  Text name;
  int64_t readStatus = 0;  // 0 while the person has data the user has not seen
  Text remarks;
  Text requestdate;
  Text requestdateStr;
  Text sex;
  int64_t showDays = 0;
  int64_t status = 0;
  Text testDataUpdateTimeStr;
  Text userId;

  // A new record of one element of "info"; an element that is not a dictionary gives nothing.
  static std::shared_ptr<WecareFollowingFriendModel> dictionaryToModel(const base::Value& row);
};
