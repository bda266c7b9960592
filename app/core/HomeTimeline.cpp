#include "app/core/HomeTimeline.h"

namespace {

std::string dayOf(const EachModel& m) {
  return m.measuredate.substr(0, 10);
}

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
    out.days.push_back(thinDay(day));
    out.dates.push_back(dayOf(*out.days.back().front()));
  }
  return out;
}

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
    if (!kept.empty() && sameRecord(*kept.back(), *m)) continue;
    kept.push_back(m);
  }
  list.swap(kept);
}
