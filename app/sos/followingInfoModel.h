#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"

// One person on the other side of a follow relation, as a WeCare list row gave it. Only the
// name, the ids, the relation state, the remark and the guardian flag are ever filled.
class followingInfoModel {
 public:
  std::string addFriendTime;
  std::string addFriendTimeStr;
  std::string appstatus;  // FollowAppStatus as text: "0" pending, "1" accepted, "2" refused
  std::string careBloodPressure;
  std::string careBreathRate;
  std::string careEcg;
  std::string careFatigue;
  std::string careHeartRate;
  std::string careMood;
  std::string careSleepQuality;
  std::string careSteps;
  std::string friendId;
  std::string email;
  std::string friendsTableId;
  std::string id;
  std::string phoneNumber;
  std::string readStatus;
  std::string remarks;
  std::string requestdate;
  std::string requestdateStr;
  std::string sex;
  std::string status;
  std::string testDataUpdateTime;
  std::string token;
  std::string userId;
  std::string userName;
  std::string name;
  std::string isGuardian;

  // A new record from a row dictionary; this record is left as it is. Numbers become their
  // decimal text; a missing key or a JSON null leaves its field empty, except "isGuardian",
  // which is "0" when missing or null.
  std::shared_ptr<followingInfoModel> setDictionaryToModel(const base::Value& row) const;
  // The eight filled fields of a record as a dictionary.
  base::Value setModelToDictionary(const followingInfoModel& model) const;

  // The text form of a reply value: texts as they are, numbers in decimal, null "<null>";
  // nothing for lists and objects.
  static std::optional<std::string> textForm(const base::Value& v);
  // Whether a reply text holds a value the screens show: not empty and neither of the null
  // markers ("<null>" for a JSON null, "(null)" for a missing key).
  static bool hasValue(const std::string& text);
};
