/*
 * Turns a user's stored records into the JSON replies of the report routes. The table in install
 * pairs each path with a period and a builder; a request loads the user's records, finds the
 * anchor day and hands both to the builder. ReportStatistics groups the records into a series of
 * hours or days and a total, from which most figures come. Sleep works differently: its rows come
 * from single records and its night figures from SleepNight. Replies are computed anew for each
 * request and nothing is written back.
 */
#include "sim/servers/MeasureReportEndpoints.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/text/DateFormat.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/SleepNight.h"

namespace sim {

namespace {

// The reply's date: the newest measurement of the period, else its first day at midnight.
std::string replyDate(const ReportStats& s) {
  if (!s.total.lastDate.empty()) return s.total.lastDate;
  // A range without a first day gives an empty text, not a lone midnight time.
  return s.range.first.empty() ? std::string() : s.range.first + " 00:00:00";
}

// A row's date key: the hour of a day row, the day of a week or month row.
const char* dateKey(ReportPeriod period) {
  return period == ReportPeriod::Day ? "measuredate" : "date";
}

// Both halves pass through Summary::whole, so the text carries no decimals: 120 and 80 give
// "120/80".
std::string pairText(double first, double second) {
  return std::to_string(Summary::whole(first)) + "/" + std::to_string(Summary::whole(second));
}

// The date and time `minutes` before a "yyyy-MM-dd HH:mm:ss" text.
std::string minutesBefore(const std::string& date, int64_t minutes) {
  // The date becomes one count of minutes, so a step across midnight, a month or a year needs no
  // special case: 00:10 less 30 minutes is 23:40 of the day before. A negative `minutes` moves the
  // time forward, which sleepReply uses for the end of a deep period.
  int y = 0, m = 0, d = 0;
  // A text that is too short or has no readable day comes back unchanged; the length test also
  // keeps the substr calls below in range.
  if (date.size() < 19 || !ReportStatistics::parseDay(date, y, m, d)) return date;
  const int hh = std::atoi(date.substr(11, 2).c_str()), mm = std::atoi(date.substr(14, 2).c_str());
  const int64_t total = ReportStatistics::dayNumber(y, m, d) * 1440 + hh * 60 + mm - minutes;
  // Integer division rounds toward zero, so a negative total needs the shift to round down. A
  // total of -1 gives day -1 and rest 1439, which is 23:59; plain division would give day 0 and a
  // negative time.
  const int64_t day = total >= 0 ? total / 1440 : (total - 1439) / 1440;
  const int64_t rest = total - day * 1440;
  char buf[32];
  // The seconds are copied as text, since only whole minutes are moved.
  std::snprintf(buf, sizeof buf, " %02d:%02d:%s", static_cast<int>(rest / 60),
                static_cast<int>(rest % 60), date.substr(17, 2).c_str());
  return ReportStatistics::dayText(day) + buf;
}

// The builders all come through here with one measurement type at a time; the form tells how that
// type's data text is read.
ReportStats stats(const std::vector<StatRecord>& records, const char* type, ValueForm form,
                  ReportPeriod period, const std::string& anchor) {
  return ReportStatistics::compute(records, {type}, form, period, anchor);
}

}  // namespace

std::string MeasureReportEndpoints::hoursMinutes(int64_t minutes) {
  // A negative length counts as none and gives "0:0". The minutes are not padded: 425 gives "7:5".
  if (minutes < 0) minutes = 0;
  return std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60);
}

base::Value MeasureReportEndpoints::bloodPressureReply(const std::vector<StatRecord>& records,
                                                       const std::string& anchor,
                                                       ReportPeriod period) {
  const auto bp = stats(records, "Blood Pressure", ValueForm::Pair, period, anchor);
  base::Value info = base::Value::array();
  for (const auto& p : bp.series) {
    // A row averages the first and the second numbers of its hour or day separately: 120/80 and
    // 130/90 in one hour give "125/85". The reply's own reading further down is a single
    // measurement, not an average.
    base::Value row = {{"measureData", pairText(p.summary.mean(), p.summary.mean2())},
                       {"count", p.summary.count}};
    row[dateKey(period)] = p.key;
    info.push_back(std::move(row));
  }
  base::Value reply = {{"statusCode", 1},
                       {"measuredate", replyDate(bp)},
                       {"count", bp.total.count},
                       {"info", std::move(info)}};
  // The period's one reading: its newest, the one "measuredate" dates; none without one.
  if (bp.total.count) reply["measuredata"] = pairText(bp.total.last, bp.total.last2);
  return reply;
}

base::Value MeasureReportEndpoints::breathReply(const std::vector<StatRecord>& records,
                                                const std::string& anchor, ReportPeriod period) {
  const auto br = stats(records, "Breath Rate", ValueForm::Number, period, anchor);
  base::Value info = base::Value::array();
  for (const auto& p : br.series) {
    base::Value row = {{"avgBr", Summary::whole(p.summary.mean())}, {"count", p.summary.count}};
    row[dateKey(period)] = p.key;
    info.push_back(std::move(row));
  }
  // The headline is the mean of the period's own summary, not a mean of the row means. It is sent
  // even when the count is 0, whereas the blood pressure reply leaves its reading out.
  return {{"statusCode", 1},
          {"measuredate", replyDate(br)},
          {"breath", Summary::whole(br.total.mean())},
          {"count", br.total.count},
          {"info", std::move(info)}};
}

base::Value MeasureReportEndpoints::moodFatigueReply(const std::vector<StatRecord>& records,
                                                     const std::string& anchor,
                                                     ReportPeriod period) {
  base::Value reply = {{"statusCode", 1}};
  base::Value latest = base::Value::array();
  std::string newest;
  // The order matters for "newfatigue": the fatigue entry, if there is one, comes before the mood
  // entry.
  for (const char* type : {"Fatigue", "Mood"}) {
    const auto s = stats(records, type, ValueForm::Word, period, anchor);
    // One group per hour or day; one row per word with how often it came.
    base::Value groups = base::Value::array();
    for (const auto& p : s.series) {
      base::Value group = base::Value::array();
      // Rows of one group share the same date key. An hour with one word twice and another once
      // gives two rows, with data 2 and 1.
      for (const auto& [word, count] : p.summary.words) {
        base::Value row = {{"measureData", word}, {"data", count}};
        row[dateKey(period)] = p.key;
        group.push_back(std::move(row));
      }
      groups.push_back(std::move(group));
    }
    // `type` is a plain C string, so it is compared through std::string; == on two such pointers
    // would compare addresses, not text.
    reply[type == std::string("Fatigue") ? "fatigue" : "mood"] = std::move(groups);
    // The last record is taken as the newest, so this relies on the records being ordered oldest
    // first. A type without records adds no entry.
    if (!s.records.empty()) {
      const auto& last = s.records.back();
      latest.push_back(
          {{"measuretype", type}, {"measureData", last.data}, {"measuredate", last.date}});
      // Dates written as year, month, day and time sort as text in time order, so the later one is
      // found without parsing. With no records of either type the date stays empty; there is no
      // fallback to the period's first day here.
      newest = std::max(newest, last.date);
    }
  }
  reply["newfatigue"] = std::move(latest);
  reply["measuredate"] = newest;
  return reply;
}

base::Value MeasureReportEndpoints::stepsReply(const std::vector<StatRecord>& records,
                                               const std::string& anchor, ReportPeriod period) {
  // A steps record is the day's count so far: a day's steps are its largest count, an hour's
  // the rise since the day's previous hour.
  const auto s = stats(records, "Steps", ValueForm::Number, period, anchor);
  base::Value info = base::Value::array();
  int64_t total = 0;
  // The largest count seen so far on each day, keyed by the first ten characters of the series
  // key. It is used for the day report only.
  std::map<std::string, int64_t> dayMax;
  for (const auto& p : s.series) {
    const int64_t count = Summary::whole(p.summary.max);
    int64_t value = count;
    if (period == ReportPeriod::Day) {
      // A new day starts at 0, so its first hour keeps its whole count. Counts of 1000, 2500, 2400
      // and 3000 give rows of 1000, 1500, 0 and 500: the drop shows as 0 and does not lower the
      // mark, so the next rise is not counted twice. The series must run in time order for this.
      auto& before = dayMax[p.key.substr(0, 10)];
      value = std::max<int64_t>(0, count - before);
      before = std::max(before, count);
    } else {
      // In a week or month each row is a day's largest count, so the rows can simply be added up.
      total += count;
    }
    base::Value row = {{"measureData", value}};
    row[dateKey(period)] = p.key;
    info.push_back(std::move(row));
  }
  // The day's total is its largest count, not a sum of the counts, which are running totals. The
  // maximum is read only when there is a record behind it.
  if (period == ReportPeriod::Day) total = s.total.count ? Summary::whole(s.total.max) : 0;
  return {{"statusCode", 1},
          {"measuredate", replyDate(s)},
          {"stepsInTotal", total},
          {"info", std::move(info)}};
}

base::Value MeasureReportEndpoints::sleepReply(const std::vector<StatRecord>& records,
                                               const std::string& anchor, ReportPeriod period) {
  // A sleep record is dated when the night ended and holds its length.
  const auto s = stats(records, "Sleep", ValueForm::Duration, period, anchor);
  base::Value reply = {{"statusCode", 1}, {"measuredate", replyDate(s)}};
  base::Value data = base::Value::array();
  base::Value info = base::Value::array();
  // The length comes from the record's own text. `minutes` starts at 0, which stands if readValue
  // sets nothing; the other two outputs are needed only for the call.
  auto nightMinutes = [](const StatRecord& r) {
    double minutes = 0, unused = 0;
    std::string word;
    ReportStatistics::readValue(r.data, ValueForm::Duration, minutes, unused, word);
    return static_cast<int64_t>(minutes);
  };
  // A night's figures, the same the day detail and the day's report show.
  auto figures = [&](const StatRecord& r) { return SleepNight::ofSummary(records, r); };
  // Rows are made per record and not per series point, so two sleep records ending on one day give
  // two rows.
  for (const auto& r : s.records) {
    // The record is dated at the end of the night, so the start is found by going back its length:
    // 425 minutes before 07:00 is 23:55 of the evening before.
    const int64_t minutes = nightMinutes(r);
    const auto night = figures(r);
    info.push_back({{"measureData", hoursMinutes(night.total())},
                    {"deepSleepTime", hoursMinutes(night.deep)},
                    {"lightSleepTime", hoursMinutes(night.light)},
                    {"startSleepTime", minutesBefore(r.date, minutes)},
                    {"stopSleepTime", r.date}});
  }
  if (!s.records.empty()) {
    // The summary of every period is its last night, under that night's own date: the figures
    // the date line stands above are that night's.
    const auto& last = s.records.back();
    const auto night = figures(last);
    data.push_back({{"startSleepTime", night.start},
                    {"stopSleepTime", night.stop},
                    {"date", last.date.substr(0, std::min<size_t>(10, last.date.size()))},
                    {"measureData", hoursMinutes(night.total())},
                    {"deepSleepTime", hoursMinutes(night.deep)},
                    {"lightSleepTime", hoursMinutes(night.light)},
                    {"wakeupTimes", night.turns}});
    // Only the day report looks for detail records. Week and month replies carry neither
    // "deepsleep" nor "wakeuptime", and nor does a day without a sleep record.
    const auto details = period == ReportPeriod::Day ? SleepNight::detailsOf(records, last.date)
                                                     : std::vector<StatRecord>{};
    if (!details.empty()) {
      // The night as the wearable recorded it: its deep periods and its turn-overs.
      base::Value segments = base::Value::array(), wakeups = base::Value::array();
      // Details of other types are passed over; they add nothing to these two lists.
      for (const auto& r : details) {
        if (r.type == "TURN OVER") {
          wakeups.push_back({{"wakeuptime", r.date}});
        } else if (r.type == "SLEEP DEEP") {
          // The negated length makes minutesBefore go forward, from the start of the period to its
          // end: 01:20 with 30 minutes gives 01:50.
          segments.push_back(
              {{"type", "1"},
               {"startdeepsleep", r.date},
               {"stopdeepsleep", minutesBefore(r.date, -SleepNight::detailMinutes(r.data))}});
        }
      }
      reply["deepsleep"] = std::move(segments);
      reply["wakeuptime"] = std::move(wakeups);
    } else if (period == ReportPeriod::Day) {
      // The record holds only the night's length: its deep quarter is laid out as two equal
      // segments, after the first eighth and after the middle of the night.
      const int64_t length = nightMinutes(last);
      base::Value segments = base::Value::array();
      // `from` counts from the start of the night, while minutesBefore counts back from its end,
      // hence `length - from`. For 480 minutes ending at 07:00 with 120 deep, `from` is 60 and
      // 240, and the segments run from 00:00 to 01:00 and from 03:00 to 04:00.
      for (int64_t from : {length / 8, length / 2}) {
        segments.push_back(
            {{"type", "1"},
             {"startdeepsleep", minutesBefore(last.date, length - from)},
             {"stopdeepsleep", minutesBefore(last.date, length - from - night.deep / 2)}});
      }
      reply["deepsleep"] = std::move(segments);
      reply["wakeuptime"] = base::Value::array();
    }
  }
  // Both lists are set even when empty, so a period without sleep still has the two keys.
  reply["data"] = std::move(data);
  reply["info"] = std::move(info);
  return reply;
}

void MeasureReportEndpoints::install(FakeAppServer& server) {
  using Build =
      std::function<base::Value(const std::vector<StatRecord>&, const std::string&, ReportPeriod)>;
  struct Endpoint {
    const char* path;
    ReportPeriod period;
    Build build;
  };
  // The paths are matched as written, uneven spelling and capitals included, so tidying one up
  // would change the route.
  const Endpoint endpoints[] = {
      {"myrepotBp.do", ReportPeriod::Day, bloodPressureReply},
      {"findBpWeekMyreport.do", ReportPeriod::Week, bloodPressureReply},
      {"findBpMonthMyreport.do", ReportPeriod::Month, bloodPressureReply},
      {"getBreathMyreport.do", ReportPeriod::Day, breathReply},
      {"getWeekBreath.do", ReportPeriod::Week, breathReply},
      {"getMonthBreath.do", ReportPeriod::Month, breathReply},
      {"getDayHRVMyreport.do", ReportPeriod::Day, moodFatigueReply},
      {"getWeekHRVMyreport.do", ReportPeriod::Week, moodFatigueReply},
      {"getMonthHRVMyreport.do", ReportPeriod::Month, moodFatigueReply},
      {"getDayStepMyreport.do", ReportPeriod::Day, stepsReply},
      {"getWeekStepMyreport.do", ReportPeriod::Week, stepsReply},
      {"getmonthStepMyreport.do", ReportPeriod::Month, stepsReply},
      {"getDaySleepMyreport.do", ReportPeriod::Day, sleepReply},
      {"getWeekSleepMyreport.do", ReportPeriod::Week, sleepReply},
      {"getMonthSleepMyreport.do", ReportPeriod::Month, sleepReply},
  };
  for (const auto& e : endpoints) {
    // The handler outlives this function and its local table, so it captures copies; a reference
    // to `e` would dangle once install returns.
    const ReportPeriod period = e.period;
    const Build build = e.build;
    server.route(e.path, [period, build](const net::ServerRequest& req, FakeAppServer& srv) {
      const std::string user = req.field("userID");
      // A request without a user is refused before any records are read.
      if (user.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", "no userID"}});
      const auto records = ReportStatistics::storedRecords(srv, user);
      return FakeAppServer::json(build(records, ReportStatistics::anchorDay(srv, records), period));
    });
  }
}

}  // namespace sim
