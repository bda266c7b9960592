/*
 * Reduces a user's records of one kind and one period to counts, sums, extremes and latest values.
 * The path is storedRecords, then anchorDay, then compute, which gets the first and last day from
 * periodOf, parses each value with readValue and adds it to both the total and its bucket. Dates
 * are compared as text, which works because the fixed "yyyy-MM-dd HH:mm:ss" layout sorts in time
 * order; day numbers serve only to find the edges of a period. Nothing is cached, so the figures
 * follow from the arguments and the server's state.
 */
#include "sim/servers/ReportStatistics.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "sim/servers/FakeAppServer.h"
#include "sim/servers/HomeRecords.h"

namespace sim {

namespace {

[[maybe_unused]] std::string stringField(const base::Value& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A decimal number filling the whole text (surrounding blanks allowed).
bool readNumber(const std::string& text, double& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  // strtod skips leading blanks and leaves `end` at `s` when it finds no number. It also accepts
  // "inf" and "nan", which the finite check refuses.
  if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
  while (*end == ' ') ++end;
  // Anything but blanks after the number refuses the text, so "72 bpm" is not read as 72. `out` is
  // left alone on failure.
  if (*end != '\0') return false;
  out = v;
  return true;
}

void add(Summary& s, const StatRecord& r, double a, double b, const std::string& word) {
  if (!word.empty()) ++s.words[word];
  // The first value sets the extremes. Starting from 0 would hold the minimum of positive values
  // at 0.
  if (s.count == 0) {
    s.min = s.max = a;
    s.min2 = s.max2 = b;
  } else {
    s.min = std::min(s.min, a);
    s.max = std::max(s.max, a);
    s.min2 = std::min(s.min2, b);
    s.max2 = std::max(s.max2, b);
  }
  ++s.count;
  s.sum += a;
  s.sum2 += b;
  // With equal dates the record added later wins. The comparison also lets records arrive in any
  // order.
  if (r.date >= s.lastDate) {
    s.last = a;
    s.last2 = b;
    s.lastDate = r.date;
  }
}

}  // namespace

// Halves round away from zero, so 72.5 gives 73. Infinite and NaN input gives 0 because llround
// has no defined result for it.
int64_t Summary::whole(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::llround(v));
}

// Only the first ten characters are read, so a full timestamp is accepted as well. The day is
// checked against its month: "2023-02-29" is refused. After a failure the outputs may be partly
// written.
bool ReportStatistics::parseDay(const std::string& day, int& y, int& m, int& d) {
  if (day.size() < 10 || day[4] != '-' || day[7] != '-') return false;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (day[i] < '0' || day[i] > '9') return false;
      out = out * 10 + (day[i] - '0');
    }
    return true;
  };
  if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return false;
  return m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

int ReportStatistics::daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// January and February count as the end of the previous year, which puts the leap day last and
// makes the month lengths regular. 1970-01-01 becomes year 1969 with era 4, year of era 369 and
// day of year 306; 584388 + 135080 - 719468 is 0.
int64_t ReportStatistics::dayNumber(int y, int m, int d) {
  // Days from civil (proleptic Gregorian).
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of dayNumber. Day 0 becomes 719468, which is era 4, year of era 369 and day of year
// 306.
std::string ReportStatistics::dayText(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // `mp` counts months from March as 0, so 10 is January; the next line then adds the year that
  // January and February were moved back by.
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  return buf;
}

int ReportStatistics::weekday(int64_t z) {
  // 1970-01-01 was a Thursday (4).
  int64_t w = (z + 4) % 7;
  // The remainder takes the sign of the dividend, so days before 1970 can be negative: day -5
  // gives -1 and then 6, a Saturday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

PeriodRange ReportStatistics::periodOf(const std::string& anchorDay, ReportPeriod period) {
  PeriodRange r;
  int y = 0, m = 0, d = 0;
  // An unreadable day leaves `days` at 0, which compute takes as the sign to return empty figures.
  if (!parseDay(anchorDay, y, m, d)) return r;
  r.anchor = anchorDay.substr(0, 10);
  int64_t z = dayNumber(y, m, d);
  switch (period) {
    case ReportPeriod::Day:
      r.first = r.last = r.anchor;
      r.days = 1;
      break;
    case ReportPeriod::Week: {
      // 2024-02-29 is a Thursday (4), so the week starts on 2024-02-25 and ends on 2024-03-02,
      // across the month's end.
      int64_t sunday = z - weekday(z);
      r.first = dayText(sunday);
      r.last = dayText(sunday + 6);
      r.days = 7;
      break;
    }
    case ReportPeriod::Month:
      r.days = daysInMonth(y, m);
      r.first = dayText(dayNumber(y, m, 1));
      r.last = dayText(dayNumber(y, m, r.days));
      break;
  }
  return r;
}

bool ReportStatistics::readValue(const std::string& data, ValueForm form, double& first,
                                 double& second, std::string& word) {
  // Cleared first because compute reuses the same variables for each record; a word or number left
  // from the last one would be counted again.
  first = second = 0;
  word.clear();
  switch (form) {
    case ValueForm::Number:
      return readNumber(data, first);
    case ValueForm::Pair: {
      size_t slash = data.find('/');
      if (slash == std::string::npos) return false;
      return readNumber(data.substr(0, slash), first) && readNumber(data.substr(slash + 1), second);
    }
    case ValueForm::Word:
      if (data.empty()) return false;
      word = data;
      return true;
    case ValueForm::Duration: {
      int h = 0, mi = 0, s = 0;
      char tail = 0;
      // The final %c matches only when something follows the seconds, so "7:45:30x" gives 4 and is
      // refused. "7:45" gives 2 with the seconds left at 0, and "7:45:30" gives 465.5 minutes.
      int n = std::sscanf(data.c_str(), "%d:%d:%d%c", &h, &mi, &s, &tail);
      if (n < 2 || n > 3 || h < 0 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
      first = h * 60.0 + mi + s / 60.0;
      return true;
    }
  }
  return false;
}

std::vector<StatRecord> ReportStatistics::storedRecords(const FakeAppServer& server,
                                                        const std::string& userId) {
  std::vector<StatRecord> out;
  HomeRecords::forEachRecord(
      server, userId,
      [&](const std::string& type, const std::string& date, const std::string& data) {
        out.push_back({date, type, data});
      });
  auto byDate = [](const StatRecord& a, const StatRecord& b) { return a.date < b.date; };
  // Records already in order skip the sort. The stable sort keeps the stored order of equal dates,
  // which decides which of them counts as the newest.
  if (!std::is_sorted(out.begin(), out.end(), byDate))
    std::stable_sort(out.begin(), out.end(), byDate);
  return out;
}

std::string ReportStatistics::anchorDay(const FakeAppServer& server,
                                        const std::vector<StatRecord>& records) {
  base::Value fixed = server.state(kTodayKey);
  // A fixed day is returned unchecked; if it cannot be read, compute returns empty figures.
  if (fixed.is_string()) return fixed.get<std::string>();
  std::string newest;
  for (const auto& r : records)
    if (r.date > newest) newest = r.date;
  return newest.substr(0, std::min<size_t>(10, newest.size()));
}

ReportStats ReportStatistics::compute(const std::vector<StatRecord>& records,
                                      const std::vector<std::string>& types, ValueForm form,
                                      ReportPeriod period, const std::string& anchorDay) {
  ReportStats out;
  out.range = periodOf(anchorDay, period);
  if (out.range.days == 0) return out;
  const std::string& first = out.range.first;
  const std::string& last = out.range.last;
  // The bucket key's length: the hour of a day, else the day.
  const size_t keyLength = period == ReportPeriod::Day ? 13 : 10;
  double a = 0, b = 0;
  std::string word;
  for (const auto& r : records) {
    // A shorter text lacks a full time and could not give an hour key.
    if (r.date.size() < 19) continue;
    // Only the day part is compared, so both the first and the last day are included in full.
    if (r.date.compare(0, 10, first) < 0 || r.date.compare(0, 10, last) > 0) continue;
    if (std::find(types.begin(), types.end(), r.type) == types.end()) continue;
    if (!readValue(r.data, form, a, b, word)) continue;
    out.records.push_back(r);
    add(out.total, r, a, b, word);
    // A record at 06:42 on 2024-03-01 goes to "2024-03-01 06:00:00" in a day report and to
    // "2024-03-01" in a week or month.
    std::string key = r.date.substr(0, keyLength);
    if (period == ReportPeriod::Day) key += ":00:00";
    auto it = std::find_if(out.series.begin(), out.series.end(),
                           [&](const SeriesPoint& p) { return p.key == key; });
    if (it == out.series.end()) {
      out.series.push_back({key, {}});
      // push_back can move the buckets, so the iterator is taken afresh.
      it = std::prev(out.series.end());
    }
    add(it->summary, r, a, b, word);
  }
  std::stable_sort(out.records.begin(), out.records.end(),
                   [](const StatRecord& x, const StatRecord& y) { return x.date < y.date; });
  // Buckets are made in the order records arrive, so they are sorted here for callers that pass
  // unsorted records.
  std::sort(out.series.begin(), out.series.end(),
            [](const SeriesPoint& x, const SeriesPoint& y) { return x.key < y.key; });
  return out;
}

ReportStats ReportStatistics::forUser(const FakeAppServer& server, const std::string& userId,
                                      const std::vector<std::string>& types, ValueForm form,
                                      ReportPeriod period) {
  auto records = storedRecords(server, userId);
  return compute(records, types, form, period, anchorDay(server, records));
}

}  // namespace sim
