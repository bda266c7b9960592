#pragma once

// The user's profile record: its eighteen text fields, the mapping from a dictionary (the
// account server's reply or the stored copy "PersonInfomation"), and the two account-server
// requests that load ("get_profile") and save ("personal_info") it.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/NetworkService.h"
#include "platform/base/Value.h"

class UserInfoModel {
 public:
  using Field = std::optional<std::string> UserInfoModel::*;
  struct Member {
    const char* key;
    Field field;
  };
  static const std::array<Member, 18>& members();

  std::optional<std::string> name;
  std::optional<std::string> surname;
  std::optional<std::string> datebirth;  // "yyyy-MM-dd"; "0000-00-00" when not set
  std::optional<std::string> weight;     // in the unit of um_weight
  std::optional<std::string> um_weight;  // the weight unit label's text
  std::optional<std::string> height;     // in the unit of um_height
  std::optional<std::string> um_height;  // the height unit label's text
  std::optional<std::string> country;    // zero-based row of "countrys.plist"
  std::optional<std::string> race;
  std::optional<std::string> gender;       // the gender text as the server keeps it
  std::optional<std::string> orientation;  // zero-based row
  std::optional<std::string> hand;         // the handedness text as the server keeps it
  std::optional<std::string> email;
  std::optional<std::string> intPhonePrefix;  // one-based row of "country.plist"
  std::optional<std::string> phoneNumber;
  std::optional<std::string> bloodGroup;
  std::optional<std::string> bloodPressureMax;
  std::optional<std::string> bloodPressureMin;

  // A key the dictionary lacks leaves its field absent; other keys are ignored; a text is
  // taken as it is, a number as its decimal text. A value of another kind (object, array,
  // null) leaves the field absent, with a log line.
  static UserInfoModel fromDictionary(const base::Value& dict);

  // The reply as it is kept under "PersonInfomation": every null replaced by empty text.
  static base::Value storedCopy(const base::Value& reply);

  // The configured fixed account page, where both requests go whatever the server environment.
  static std::string profilePage();

  // The load request; sent only while "PlenzUserID" is stored (nothing otherwise). A reply
  // whose "success" reads "1" is stored under "PersonInfomation" (nulls as empty text) and
  // handed to `loaded`; any other reply or a failed call changes nothing.
  static std::shared_ptr<net::HttpTask> load(std::function<void(const UserInfoModel&)> loaded);

  // The save request with the given fields (the caller builds all of them).
  static std::shared_ptr<net::HttpTask> save(const base::Value& fields,
                                             NetworkService::Success success,
                                             NetworkService::Failure failure);
};
