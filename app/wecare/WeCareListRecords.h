#pragma once

// The records of the WeCare list replies: the state of a follow relation, the sharing flags,
// one row of the following and of the follower list with the reply's paging fields, the day
// holder of a followed person's detail, and three server records that nothing creates.

#include <memory>
#include <string>

#include "platform/base/Value.h"

// "appstatus" of a follow relation.
enum class FollowAppStatus { Pending = 0, Accepted = 1, Refused = 2 };

// The eight sharing flags of a relation ("1" shared, "0" not), in the answer popup's order.
namespace CareFlags {
inline constexpr const char* kAll[8] = {"careHeartRate",    "careBloodPressure", "careEcg",
                                        "careSleepQuality", "careSteps",         "careBreathRate",
                                        "careMood",         "careFatigue"};
}

// The reply's paging fields, taken unchanged (a number stays a number; absent is null).
struct WeCarePaging {
  base::Value statusCode, pageCount, last, previous, next, pageSize, totalNumber, pageNumber, first,
      curPageDataNumber;
  static WeCarePaging of(const base::Value& reply);
};

// One row of the following list.
class followingModel : public WeCarePaging {
 public:
  base::Value followerInfoDic;  // the row itself
  // A new record of the row and the reply; this record is left as it is.
  std::shared_ptr<followingModel> DictionaryToFollowingModel(
      const base::Value& row, const base::Value& responseObject) const;
};

// One row of the follower list.
class followerModel : public WeCarePaging {
 public:
  base::Value followingInfoArray;  // the row itself (one dictionary)
  std::shared_ptr<followerModel> DictionaryToFollowerModel(const base::Value& row,
                                                           const base::Value& responseObject) const;
};

// One day of a followed person's shared measurements.
class ThreeDayInfo {
 public:
  base::Value dataInfo = base::Value::array();
};

class followerInfoModel {
 public:
  std::string addFriendTime, addFriendTimeStr, appstatus, careBloodPressure, careBreathRate,
      careEcg, careFatigue, careHeartRate, careMood, careSleepQuality, careSteps, friendId, email,
      friendsTableId, id, phoneNumber, readStatus, remarks, requestdate, requestdateStr, sex,
      status, testDataUpdateTime, token, userId, userName;
};

class agreeModel {
 public:
  std::string careBloodPressure, careBreathRate, careEcg, careFatigue, careHeartRate, careMood,
      careSleepQuality, careSteps, createBy, createDate, id, isDeleted, updateBy, updateDate;
};

class saveInfoModel {
 public:
  std::string appstatus, id;
};
