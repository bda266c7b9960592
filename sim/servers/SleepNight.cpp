/*
 * Works out a night's deep and light minutes, turns, start and stop from its detail records. For
 * one sleep summary, ofSummary lets detailsOf gather the details around it and figures add them
 * up, and estimates from the summary's duration when there are none. nights instead splits a loose
 * set of details into separate nights. The two ways of grouping share one limit on the gap between
 * neighbouring records.
 */
#include "sim/servers/SleepNight.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/text/DateFormat.h"

namespace sim {

namespace {

constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";
// Ten hours in seconds: the widest gap that still joins two records into one night.
constexpr int64_t kNightGap = 36000;

std::optional<int64_t> secondsOf(const std::string& date) {
  auto t = text::parseDate(kDateTime, date);
  if (!t) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(t->time_since_epoch()).count();
}

std::string dateOf(int64_t seconds) {
  return text::formatDate(kDateTime, base::fromSeconds(static_cast<double>(seconds)));
}

// `record` points into the vector given to timed, which must outlive the result.
struct Timed {
  int64_t start = 0, end = 0;
  const StatRecord* record = nullptr;
};

// The readable records, oldest first (records of one time keep their order).
std::vector<Timed> timed(const std::vector<StatRecord>& details) {
  std::vector<Timed> out;
  for (const auto& r : details) {
    auto t = secondsOf(r.date);
    if (!t || !SleepNight::isDetail(r.type)) continue;
    const int64_t minutes = r.type == "TURN OVER" ? 0 : SleepNight::detailMinutes(r.data);
    out.push_back({*t, *t + minutes * 60, &r});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Timed& a, const Timed& b) { return a.start < b.start; });
  return out;
}

}  // namespace

bool SleepNight::isDetail(const std::string& type) {
  return type == "SLEEP LIGHT" || type == "SLEEP DEEP" || type == "TURN OVER";
}

// "1:20" gives 80 and "45" gives 45. Unreadable text counts as 0 and negative results are raised
// to 0. A third part is ignored, because atoll stops at the next colon.
int64_t SleepNight::detailMinutes(const std::string& text) {
  const auto colon = text.find(':');
  const int64_t first = std::atoll(text.substr(0, colon).c_str());
  if (colon == std::string::npos) return std::max<int64_t>(0, first);
  return std::max<int64_t>(0, first * 60 + std::atoll(text.substr(colon + 1).c_str()));
}

SleepNight::Figures SleepNight::figures(const std::vector<StatRecord>& details) {
  Figures out;
  const auto records = timed(details);
  if (records.empty()) return out;
  int64_t covered = records.front().start, deep = 0, light = 0, stop = covered;
  // A set, so turns recorded for the same second count once. A turn that comes first sets the
  // night's start, but turns never move its stop.
  std::set<int64_t> turns;
  for (const auto& r : records) {
    if (r.record->type == "TURN OVER") {
      turns.insert(r.start);
      continue;
    }
    // Only the part of the period no earlier record covers counts.
    const int64_t from = std::max(r.start, covered);
    // Light sleep from 23:00 to 00:00 and deep sleep from 23:40 to 00:30 count as 60 light and 30
    // deep minutes.
    if (r.end > from) (r.record->type == "SLEEP DEEP" ? deep : light) += r.end - from;
    covered = std::max(covered, r.end);
    stop = std::max(stop, r.end);
    out.lastPeriod = r.record->date;
  }
  out.deep = deep / 60;
  out.light = light / 60;
  out.turns = static_cast<int64_t>(turns.size());
  out.start = dateOf(records.front().start);
  out.stop = dateOf(stop);
  return out;
}

std::vector<StatRecord> SleepNight::detailsOf(const std::vector<StatRecord>& records,
                                              const std::string& summaryDate) {
  std::vector<StatRecord> out;
  auto anchor = secondsOf(summaryDate);
  if (!anchor) return out;
  // The records are oldest first and their texts sort as their times: the walk starts at the
  // newest record within reach of the summary and ends at the first one out of reach, so a
  // night costs its own records, not the whole store's.
  const std::string latest = dateOf(*anchor + kNightGap);
  auto from =
      std::upper_bound(records.begin(), records.end(), latest,
                       [](const std::string& date, const StatRecord& r) { return date < r.date; });
  for (auto it = std::make_reverse_iterator(from); it != records.rend(); ++it) {
    if (!isDetail(it->type)) continue;
    const auto t = secondsOf(it->date);
    if (!t) continue;
    if (*t < *anchor - kNightGap) break;
    if (*t > *anchor + kNightGap) continue;
    out.push_back(*it);
    // The reach is measured from the last record taken, so a long night stays whole. With a
    // summary at 07:00 and a detail at 02:00, one at 20:00 the evening before still belongs: it is
    // six hours from its neighbour, though eleven from the summary.
    anchor = t;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

SleepNight::Figures SleepNight::ofSummary(const std::vector<StatRecord>& records,
                                          const StatRecord& summary) {
  const auto details = detailsOf(records, summary.date);
  if (!details.empty()) return figures(details);
  Figures f;
  double minutes = 0, unused = 0;
  std::string word;
  // The result can be ignored because a failed read leaves `minutes` at 0; the night then has no
  // length and starts when it stops.
  ReportStatistics::readValue(summary.data, ValueForm::Duration, minutes, unused, word);
  const auto length = static_cast<int64_t>(minutes);
  f.deep = length / 4;
  // Light sleep takes the remainder, so the two add up to the length: 465 minutes give 116 deep
  // and 349 light.
  f.light = length - f.deep;
  if (auto end = secondsOf(summary.date)) {
    f.start = dateOf(*end - length * 60);
    f.stop = summary.date;
  }
  return f;
}

std::vector<std::vector<StatRecord>> SleepNight::nights(std::vector<StatRecord> details) {
  std::vector<std::vector<StatRecord>> out;
  const auto records = timed(details);
  std::optional<int64_t> prevEnd;
  for (const auto& r : records) {
    // The gap runs from the end of the previous record to the start of this one. It is negative
    // when they overlap, hence the absolute value.
    if (!prevEnd || std::llabs(r.start - *prevEnd) > kNightGap) out.emplace_back();
    // The record is copied because the pointer refers into `details`, which ends with this call.
    out.back().push_back(*r.record);
    prevEnd = r.end;
  }
  return out;
}

}  // namespace sim
