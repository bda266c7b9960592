/*
 * Picks the records of one night out of a longer list and adds them up as deep minutes, light
 * minutes and turn-overs. Records are placed on a time line in seconds by their dates, and
 * overlapping sleep periods are merged by a sweep from the earliest start. The selection walks
 * backwards, with each accepted record moving the point the next is measured from.
 */
#include "app/core/SleepTotals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "app/core/HomeTimeline.h"
#include "app/core/QDBaseView.h"

namespace {

// Bounds each parsed number to 2^40 either way, so that the multiplication by 60 and the sum in
// minutesOf stay far within 64 bits.
constexpr int64_t kCap = int64_t{1} << 40;

int64_t leading(const std::string& text) {
  return std::clamp<int64_t>(std::strtoll(text.c_str(), nullptr, 10), -kCap, kCap);
}

}  // namespace

// "1:30" gives 1 x 60 + 30 = 90.
int64_t SleepTotals::minutesOf(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return leading(text);
  return leading(text.substr(0, colon)) * 60 + leading(text.substr(colon + 1));
}

SleepTotals SleepTotals::of(const EachModelList& night) {
  struct Period {
    double start, end;
    bool deep;
  };
  std::vector<Period> periods;
  std::set<double> turns;
  for (const auto& r : night) {
    if (!r) continue;
    const double at = QDBaseView::TimeIntervalWithDateString(r->measuredate);
    if (r->measuretype == HomeTimeline::kTurnOver) {
      turns.insert(at);
    } else if (r->measuretype == HomeTimeline::kSleepLight ||
               r->measuretype == HomeTimeline::kSleepDeep) {
      const int64_t minutes = std::max<int64_t>(0, minutesOf(r->measureData));
      periods.push_back(
          {at, at + static_cast<double>(minutes) * 60, r->measuretype == HomeTimeline::kSleepDeep});
    }
  }
  // The sweep below needs ascending starts; of periods with equal starts, the one listed first
  // claims the shared time.
  std::stable_sort(periods.begin(), periods.end(),
                   [](const Period& a, const Period& b) { return a.start < b.start; });
  double deepSeconds = 0, lightSeconds = 0;
  // The end of the time counted so far. Light 23:00 to 01:00 and then deep 00:00 to 02:00 give 120
  // light minutes and 60 deep.
  double covered = periods.empty() ? 0 : periods.front().start;
  for (const auto& p : periods) {
    // Only the part no earlier period covers counts.
    const double from = std::max(p.start, covered);
    if (p.end > from) (p.deep ? deepSeconds : lightSeconds) += p.end - from;
    covered = std::max(covered, p.end);
  }
  SleepTotals out;
  out.deep = static_cast<int64_t>(deepSeconds / 60);
  out.light = static_cast<int64_t>(lightSeconds / 60);
  out.wakeups = static_cast<int64_t>(turns.size());
  return out;
}

EachModelList SleepTotals::nightOf(const EachModelList& records, const std::string& anchorDate,
                                   bool edgeInside) {
  EachModelList out;
  double anchor = QDBaseView::TimeIntervalWithDateString(anchorDate);
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const auto& r = *it;
    if (!r) continue;
    const double a = QDBaseView::TimeIntervalWithDateString(r->measuredate) +
                     static_cast<double>(leading(r->measureData));
    const double gap = std::fabs(a - anchor);
    // A record out of range is passed over without ending the walk or moving the anchor.
    if (edgeInside ? gap > 36000 : gap >= 36000) continue;
    out.push_back(r);
    anchor = QDBaseView::TimeIntervalWithDateString(r->measuredate);
  }
  return out;
}
