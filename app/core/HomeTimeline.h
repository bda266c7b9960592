#pragma once

// The list operations behind the home timeline: the newest-first home list, its repeated
// records, and its grouping into at most three days.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "platform/base/Value.h"

class HomeTimeline {
 public:
  // The detail records of a night; they never enter the home list.
  static constexpr const char* kSleepLight = "SLEEP LIGHT";
  static constexpr const char* kSleepDeep = "SLEEP DEEP";
  static constexpr const char* kTurnOver = "TURN OVER";
  static bool isSleepDetail(const std::string& measuretype);

  // The three lists one three-day reply ({"info": [[record, ...], ...]}) gives: the home list
  // (every record but the sleep details, newest first), the "Steps" records and the sleep
  // details (both in reply order).
  struct ReplyLists {
    EachModelList home;
    EachModelList steps;
    EachModelList sleep;
    size_t skipped = 0;        // records left out for a wrong type or date
    std::string firstProblem;  // why the first of them was left out
  };
  // Nothing when the reply is not an object or its "info" is present but not a list. A day
  // that is not a list, an entry that is not an object, and a record whose type is not text,
  // whose value is not text or a number or lies outside what the wearable can measure, or whose
  // date does not start with a full "yyyy-MM-dd HH:mm:ss", are skipped (and counted).
  static std::optional<ReplyLists> splitReply(const base::Value& reply);

  // Newest first by `measuredate`; records of the same time keep their order.
  static void sortNewestFirst(EachModelList& list);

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
