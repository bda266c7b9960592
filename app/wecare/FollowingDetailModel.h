#pragma once

// A followed person's detail (the first element of the detail reply's "info"): the relation's
// texts as the reply gave them, the state, the eight sharing flags and counters as whole
// numbers, and the person's shared measurements, one list per day that has any, oldest key
// ("date1") first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "app/wecare/WecareCareFlags.h"
#include "platform/base/Value.h"

class FollowingDetailModel : public WecareCareFlags {
 public:
  using Text = std::optional<std::string>;

  Text addFriendTimeStr;
  Text friendId;
  Text friendsTableId;
  Text ID;  // from "id"
  Text remarks;
  Text requestdateStr;
  Text testDataUpdateTime;
  Text testDataUpdateTimeStr;
  Text userId;
  int64_t appstatus = 0;
  int64_t readStatus = 0;
  int64_t showDays = 0;
  int64_t status = 0;
  std::vector<EachModelList> dateArray;

  // A new record; something that is not a dictionary gives an empty one (logged).
  static std::shared_ptr<FollowingDetailModel> dictionaryToModel(const base::Value& info);
  static int64_t judge(const base::Value* value);
};
