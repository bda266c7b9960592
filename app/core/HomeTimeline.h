#pragma once

// The list operations behind the home timeline: the newest-first home list, its repeated
// records, and its grouping into at most three days.

#include <functional>
#include <string>
#include <vector>

#include "app/core/EachModel.h"

class HomeTimeline {
 public:
  // Seconds since 1970 of a record's `measuredate`.
  using TimeOf = std::function<double(const std::string& measuredate)>;

  struct Groups {
    std::vector<EachModelList> days;  // one list per day, never empty
    std::vector<std::string> dates;   // "yyyy-MM-dd" of each list, same order
  };

  // Groups a newest-first list into the three most recent days that have records; older days
  // are left out. Each day is thinned with thinDay().
  static Groups groupByDay(const EachModelList& list);

  // Keeps the first "Sleep" and the first "Steps" record of a day and every other record, in
  // order.
  static EachModelList thinDay(const EachModelList& day);

  // Inserts `model` before the first record that is not later than it (so a record with the
  // same time comes after it); appends when every record is later.
  static void insertNewestFirst(EachModelList& list, const EachModelPtr& model,
                                const TimeOf& timeOf);

  // Removes every record whose type, value and date equal those of the record before it, so
  // of a run of equal records only the first stays.
  static void removeRepeated(EachModelList& list);
};
