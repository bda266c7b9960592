/*
 * Turns a server reply into record lists and shapes such lists for the home timeline. Splitting
 * checks every record, sends sleep details to a list of their own and sorts the rest newest first;
 * grouping then cuts a sorted list into at most three days and thins each. Grouping and the
 * removal of repeats look only at neighbouring records, so they rely on the list already being in
 * date order. Records are shared, not copied: a steps record sits in both the steps and the home
 * list as one object.
 */
#include "app/core/HomeTimeline.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"

namespace {

std::string dayOf(const EachModel& m) {
  return m.measuredate.substr(0, 10);
}

// The sleep times and flags are not compared, so two records that differ only there count as
// repeats.
bool sameRecord(const EachModel& a, const EachModel& b) {
  return a.measuretype == b.measuretype && a.measureData == b.measureData &&
         a.measuredate == b.measuredate;
}

}  // namespace

HomeTimeline::Groups HomeTimeline::groupByDay(const EachModelList& list) {
  std::vector<std::string> seen;
  EachModelList g[3];
  for (const auto& m : list) {
    if (!m) continue;
    std::string d = dayOf(*m);
    // Only the latest day is compared, so an unsorted list with days A, B, A would fill all three
    // groups and show A twice.
    if (seen.empty() || seen.back() != d) {
      // Once a fourth day starts nothing later can be shown; stop counting.
      if (seen.size() == 3) break;
      seen.push_back(d);
    }
    g[seen.size() - 1].push_back(m);
  }
  Groups out;
  for (auto& day : g) {
    if (day.empty()) continue;
    // Thinning keeps at least the first record of a day that has any, so front() on the next line
    // has something to read.
    out.days.push_back(thinDay(day));
    out.dates.push_back(dayOf(*out.days.back().front()));
  }
  return out;
}

// In a newest-first day, the first sleep and the first steps record are the latest ones; only
// these two types are cut down to one.
EachModelList HomeTimeline::thinDay(const EachModelList& day) {
  EachModelList kept;
  kept.reserve(day.size());
  bool haveSleep = false, haveSteps = false;
  for (const auto& m : day) {
    if (!m) continue;
    if (m->measuretype == EachModel::kSleep) {
      if (haveSleep) continue;
      haveSleep = true;
    } else if (m->measuretype == EachModel::kSteps) {
      if (haveSteps) continue;
      haveSteps = true;
    }
    kept.push_back(m);
  }
  return kept;
}

void HomeTimeline::insertNewestFirst(EachModelList& list, const EachModelPtr& model,
                                     const TimeOf& timeOf) {
  const double t = timeOf(model->measuredate);
  for (auto it = list.begin(); it != list.end(); ++it) {
    // A record with an equal time goes in front of the one already there. Inserting 09:00 into
    // 10:00, 09:00, 08:00 puts it at index 1.
    if (*it && timeOf((*it)->measuredate) <= t) {
      list.insert(it, model);
      return;
    }
  }
  list.push_back(model);
}

void HomeTimeline::removeRepeated(EachModelList& list) {
  EachModelList kept;
  kept.reserve(list.size());
  for (const auto& m : list) {
    if (!m) continue;
    // Each record is compared with the last one kept, so X, X, Y, X becomes X, Y, X.
    if (!kept.empty() && sameRecord(*kept.back(), *m)) continue;
    kept.push_back(m);
  }
  list.swap(kept);
}

bool HomeTimeline::isSleepDetail(const std::string& t) {
  return t == kSleepLight || t == kSleepDeep || t == kTurnOver;
}

namespace {

// A reply value as the text the record keeps: texts as they are, integers and other numbers
// as their decimal text; anything else (null, lists, objects, booleans) is no value.
std::optional<std::string> recordText(const base::Value& v, bool numbersToo) {
  if (v.is_string()) return v.get<std::string>();
  if (!numbersToo) return std::nullopt;
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_float()) return v.dump();
  return std::nullopt;
}

// Seconds since 1970 of "yyyy-MM-dd HH:mm:ss" in the phone's time zone, nothing when the text
// is not a real date and time. The conversion of each hour is kept: a reply's thousands of
// records fall into a few dozen hours, and each conversion asks the system for the zone.
class DateSeconds {
 public:
  std::optional<double> operator()(const std::string& t) {
    auto digit = [&t](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    // The length test must come first, as the others index up to position 18. The date and hour
    // are left to the conversion below.
    if (t.size() != 19 || t[13] != ':' || t[16] != ':' || !digit(14) || !digit(15) || !digit(17) ||
        !digit(18))
      return std::nullopt;
    int minutes = (t[14] - '0') * 10 + (t[15] - '0');
    int seconds = (t[17] - '0') * 10 + (t[18] - '0');
    if (minutes > 59 || seconds > 59) return std::nullopt;
    std::string hour = t.substr(0, 13);
    auto it = hours_.find(hour);
    if (it == hours_.end()) {
      std::string whole = hour + ":00:00";
      double at = QDBaseView::TimeIntervalWithDateString(whole);
      std::optional<double> start;
      // A result of 0 is taken as a failed conversion unless the text is the epoch itself.
      // Failures are kept in the map too, so a bad hour is converted only once.
      if (at != 0 || whole == "1970-01-01 00:00:00") start = at;
      it = hours_.emplace(std::move(hour), start).first;
    }
    if (!it->second) return std::nullopt;
    // For 10:15:30 this adds 15 * 60 + 30 = 930 seconds to the kept start of 10:00:00.
    return *it->second + minutes * 60 + seconds;
  }

 private:
  std::unordered_map<std::string, std::optional<double>> hours_;
};

const base::Value* member(const base::Value& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// Why a record dictionary cannot be kept; empty when it can, with the record filled.
std::string readRecord(const base::Value& d, EachModel& m, DateSeconds& seconds, double& at) {
  const base::Value* type = member(d, "measuretype");
  const base::Value* date = member(d, "measuredate");
  const base::Value* data = member(d, "measureData");
  if (!type || !date || !data) return "a record lacks measuretype, measuredate or measureData";
  auto t = recordText(*type, false);
  if (!t || t->empty()) return "a record's measuretype is not text";
  auto day = recordText(*date, false);
  if (!day) return "a record's measuredate is not text";
  // Anything after the seconds, such as a fraction, is cut off; a text shorter than 19 characters
  // fails in the conversion that follows.
  if (day->size() > 19) day->resize(19);
  auto when = seconds(*day);
  if (!when) return "a record's measuredate is not a full date and time";
  at = *when;
  auto value = recordText(*data, true);
  if (!value) return "a record's measureData is neither text nor a number";
  if (!MeasurementRanges::plausibleText(*t, *value))
    return "a " + *t + " value outside what the wearable can measure";
  // The record is filled only after every check has passed, so a refused one stays empty. Moving
  // is possible here because no later step reads the local texts.
  m.measuretype = std::move(*t);
  m.measuredate = std::move(*day);
  m.measureData = std::move(*value);
  return {};
}

}  // namespace

std::optional<HomeTimeline::ReplyLists> HomeTimeline::splitReply(const base::Value& reply) {
  if (!reply.is_object()) return std::nullopt;
  ReplyLists out;
  const base::Value* info = member(reply, "info");
  // A missing or null "info" gives empty lists, while one of another type gives nullopt, so the
  // caller can tell "no records" from a malformed reply.
  if (!info || info->is_null()) return out;  // no days at all
  if (!info->is_array()) return std::nullopt;
  DateSeconds seconds;
  std::vector<std::pair<double, EachModelPtr>> home;
  auto skip = [&out](std::string why) {
    // Every skipped entry is counted, but only the first reason is kept.
    if (out.skipped++ == 0) out.firstProblem = std::move(why);
  };
  for (const auto& day : *info) {
    if (!day.is_array()) {
      skip("a day is not a list");
      continue;
    }
    for (const auto& entry : day) {
      if (!entry.is_object()) {
        skip("a record is not an object");
        continue;
      }
      auto m = std::make_shared<EachModel>();
      double at = 0;
      std::string problem = readRecord(entry, *m, seconds, at);
      if (!problem.empty()) {
        skip(std::move(problem));
        continue;
      }
      if (isSleepDetail(m->measuretype)) {
        out.sleep.push_back(std::move(m));
        continue;
      }
      // The steps list takes its copy of the pointer before the next line moves it away.
      if (m->measuretype == EachModel::kSteps) out.steps.push_back(m);
      home.emplace_back(at, std::move(m));
    }
  }
  // The sort is stable, so records of the same second keep the order they had in the reply.
  std::stable_sort(home.begin(), home.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  out.home.reserve(home.size());
  for (auto& [at, m] : home) out.home.push_back(std::move(m));
  return out;
}

void HomeTimeline::sortNewestFirst(EachModelList& list) {
  DateSeconds seconds;
  std::vector<std::pair<double, EachModelPtr>> keyed;
  keyed.reserve(list.size());
  // Times are worked out once per record rather than in every comparison. Null entries drop out,
  // and an unreadable date counts as 0, which puts it behind every date after 1970.
  for (auto& m : list)
    if (m) keyed.emplace_back(seconds(m->measuredate).value_or(0), m);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  list.clear();
  for (auto& [k, m] : keyed) list.push_back(std::move(m));
}
