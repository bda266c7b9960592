#pragma once

// The header record of a followed person's detail reply, and the reading of a successful
// reply into its header list and its three day holders.

#include <memory>
#include <optional>
#include <vector>

#include "app/wecare/WeCareListRecords.h"
#include "platform/base/Value.h"

// Each property is the info row's value of the same name as the reply gave it (null when
// the key is absent).
class WCUserInfoModel {
 public:
  base::Value addFriendTimeStr, appstatus, careBloodPressure, careBreathRate, careEcg, careFatigue,
      careHeartRate, careMood, careSleepQuality, careSteps, friendId, friendsTableId, id,
      readStatus, requestdateStr, sex, showDays, status, testDataUpdateTimeStr, userId, userName,
      statusCode;

  static std::shared_ptr<WCUserInfoModel> fromRow(const base::Value& row);
  // Whether a care flag is the text "1".
  static bool shares(const base::Value& flag) { return flag.is_string() && flag == "1"; }
};

// A successful detail reply as the followed person's screen works on it.
struct WeCareDetail {
  std::vector<std::shared_ptr<WCUserInfoModel>> header;  // one record
  std::vector<std::shared_ptr<ThreeDayInfo>> days;       // "date1", "date2", "date3"

  // The info row is the last element of "info"; nothing when "statusCode" is not 1. An
  // "info" that is missing, empty or not a list, or a last element that is not a dictionary,
  // reads as an empty row.
  static std::optional<WeCareDetail> read(const base::Value& reply);
};
