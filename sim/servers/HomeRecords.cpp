#include "sim/servers/HomeRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/servers/SleepNight.h"

namespace sim {

namespace {

constexpr const char* kSeededKey = "home.seeded";
constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";

base::Value record(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

// A blood pressure "systolic/diastolic": the diastolic drawn first, the systolic a pulse
// pressure above it.
template <class Pick>
std::string pressures(Pick& pick, int diastolicLow, int diastolicHigh, int pulseLow,
                      int pulseHigh) {
  const int diastolic = pick(diastolicLow, diastolicHigh);
  const int systolic = diastolic + pick(pulseLow, pulseHigh);
  return std::to_string(systolic) + "/" + std::to_string(diastolic);
}

std::string hhmm(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// The days and times of one generated run, in local time.
class DayWriter {
 public:
  DayWriter(base::TimePoint now, std::vector<base::Value>& out) : now_(now), out_(out) {}
  // Adds the record at `minute` minutes after midnight of the day `midnight` (may be negative
  // or beyond a day), unless that instant is later than now.
  void at(base::TimePoint midnight, int minute, int second, const std::string& type,
          const std::string& data) {
    base::TimePoint t = midnight + base::seconds(minute * 60.0 + second);
    if (t > now_) return;
    out_.push_back(record(type, text::formatDate(kDateTime, t), data));
  }

 private:
  base::TimePoint now_;
  std::vector<base::Value>& out_;
};

// Local midnight of the day `back` days before the day of `now`.
base::TimePoint midnightBefore(base::TimePoint now, int back) {
  text::CivilTime noon = text::toCivil(now);
  noon.hour = 12;
  noon.minute = noon.second = noon.microsecond = 0;
  base::TimePoint t = *text::fromCivil(noon) - base::seconds(86400.0 * back);
  text::CivilTime c = text::toCivil(t);
  c.hour = c.minute = c.second = c.microsecond = 0;
  return text::fromCivil(c).value_or(t);
}

// An uploaded record ({"cmd", "time", "value"}) in the store's form; null when unreadable.
base::Value fromUpload(const base::Value& r) {
  if (!r.is_object()) return nullptr;
  std::string type = r.value("cmd", ""), time = r.value("time", ""), value = r.value("value", "");
  if (type.empty() || time.size() < 4) return nullptr;
  long long ms = 0;
  for (char c : time) {
    if (c < '0' || c > '9') return nullptr;
    if (ms > 100000000000000LL) return nullptr;
    ms = ms * 10 + (c - '0');
  }
  base::TimePoint sent = base::TimePoint(base::Duration(ms * 1000));
  // The app sends the UTC wall-clock text read as local time: undo both steps.
  auto instant = text::parseDate(kDateTime, text::formatDate(kDateTime, sent), text::Zone::UTC);
  if (!instant) return nullptr;
  return record(type, text::formatDate(kDateTime, *instant), value);
}

std::string field(const base::Value& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The "Sleep" summaries of a user's nights. The app uploads a night as its detail records
// only; a night with an uploaded record is summed from all its detail records (seeded ones
// too), dated at the start of its last period as the app dates it, and its summary replaces
// every summary dated within the night. Other nights keep the summaries they have.
std::vector<StatRecord> nightSummaries(const std::vector<StatRecord>& uploaded,
                                       const std::vector<StatRecord>& seeded,
                                       std::vector<StatRecord> summaries) {
  auto key = [](const StatRecord& r) { return r.type + "|" + r.date + "|" + r.data; };
  std::set<std::string> fromUpload;
  for (const auto& r : uploaded) fromUpload.insert(key(r));
  std::vector<StatRecord> all = uploaded;
  all.insert(all.end(), seeded.begin(), seeded.end());
  std::vector<StatRecord> made;
  for (const auto& night : SleepNight::nights(std::move(all))) {
    const auto f = SleepNight::figures(night);
    if (f.total() <= 0) continue;
    auto within = [&f](const StatRecord& s) { return s.date >= f.start && s.date <= f.stop; };
    const bool touched = std::any_of(night.begin(), night.end(),
                                     [&](const StatRecord& r) { return fromUpload.count(key(r)); });
    if (!touched) continue;
    summaries.erase(std::remove_if(summaries.begin(), summaries.end(), within), summaries.end());
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:00", static_cast<long long>(f.total() / 60),
                  static_cast<long long>(f.total() % 60));
    made.push_back({f.lastPeriod, "Sleep", text});
  }
  summaries.insert(summaries.end(), made.begin(), made.end());
  return summaries;
}

}  // namespace

void HomeRecords::install(FakeAppServer& server) {
  server.route(kPath, &HomeRecords::handle);
  server.setState(kSeededKey, base::Value::array());
}

std::vector<base::Value> HomeRecords::generate(int days, base::TimePoint now, uint32_t seed) {
  std::vector<base::Value> out;
  if (days <= 0) return out;
  std::mt19937 rng;
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  DayWriter w(now, out);
  static const char* const kMoods[] = {"Calm", "Excitement", "Calm", "Depression"};
  static const char* const kFatigue[] = {"Normal", "Tired", "Normal", "Very tired"};

  for (int back = days - 1; back >= 0; --back) {
    base::TimePoint day = midnightBefore(now, back);
    // Each calendar day has its own draw, so runs of any length agree on the days they share.
    const text::CivilTime c = text::toCivil(day);
    rng.seed(seed * 7919u + static_cast<uint32_t>(c.year * 10000 + c.month * 100 + c.day));
    // The night that ends this morning: detail periods from bedtime to waking, then the
    // night's summary at waking. Bedtime lies on the evening before.
    int bed = -60 + pick(0, 40);   // minutes from this midnight
    int wake = 390 + pick(0, 60);  // 06:30 to 07:30
    int at = bed;
    bool deep = false;
    while (at < wake) {
      // Deep sleep is the shorter part of a night (about a quarter), as a person sleeps.
      int len = std::min(deep ? pick(15, 40) : pick(40, 90), wake - at);
      // As the wearable gives them: minutes in decimal; a turn-over carries no value.
      w.at(day, at, 0, deep ? "SLEEP DEEP" : "SLEEP LIGHT", std::to_string(len));
      if (pick(0, 2) == 0) w.at(day, at + len / 2, 0, "TURN OVER", "");
      at += len;
      deep = !deep;
    }
    w.at(day, wake, 0, "Sleep", hhmm(wake - bed) + ":00");

    // Each reading draws its minute, its second and then its value, in that order: the draws
    // are named locals, never arguments of one call (whose order the compiler chooses), so
    // every build gives the same days from the same seed.
    auto reading = [&](int from, int spread, const std::string& type, auto&& value) {
      const int minute = from + pick(0, spread);
      const int second = pick(0, 59);
      const std::string data = value();
      w.at(day, minute, second, type, data);
    };
    auto number = [&pick](int lo, int hi) {
      return [&pick, lo, hi] { return std::to_string(pick(lo, hi)); };
    };
    // A resting adult's pressures: systolic 34 to 50 mmHg above a diastolic of 70 to 86, a
    // little higher in the evening.
    reading(8 * 60, 40, "Blood Pressure", [&] { return pressures(pick, 70, 86, 34, 50); });
    reading(8 * 60 + 45, 10, "Heart Rate", number(58, 74));
    reading(9 * 60, 50, "Breath Rate", number(12, 17));
    reading(10 * 60, 50, "Mood", [&] { return std::string(kMoods[pick(0, 3)]); });
    reading(11 * 60, 50, "ECG",
            [&] { return std::string(pick(0, 5) == 0 ? "Abnormal" : "Normal"); });
    reading(12 * 60 + 30, 20, "Heart Rate", number(66, 88));
    reading(15 * 60, 50, "Fatigue", [&] { return std::string(kFatigue[pick(0, 3)]); });
    reading(17 * 60, 50, "Breath Rate", number(13, 19));
    reading(19 * 60, 50, "Blood Pressure", [&] { return pressures(pick, 72, 88, 36, 52); });
    reading(21 * 60, 30, "Heart Rate", number(60, 78));
    // Steps: the day's count so far, every two hours from 08:00.
    int steps = 0;
    for (int hour = 8; hour <= 22; hour += 2) {
      steps += pick(300, 1800);
      w.at(day, hour * 60, 0, "Steps", std::to_string(steps));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const base::Value& a, const base::Value& b) {
    return field(a, "measuredate") < field(b, "measuredate");
  });
  return out;
}

void HomeRecords::add(FakeAppServer& server, const std::string& userId,
                      const std::vector<base::Value>& records) {
  base::Value stored = server.state(kSeededKey);
  if (!stored.is_array()) stored = base::Value::array();
  for (auto r : records) {
    r["userID"] = userId;
    stored.push_back(std::move(r));
  }
  server.setState(kSeededKey, std::move(stored));
}

namespace {

bool isSleepKind(const std::string& type) {
  return type == "Sleep" || SleepNight::isDetail(type);
}

// Minutes of a "HH:MM:SS" or "H:MM" text; 0 when unreadable.
int minutesOf(const std::string& text) {
  int h = 0, m = 0;
  return std::sscanf(text.c_str(), "%d:%d", &h, &m) == 2 ? h * 60 + m : 0;
}

// The date text `minutes` before a "yyyy-MM-dd HH:mm:ss" text (the text itself when unreadable).
std::string before(const std::string& date, int minutes) {
  auto t = text::parseDate(kDateTime, date);
  return t ? text::formatDate(kDateTime, *t - base::seconds(minutes * 60.0)) : date;
}

}  // namespace

size_t HomeRecords::seed(FakeAppServer& server, const std::string& userId, int days,
                         base::TimePoint now) {
  // One wearable counts one night and one day's steps: what the user already has (uploaded by
  // the app or seeded before) is kept, and generated records that would give a second night
  // or a second step count of a day, or repeat a stored record, are left out.
  const auto stored = records(server, userId);
  std::set<std::string> have, stepDays;
  std::vector<std::string> sleepDates;
  for (const auto& r : stored) {
    const std::string type = field(r, "measuretype"), date = field(r, "measuredate");
    have.insert(type + "|" + date + "|" + field(r, "measureData"));
    if (type == "Steps") stepDays.insert(date.substr(0, 10));
    if (isSleepKind(type)) sleepDates.push_back(date);
  }
  // Each user has days of their own: the draw is seeded with the user's number (1 for user 1),
  // or a sum of the characters of an id that is no number.
  char* end = nullptr;
  uint32_t draw = static_cast<uint32_t>(std::strtoul(userId.c_str(), &end, 10));
  if (userId.empty() || *end != '\0')
    for (unsigned char ch : userId) draw = draw * 31 + ch;
  auto generated = generate(days, now, draw);
  // The span of each generated night, from its summary: [wake - length - 1 h, wake + 1 h].
  std::vector<std::pair<std::string, std::string>> dropped;
  for (const auto& r : generated) {
    if (field(r, "measuretype") != "Sleep") continue;
    const std::string wake = field(r, "measuredate");
    const std::string from = before(wake, minutesOf(field(r, "measureData")) + 60),
                      to = before(wake, -60);
    for (const auto& d : sleepDates)
      if (d >= from && d <= to) {
        dropped.emplace_back(from, to);
        break;
      }
  }
  std::vector<base::Value> kept;
  for (auto& r : generated) {
    const std::string type = field(r, "measuretype"), date = field(r, "measuredate");
    if (have.count(type + "|" + date + "|" + field(r, "measureData"))) continue;
    if (type == "Steps" && stepDays.count(date.substr(0, 10))) continue;
    if (isSleepKind(type) && std::any_of(dropped.begin(), dropped.end(), [&](const auto& span) {
          return date >= span.first && date <= span.second;
        }))
      continue;
    kept.push_back(std::move(r));
  }
  add(server, userId, kept);
  return kept.size();
}

std::vector<base::Value> HomeRecords::records(const FakeAppServer& server,
                                              const std::string& userId) {
  std::vector<StatRecord> sorted;
  forEachRecord(server, userId,
                [&](const std::string& type, const std::string& date, const std::string& data) {
                  sorted.push_back({date, type, data});
                });
  // Sorted by their dates in place, before the records are made: no date is copied to compare.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const StatRecord& a, const StatRecord& b) { return a.date < b.date; });
  std::vector<base::Value> out;
  out.reserve(sorted.size());
  for (const auto& r : sorted) out.push_back(record(r.type, r.date, r.data));
  return out;
}

void HomeRecords::forEachRecord(
    const FakeAppServer& server, const std::string& userId,
    const std::function<void(const std::string&, const std::string&, const std::string&)>& visit) {
  // Every record but the nights' summaries goes at once; the summaries once the nights are
  // known.
  std::vector<StatRecord> uploaded, seeded, summaries;
  auto take = [&](std::string type, std::string date, std::string data, bool upload) {
    if (type == "Sleep") {
      summaries.push_back({std::move(date), std::move(type), std::move(data)});
      return;
    }
    visit(type, date, data);
    if (SleepNight::isDetail(type))
      (upload ? uploaded : seeded).push_back({std::move(date), std::move(type), std::move(data)});
  };
  for (const auto& r : MeasurementUploads::records(server)) {
    if (field(r, "userID") != userId) continue;
    base::Value rec = fromUpload(r);
    if (rec.is_null()) continue;
    take(field(rec, "measuretype"), field(rec, "measuredate"), field(rec, "measureData"), true);
  }
  server.readState(kSeededKey, [&](const base::Value& stored) {
    if (!stored.is_array()) return;
    for (const auto& r : stored) {
      if (!r.is_object() || field(r, "userID") != userId) continue;
      take(field(r, "measuretype"), field(r, "measuredate"), field(r, "measureData"), false);
    }
  });
  for (const auto& s : nightSummaries(uploaded, seeded, std::move(summaries)))
    visit(s.type, s.date, s.data);
}

net::ServerResponse HomeRecords::handle(const net::ServerRequest& request, FakeAppServer& server) {
  std::string user = request.field("userID");
  if (user.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", "no userID"}});
  auto all = records(server, user);
  base::Value info = base::Value::array(), dates = base::Value::array();
  if (!all.empty()) {
    // The newest day with records and the two calendar days before it.
    std::string newest = field(all.back(), "measuredate").substr(0, 10);
    auto newestDay = text::parseDate("yyyy-MM-dd", newest);
    std::string first = newest;
    if (newestDay) {
      text::CivilTime c = text::toCivil(*newestDay);
      c.hour = 12;
      auto noon = text::fromCivil(c);
      if (noon) first = text::formatDate("yyyy-MM-dd", *noon - base::seconds(2 * 86400.0));
    }
    // A night belongs to the day it ends on: the records of a night that ends in the window
    // come with its first day, also those from the evening before it.
    auto key = [](const std::string& type, const std::string& date, const std::string& data) {
      return type + "|" + date + "|" + data;
    };
    std::vector<StatRecord> details;
    for (const auto& r : all)
      if (SleepNight::isDetail(field(r, "measuretype")))
        details.push_back(
            {field(r, "measuredate"), field(r, "measuretype"), field(r, "measureData")});
    std::set<std::string> evening;
    for (const auto& night : SleepNight::nights(std::move(details))) {
      if (night.back().date.substr(0, 10) < first) continue;
      for (const auto& d : night)
        if (d.date.substr(0, 10) < first) evening.insert(key(d.type, d.date, d.data));
    }
    std::map<std::string, base::Value> byDay;
    for (const auto& r : all) {
      std::string day = field(r, "measuredate").substr(0, 10);
      if (day < first && evening.count(key(field(r, "measuretype"), field(r, "measuredate"),
                                           field(r, "measureData"))))
        day = first;
      if (day < first || day > newest) continue;
      auto& list = byDay[day];
      if (list.is_null()) list = base::Value::array();
      list.push_back(r);
    }
    for (auto& [day, list] : byDay) {
      dates.push_back(day);
      info.push_back(std::move(list));
    }
  }
  return FakeAppServer::json({{"statusCode", 1}, {"info", info}, {"date", dates}});
}

}  // namespace sim
