#pragma once

// The three-day reply as a record: its status, user id, day texts and day lists of records.
// Nothing in the app builds one; the download reads the reply directly.

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "platform/base/Value.h"

class HomeDataModel {
 public:
  int32_t statusCode = 0;
  int32_t userId = 0;
  std::vector<base::Value> dateArray;
  std::vector<EachModelList> infoDate;

  // Sets a member by its reply key: "statusCode" and "userId" (integers in range), "date"
  // (appends the list's elements), "info" (appends one record list per day; a day that is no
  // list gives an empty list). Other keys do nothing.
  void setValueForKey(const std::string& key, const base::Value& value);
  // "yyyy-MM-dd" of a "yyyy-MM-dd HH:mm:ss" text; empty when it is not one.
  static std::string stringFromFormatString(const std::string& text);
};
