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

namespace sim {

namespace {

// The reply's date: the newest measurement of the period, else its first day at midnight.
std::string replyDate(const ReportStats& s) {
  if (!s.total.lastDate.empty()) return s.total.lastDate;
  return s.range.first.empty() ? std::string() : s.range.first + " 00:00:00";
}

// A row's date key: the hour of a day row, the day of a week or month row.
const char* dateKey(ReportPeriod period) {
  return period == ReportPeriod::Day ? "measuredate" : "date";
}

std::string pairText(double first, double second) {
  return std::to_string(Summary::whole(first)) + "/" + std::to_string(Summary::whole(second));
}

// The date and time `minutes` before a "yyyy-MM-dd HH:mm:ss" text.
std::string minutesBefore(const std::string& date, int64_t minutes) {
  int y = 0, m = 0, d = 0;
  if (date.size() < 19 || !ReportStatistics::parseDay(date, y, m, d)) return date;
  const int hh = std::atoi(date.substr(11, 2).c_str()), mm = std::atoi(date.substr(14, 2).c_str());
  const int64_t total = ReportStatistics::dayNumber(y, m, d) * 1440 + hh * 60 + mm - minutes;
  const int64_t day = total >= 0 ? total / 1440 : (total - 1439) / 1440;
  const int64_t rest = total - day * 1440;
  char buf[32];
  std::snprintf(buf, sizeof buf, " %02d:%02d:%s", static_cast<int>(rest / 60),
                static_cast<int>(rest % 60), date.substr(17, 2).c_str());
  return ReportStatistics::dayText(day) + buf;
}

// Minutes of a sleep detail value: decimal minutes ("45"), or hours and minutes ("1:30").
int64_t detailMinutes(const std::string& text) {
  const auto colon = text.find(':');
  const int64_t first = std::atoll(text.substr(0, colon).c_str());
  if (colon == std::string::npos) return std::max<int64_t>(0, first);
  return std::max<int64_t>(0, first * 60 + std::atoll(text.substr(colon + 1).c_str()));
}

// Seconds since 1970 of a local "yyyy-MM-dd HH:mm:ss" text; none when unreadable.
std::optional<int64_t> secondsOf(const std::string& date) {
  auto t = text::parseDate("yyyy-MM-dd HH:mm:ss", date);
  if (!t) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(t->time_since_epoch()).count();
}

// The detail records (light, deep, turn-over) of the night whose summary is dated `wake`: from
// the newest back, each record within 10 hours of the last one taken, starting at the summary,
// as the app's day detail collects them.
std::vector<StatRecord> nightDetails(const std::vector<StatRecord>& records,
                                     const std::string& wake) {
  std::vector<StatRecord> out;
  auto anchor = secondsOf(wake);
  if (!anchor) return out;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (it->type != "SLEEP LIGHT" && it->type != "SLEEP DEEP" && it->type != "TURN OVER") continue;
    const auto t = secondsOf(it->date);
    if (!t || std::llabs(*t - *anchor) > 36000) continue;
    out.insert(out.begin(), *it);
    anchor = t;
  }
  return out;
}

ReportStats stats(const std::vector<StatRecord>& records, const char* type, ValueForm form,
                  ReportPeriod period, const std::string& anchor) {
  return ReportStatistics::compute(records, {type}, form, period, anchor);
}

}  // namespace

std::string MeasureReportEndpoints::hoursMinutes(int64_t minutes) {
  if (minutes < 0) minutes = 0;
  return std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60);
}

base::Value MeasureReportEndpoints::bloodPressureReply(const std::vector<StatRecord>& records,
                                                       const std::string& anchor,
                                                       ReportPeriod period) {
  const auto bp = stats(records, "Blood Pressure", ValueForm::Pair, period, anchor);
  base::Value info = base::Value::array();
  for (const auto& p : bp.series) {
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
  for (const char* type : {"Fatigue", "Mood"}) {
    const auto s = stats(records, type, ValueForm::Word, period, anchor);
    // One group per hour or day; one row per word with how often it came.
    base::Value groups = base::Value::array();
    for (const auto& p : s.series) {
      base::Value group = base::Value::array();
      for (const auto& [word, count] : p.summary.words) {
        base::Value row = {{"measureData", word}, {"data", count}};
        row[dateKey(period)] = p.key;
        group.push_back(std::move(row));
      }
      groups.push_back(std::move(group));
    }
    reply[type == std::string("Fatigue") ? "fatigue" : "mood"] = std::move(groups);
    if (!s.records.empty()) {
      const auto& last = s.records.back();
      latest.push_back(
          {{"measuretype", type}, {"measureData", last.data}, {"measuredate", last.date}});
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
  std::map<std::string, int64_t> dayMax;
  for (const auto& p : s.series) {
    const int64_t count = Summary::whole(p.summary.max);
    int64_t value = count;
    if (period == ReportPeriod::Day) {
      auto& before = dayMax[p.key.substr(0, 10)];
      value = std::max<int64_t>(0, count - before);
      before = std::max(before, count);
    } else {
      total += count;
    }
    base::Value row = {{"measureData", value}};
    row[dateKey(period)] = p.key;
    info.push_back(std::move(row));
  }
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
  auto nightMinutes = [](const StatRecord& r) {
    double minutes = 0, unused = 0;
    std::string word;
    ReportStatistics::readValue(r.data, ValueForm::Duration, minutes, unused, word);
    return static_cast<int64_t>(minutes);
  };
  // A night's deep and light sleep and turn-overs: the sums of its detail records, the same
  // the day detail and the day's report show; a night recorded without them counts a quarter
  // of its length as deep sleep.
  struct Night {
    int64_t deep = 0, light = 0, turns = 0;
  };
  auto figures = [&](const StatRecord& r) {
    Night n;
    const auto details = nightDetails(records, r.date);
    if (details.empty()) {
      const int64_t length = nightMinutes(r);
      n.deep = length / 4;
      n.light = length - n.deep;
      return n;
    }
    for (const auto& d : details) {
      if (d.type == "TURN OVER") ++n.turns;
      if (d.type == "SLEEP DEEP") n.deep += detailMinutes(d.data);
      if (d.type == "SLEEP LIGHT") n.light += detailMinutes(d.data);
    }
    return n;
  };
  for (const auto& r : s.records) {
    const int64_t minutes = nightMinutes(r);
    const Night night = figures(r);
    info.push_back({{"measureData", hoursMinutes(night.deep + night.light)},
                    {"deepSleepTime", hoursMinutes(night.deep)},
                    {"lightSleepTime", hoursMinutes(night.light)},
                    {"startSleepTime", minutesBefore(r.date, minutes)},
                    {"stopSleepTime", r.date}});
  }
  if (!s.records.empty()) {
    const auto& last = s.records.back();
    const int64_t minutes =
        period == ReportPeriod::Day ? nightMinutes(last) : static_cast<int64_t>(s.total.mean());
    int64_t deep = minutes / 4, turns = 0;
    if (period != ReportPeriod::Day) {
      // The period's mean night: the mean of each night's deep sleep and turn-overs.
      double deepSum = 0, turnSum = 0;
      for (const auto& r : s.records) {
        const Night night = figures(r);
        deepSum += static_cast<double>(night.deep);
        turnSum += static_cast<double>(night.turns);
      }
      const double n = static_cast<double>(s.records.size());
      deep = std::min(minutes, static_cast<int64_t>(deepSum / n));
      turns = std::llround(turnSum / n);
    }
    data.push_back(
        {{"startSleepTime", minutesBefore(s.records.front().date, nightMinutes(s.records.front()))},
         {"stopSleepTime", last.date},
         {"date", last.date.substr(0, std::min<size_t>(10, last.date.size()))},
         {"measureData", hoursMinutes(minutes)},
         {"deepSleepTime", hoursMinutes(deep)},
         {"lightSleepTime", hoursMinutes(minutes - deep)},
         {"wakeupTimes", turns}});
    const auto details =
        period == ReportPeriod::Day ? nightDetails(records, last.date) : std::vector<StatRecord>{};
    if (!details.empty()) {
      // The night as the wearable recorded it: its light and deep periods and its turn-overs,
      // the same records the day detail sums.
      int64_t deepMinutes = 0, lightMinutes = 0, turns = 0;
      std::string start = details.front().date, stop = start;
      base::Value segments = base::Value::array(), wakeups = base::Value::array();
      for (const auto& r : details) {
        if (r.type == "TURN OVER") {
          ++turns;
          wakeups.push_back({{"wakeuptime", r.date}});
          continue;
        }
        const int64_t m = detailMinutes(r.data);
        const std::string end = minutesBefore(r.date, -m);
        stop = std::max(stop, end);
        if (r.type == "SLEEP DEEP") {
          deepMinutes += m;
          segments.push_back({{"type", "1"}, {"startdeepsleep", r.date}, {"stopdeepsleep", end}});
        } else {
          lightMinutes += m;
        }
      }
      auto& row = data.back();
      row["startSleepTime"] = start;
      row["stopSleepTime"] = stop;
      row["measureData"] = hoursMinutes(deepMinutes + lightMinutes);
      row["deepSleepTime"] = hoursMinutes(deepMinutes);
      row["lightSleepTime"] = hoursMinutes(lightMinutes);
      row["wakeupTimes"] = turns;
      reply["deepsleep"] = std::move(segments);
      reply["wakeuptime"] = std::move(wakeups);
    } else if (period == ReportPeriod::Day) {
      // The record holds only the night's length: its deep quarter is laid out as two equal
      // segments, after the first eighth and after the middle of the night.
      const int64_t night = nightMinutes(last);
      base::Value segments = base::Value::array();
      for (int64_t from : {night / 8, night / 2}) {
        segments.push_back({{"type", "1"},
                            {"startdeepsleep", minutesBefore(last.date, night - from)},
                            {"stopdeepsleep", minutesBefore(last.date, night - from - deep / 2)}});
      }
      reply["deepsleep"] = std::move(segments);
      reply["wakeuptime"] = base::Value::array();
    }
  }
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
    const ReportPeriod period = e.period;
    const Build build = e.build;
    server.route(e.path, [period, build](const net::ServerRequest& req, FakeAppServer& srv) {
      const std::string user = req.field("userID");
      if (user.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", "no userID"}});
      const auto records = ReportStatistics::storedRecords(srv, user);
      return FakeAppServer::json(build(records, ReportStatistics::anchorDay(srv, records), period));
    });
  }
}

}  // namespace sim
