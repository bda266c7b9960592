/*
 * Fills the record one reply key at a time, ignoring values of the wrong type and appending to the
 * lists rather than replacing them.
 */
#include "app/dashboard/HomeDataModel.h"

#include <limits>

#include "app/core/QDBaseView.h"

void HomeDataModel::setValueForKey(const std::string& key, const base::Value& value) {
  // A value that is no integer or does not fit 32 bits leaves the member as it was, instead of
  // being cut down to a wrong number.
  auto int32 = [&value](int32_t& into) {
    if (!value.is_number_integer()) return;
    int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return;
    into = static_cast<int32_t>(v);
  };
  if (key == "statusCode") {
    int32(statusCode);
  } else if (key == "userId") {
    int32(userId);
  } else if (key == "date") {
    if (value.is_array())
      for (const auto& d : value) dateArray.push_back(d);
  } else if (key == "info") {
    if (!value.is_array()) return;
    for (const auto& day : value) {
      EachModelList list;
      if (day.is_array()) {
        for (const auto& r : day) {
          auto m = std::make_shared<EachModel>();
          m->setValuesForKeysWithDictionary(r);
          list.push_back(std::move(m));
        }
      }
      // Appended even when the day was no list, so that later days keep their position.
      infoDate.push_back(std::move(list));
    }
  }
}

std::string HomeDataModel::stringFromFormatString(const std::string& text) {
  return QDBaseView::stringFromFormatString(text);
}
