/*
 * Answers report requests from a user's stored records and registers one handler per path. A
 * statistics request reads the records, takes the anchor day from them, computes the figures of a
 * day, week or month and passes them to a reply builder. A list request walks the same records
 * backwards and cuts one page out of the rows. The download handler finds the ECG record whose
 * date gives the requested id, then generates the samples from that id. Handlers keep nothing
 * between requests, so a reply depends only on the request and the server's state.
 */
#include "sim/servers/ReportEndpoints.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "sim/servers/FakeAppServer.h"
#include "sim/wearable/WaveformGenerator.h"

namespace sim {

namespace {

const std::vector<std::string> kHeartRate = {"Heart Rate"};
const std::vector<std::string> kEcg = {"ECG"};

// The reply's date: the newest measurement of the period, else its first day at midnight.
std::string replyDate(const ReportStats& s) {
  // An empty range, which compute returns when the anchor day cannot be read, gives an empty date
  // rather than a bare " 00:00:00".
  if (!s.total.lastDate.empty()) return s.total.lastDate;
  return s.range.first.empty() ? std::string() : s.range.first + " 00:00:00";
}

const char* interfaceName(const char* day, const char* week, const char* month, ReportPeriod p) {
  return p == ReportPeriod::Day ? day : p == ReportPeriod::Week ? week : month;
}

// A page number of a form: a whole number from 0; anything else is page 0.
size_t pageOf(const std::string& text) {
  // Six digits cap the page at 999999, so neither the sum below nor the later product with the
  // page size can overflow. Leading zeros count too: "0000012" has seven characters and gives page
  // 0.
  if (text.empty() || text.size() > 6) return 0;
  size_t page = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    page = page * 10 + static_cast<size_t>(c - '0');
  }
  return page;
}

using Route = std::function<net::ServerResponse(const net::ServerRequest&, FakeAppServer&)>;

// A statistics endpoint: the user's figures for the period, or status 0 without a user.
Route statisticsRoute(std::function<base::Value(const FakeAppServer&, const std::string&)> build) {
  // The builder is moved into the closure because the route is called long after this function has
  // returned.
  return [build = std::move(build)](const net::ServerRequest& req, FakeAppServer& server) {
    std::string user = req.field("userID");
    if (user.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", "no userID"}});
    return FakeAppServer::json(build(server, user));
  };
}

// One history row per record of the kind, newest first.
using RowMaker = std::function<base::Value(const StatRecord&)>;

// One history endpoint: `path` is routed, `name` is echoed as "interface" and the rows go under
// `rowsKey`. A null `row` sends the request through hrvRows, which matches its two types itself,
// so `types` is not read for that kind.
struct ListKind {
  const char* path;
  const char* name;
  const char* rowsKey;
  std::vector<std::string> types;
  RowMaker row;
};

// Splits at the first slash: "120/80" gives "120" and "80". Without a slash the whole text is the
// first part and the second is empty, so such a record still makes a row.
std::string pairPart(const std::string& data, bool first) {
  size_t slash = data.find('/');
  if (slash == std::string::npos) return first ? data : std::string();
  return first ? data.substr(0, slash) : data.substr(slash + 1);
}

// "HH:MM:SS" of a duration text read as minutes; empty when unreadable.
bool durationMinutes(const std::string& data, int64_t& minutes) {
  // `minutes` is written only on success. The cast drops the seconds: "7:45:30" is read as 465.5
  // and becomes 465.
  double first = 0, second = 0;
  std::string word;
  if (!ReportStatistics::readValue(data, ValueForm::Duration, first, second, word)) return false;
  minutes = static_cast<int64_t>(first);
  return true;
}

// The date and time `minutes` before a "yyyy-MM-dd HH:mm:ss" text (whole days and hours).
std::string minutesBefore(const std::string& date, int64_t minutes) {
  // A text without a full time or a valid day comes back unchanged.
  int y = 0, m = 0, d = 0;
  if (date.size() < 19 || !ReportStatistics::parseDay(date, y, m, d)) return date;
  int hh = std::atoi(date.substr(11, 2).c_str()), mm = std::atoi(date.substr(14, 2).c_str());
  // Counting in minutes since 1970-01-01 lets the subtraction cross midnight and month ends
  // without special cases. For 2024-03-01 00:20 less 45 minutes the total lies 25 minutes before
  // that midnight, which is 2024-02-29 23:35.
  int64_t total = ReportStatistics::dayNumber(y, m, d) * 1440 + hh * 60 + mm - minutes;
  // Integer division truncates toward zero, so a negative total is shifted by 1439 first to round
  // down. That keeps `rest` within 0 to 1439: a total of -1 gives day -1 and rest 1439, which is
  // 23:59.
  int64_t day = total >= 0 ? total / 1440 : (total - 1439) / 1440;
  int64_t rest = total - day * 1440;
  char buf[32];
  // Only whole minutes are subtracted, so the seconds are copied from the text as they are.
  std::snprintf(buf, sizeof buf, " %02d:%02d:%s", static_cast<int>(rest / 60),
                static_cast<int>(rest % 60), date.substr(17, 2).c_str());
  return ReportStatistics::dayText(day) + buf;
}

std::vector<ListKind> listKinds() {
  auto plain = [](const StatRecord& r) {
    return base::Value{{"measureData", r.data}, {"measuredate", r.date}};
  };
  return {
      {"getHrList.do", "getHrList", "info", {"Heart Rate"}, plain},
      {"getEcgList.do",
       "getEcgList",
       "info",
       {"ECG"},
       [](const StatRecord& r) {
         // The download handler derives the same digits from the stored date, which is how a
         // client gets from this row to its recording.
         return base::Value{{"id", ReportEndpoints::ecgId(r.date)},
                            {"measureData", r.data},
                            {"measuredate", r.date}};
       }},
      {"getBpList.do",
       "getBpList",
       "info",
       {"Blood Pressure"},
       [](const StatRecord& r) {
         return base::Value{{"highbp", pairPart(r.data, true)},
                            {"lowbp", pairPart(r.data, false)},
                            {"measureData", r.data},
                            {"measuredate", r.date}};
       }},
      {"getBreathList.do", "getBreathList", "info", {"Breath Rate"}, plain},
      {"getHRVList.do", "getHRVList", "hrvlist", {"Mood", "Fatigue"}, nullptr},
      {"getStepsList.do",
       "getStepsList",
       "info",
       {"Steps"},
       [](const StatRecord& r) {
         return base::Value{
             {"highbp", "0"}, {"lowbp", "0"}, {"measureData", r.data}, {"measuredate", r.date}};
       }},
      {"getSleepList.do",
       "getSleepList",
       "info",
       {"Sleep"},
       [](const StatRecord& r) {
         // The record's date is when the sleep ended, so the start is found by going back by its
         // length: "7:45:00" stored at 06:30 began at 22:45 the day before. With an unreadable
         // length the start equals the stop.
         int64_t minutes = 0;
         std::string start =
             durationMinutes(r.data, minutes) ? minutesBefore(r.date, minutes) : r.date;
         return base::Value{{"measureData", r.data},
                            {"startSleepTime", start},
                            {"stopSleepTime", r.date},
                            {"date", r.date.substr(0, 10)}};
       }},
  };
}

// Mood and fatigue rows: one per day that has both, the day's newest of each.
std::vector<base::Value> hrvRows(const std::vector<StatRecord>& records) {
  // The day texts sort as dates, so the reverse walk below gives the newest day first. The
  // pointers refer into `records`, which must stay unchanged while the map is in use.
  std::map<std::string, std::pair<const StatRecord*, const StatRecord*>> days;
  for (const auto& r : records) {
    if (r.date.size() < 10) continue;
    auto& day = days[r.date.substr(0, 10)];
    // Records come oldest first, so a later one of the same day overwrites the earlier and the
    // newest is left.
    if (r.type == "Mood") day.first = &r;
    if (r.type == "Fatigue") day.second = &r;
  }
  std::vector<base::Value> rows;
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    auto [mood, fatigue] = it->second;
    if (!mood || !fatigue) continue;
    rows.push_back({{"fatigue", fatigue->data},
                    {"fatiguetime", fatigue->date},
                    {"mood", mood->data},
                    {"moodtime", mood->date}});
  }
  return rows;
}

net::ServerResponse listReply(const ListKind& kind, const net::ServerRequest& req,
                              FakeAppServer& server) {
  std::string user = req.field("userID");
  if (user.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", "no userID"}});
  auto records = ReportStatistics::storedRecords(server, user);
  std::vector<base::Value> rows;
  if (!kind.row) {
    rows = hrvRows(records);
  } else {
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (std::find(kind.types.begin(), kind.types.end(), it->type) != kind.types.end())
        rows.push_back(kind.row(*it));
  }
  size_t page = pageOf(req.field("page"));
  base::Value out = base::Value::array();
  // Page 2 covers rows 20 to 29. A page past the end leaves the array empty and the reply still
  // has status 1.
  size_t from = page * ReportEndpoints::kListPageRows;
  for (size_t i = from; i < rows.size() && i < from + ReportEndpoints::kListPageRows; ++i)
    out.push_back(std::move(rows[i]));
  return FakeAppServer::json(
      {{"statusCode", 1}, {"interface", kind.name}, {kind.rowsKey, std::move(out)}});
}

}  // namespace

// Without records in the period the figures are all 0 and "info" is an empty array, because mean()
// guards against a count of 0.
base::Value ReportEndpoints::heartRateReply(const ReportStats& hr, ReportPeriod period) {
  base::Value info = base::Value::array();
  for (const auto& p : hr.series) {
    base::Value row = {{"avgHr", Summary::whole(p.summary.mean())},
                       {"maxHr", Summary::whole(p.summary.max)},
                       {"minHr", Summary::whole(p.summary.min)},
                       {"count", p.summary.count}};
    // Day buckets are hours and go under "measuredate"; week and month buckets are days and go
    // under "date".
    row[period == ReportPeriod::Day ? "measuredate" : "date"] = p.key;
    info.push_back(std::move(row));
  }
  return {
      {"statusCode", 1},
      {"interface", interfaceName("myreportHr", "getWeekHrMyreport", "getMouthHrMyreport", period)},
      {"measuredate", replyDate(hr)},
      {"avgHr", Summary::whole(hr.total.mean())},
      {"maxHr", Summary::whole(hr.total.max)},
      {"minHr", Summary::whole(hr.total.min)},
      {"count", hr.total.count},
      {"info", std::move(info)}};
}

// `ecg` must be computed in the Word form, since the rows come from its word counts. The
// heart-rate figures come from `hr`, which should cover the same period.
base::Value ReportEndpoints::ecgReply(const ReportStats& ecg, const ReportStats& hr,
                                      ReportPeriod period) {
  base::Value rows = base::Value::array();
  // Rows come in this fixed order, and a verdict that did not occur gets none. Other words still
  // add to "count", so the rows can sum to less than it.
  for (const char* verdict : {"Normal", "Abnormal"}) {
    auto it = ecg.total.words.find(verdict);
    if (it == ecg.total.words.end()) continue;
    rows.push_back({{"measureData", verdict}, {"count", it->second}});
  }
  base::Value info = base::Value::array();
  // A day's rows are nested one level deeper, [[row, row]], while a week or month gives [row,
  // row]. A day without verdicts therefore gives [[]].
  if (period == ReportPeriod::Day)
    info.push_back(std::move(rows));
  else
    info = std::move(rows);
  return {{"statusCode", 1},
          {"interface",
           interfaceName("getMyreportEcg", "getMyreportEcgWeek", "getMyreportEcgmonth", period)},
          {"measuredate", replyDate(ecg)},
          {"avgHr", Summary::whole(hr.total.mean())},
          {"maxHr", Summary::whole(hr.total.max)},
          {"minHr", Summary::whole(hr.total.min)},
          {"count", ecg.total.count},
          {"info", std::move(info)}};
}

// "2024-03-01 06:30:05" becomes "20240301063005". Two records of the same second share one id.
std::string ReportEndpoints::ecgId(const std::string& measuredate) {
  std::string id;
  for (char c : measuredate)
    if (c >= '0' && c <= '9') id += c;
  return id;
}

std::string ReportEndpoints::ecgSamples(const std::string& id) {
  uint64_t seed = 1;
  // Multiplying by 31 makes the order of the digits matter. Unsigned arithmetic wraps on overflow,
  // so an id of any length gives a defined seed; the generator's last argument then lies between
  // 60 and 89.
  for (char c : id) seed = seed * 31 + static_cast<unsigned char>(c);
  WaveformGenerator gen(WaveformGenerator::Kind::Ecg, seed, 60 + static_cast<double>(seed % 30));
  auto samples = gen.next(static_cast<size_t>(WaveformGenerator::kSampleRate * kEcgSeconds));
  std::string out;
  out.reserve(samples.size() * 9);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(samples[i]);
  }
  return out;
}

void ReportEndpoints::install(FakeAppServer& server) {
  struct Stat {
    const char* path;
    ReportPeriod period;
    bool ecg;
  };
  const Stat stats[] = {
      {"myreportHr.do", ReportPeriod::Day, false},
      {"getWeekHrMyreport.do", ReportPeriod::Week, false},
      {"getMouthHrMyreport.do", ReportPeriod::Month, false},
      {"getMyreportEcg.do", ReportPeriod::Day, true},
      {"getMyreportEcgWeek.do", ReportPeriod::Week, true},
      {"getMyreportEcgmonth.do", ReportPeriod::Month, true},
  };
  for (const auto& s : stats) {
    // Copied to locals so that the closure captures plain values and holds no reference to the
    // table, which is gone when install returns.
    ReportPeriod period = s.period;
    bool ecg = s.ecg;
    server.route(
        s.path, statisticsRoute([period, ecg](const FakeAppServer& srv, const std::string& user) {
          auto records = ReportStatistics::storedRecords(srv, user);
          // Records of every type count for the anchor. A step record from today moves the day to
          // today, and the heart-rate reply is then empty if the last pulse was measured
          // yesterday.
          std::string anchor = ReportStatistics::anchorDay(srv, records);
          auto hr =
              ReportStatistics::compute(records, kHeartRate, ValueForm::Number, period, anchor);
          if (!ecg) return heartRateReply(hr, period);
          auto verdicts = ReportStatistics::compute(records, kEcg, ValueForm::Word, period, anchor);
          return ecgReply(verdicts, hr, period);
        }));
  }
  for (auto& kind : listKinds()) {
    // `kind` is captured by copy because the list it comes from lives only as long as this loop.
    server.route(kind.path, [kind](const net::ServerRequest& req, FakeAppServer& srv) {
      return listReply(kind, req, srv);
    });
  }
  // This route reads the user from "userId", whereas the others read "userID".
  server.route(kEcgDownloadPath, [](const net::ServerRequest& req, FakeAppServer& srv) {
    std::string user = req.field("userId"), id = req.field("ecgId");
    net::ServerResponse res;
    res.contentType = "text/csv";
    if (user.empty() || id.empty()) {
      res.status = 404;
      res.contentType = "text/html";
      res.body = "<html><body>Not found</body></html>";
      return res;
    }
    // The id must belong to one of this user's ECG records, although the samples depend on the id
    // alone; otherwise the reply is the same 404 as for a missing field.
    for (const auto& r : ReportStatistics::storedRecords(srv, user)) {
      if (r.type == "ECG" && ecgId(r.date) == id) {
        res.body = ecgSamples(id);
        return res;
      }
    }
    res.status = 404;
    res.contentType = "text/html";
    res.body = "<html><body>Not found</body></html>";
    return res;
  });
}

}  // namespace sim
