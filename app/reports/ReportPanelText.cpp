/*
 * Turns server replies into the texts, levels and figures that the report pages put on screen,
 * keeping no state beyond a constant table of plausibility rules. plausibleReply screens a reply
 * first, so that what is later read through member and shown has already lost the figures outside
 * the measurable range. The line builders rest on forgiving parsers: text without a number reads
 * as 0, and a value that is neither text nor number shows as an empty string. Missing or
 * unreadable input therefore ends in a "--" line, a default or an empty optional instead of an
 * error.
 */
#include "app/reports/ReportPanelText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "app/core/EachModel.h"
#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"
#include "app/core/StepDistance.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"

namespace {

// The pattern must consume exactly one double. snprintf cuts a longer result to the buffer, and
// the patterns used here stay far below it.
std::string format(const char* pattern, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

}  // namespace

namespace {

// The figures of a statistics reply that are readings, by kind of record.
struct ReportFigures {
  // Compared with the request path as a whole. A path belongs in one entry, because plausibleReply
  // stops at the first that matches.
  std::vector<const char*> paths;
  const char* kind;
  std::vector<const char*> topKeys;  // members of the reply
  std::vector<const char*> rowKeys;  // members of each row of "info"
};

// Keys are case-sensitive, and one reply can mix spellings: blood pressure has "measuredata" at
// the top but "measureData" in its rows. Sleep and HRV endpoints have no entry, so their replies
// pass unchanged.
const std::vector<ReportFigures>& reportFigures() {
  static const std::vector<ReportFigures> kFigures = {
      {{"myreportHr.do", "getWeekHrMyreport.do", "getMouthHrMyreport.do", "getMyreportEcg.do",
        "getMyreportEcgWeek.do", "getMyreportEcgmonth.do"},
       EachModel::kHeartRate,
       {"avgHr", "maxHr", "minHr"},
       {"avgHr", "maxHr", "minHr"}},
      {{"myrepotBp.do", "findBpWeekMyreport.do", "findBpMonthMyreport.do"},
       EachModel::kBloodPressure,
       {"measuredata"},
       {"measureData"}},
      {{"getBreathMyreport.do", "getWeekBreath.do", "getMonthBreath.do"},
       EachModel::kBreathRate,
       {"breath"},
       {"avgBr"}},
      {{"getDayStepMyreport.do", "getWeekStepMyreport.do", "getmonthStepMyreport.do"},
       EachModel::kSteps,
       {"stepsInTotal"},
       {"measureData"}},
      // The history lists: one reading per row.
      {{"getHrList.do"}, EachModel::kHeartRate, {}, {"measureData"}},
      {{"getBpList.do"}, EachModel::kBloodPressure, {}, {"measureData"}},
      {{"getBreathList.do"}, EachModel::kBreathRate, {}, {"measureData"}},
      {{"getStepsList.do"}, EachModel::kSteps, {}, {"measureData"}},
  };
  return kFigures;
}

// True means keep. A missing member, or one that is neither text nor number, passes because it
// holds no reading to judge. NaN and infinity are refused here, since verbatim would turn them
// into empty text before the range test.
bool plausibleMember(const base::Value& object, const char* key, const char* kind) {
  auto it = object.find(key);
  if (it == object.end() || !(it->is_string() || it->is_number())) return true;
  if (it->is_number_float() && !std::isfinite(it->get<double>())) return false;
  return MeasurementRanges::plausibleText(kind, ReportPanelText::verbatim(*it));
}

}  // namespace

// Works on its own copy of the reply and hands that back, so the caller's value changes only if it
// was moved in.
base::Value ReportPanelText::plausibleReply(const std::string& path, base::Value reply) {
  if (!reply.is_object()) return reply;
  for (const auto& f : reportFigures()) {
    bool mine = false;
    for (const char* p : f.paths) mine = mine || path == p;
    if (!mine) continue;
    for (const char* key : f.topKeys) {
      if (plausibleMember(reply, key, f.kind)) continue;
      base::log("report ", path, ": \"", key, "\" outside what the wearable can measure; ",
                "not shown");
      reply.erase(key);
    }
    // Looked up after the erasures above, so that they cannot affect this iterator.
    auto info = reply.find("info");
    if (info == reply.end() || !info->is_array()) break;
    base::Value kept = base::Value::array();
    size_t skipped = 0;
    for (auto& row : *info) {
      // One implausible figure drops the whole row: a row with a good avgHr but an impossible
      // maxHr goes. A row that is no object has nothing to test and stays.
      bool ok = true;
      if (row.is_object())
        for (const char* key : f.rowKeys) ok = ok && plausibleMember(row, key, f.kind);
      if (ok) {
        // The move leaves a hollow row behind in the old list, which is why that list must be
        // replaced by the kept one afterwards.
        kept.push_back(std::move(row));
      } else {
        ++skipped;
      }
    }
    if (skipped) {
      base::log("report ", path, ": ", skipped, " row(s) outside what the wearable can measure ",
                "left out");
    }
    *info = std::move(kept);
    break;
  }
  return reply;
}

std::string ReportPanelText::verbatim(const base::Value& value) {
  if (value.is_string()) return value.get<std::string>();
  // Every unsigned number is also an integer to the JSON library: read it unsigned first, so
  // that a number above the signed range is not wrapped.
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number_float()) {
    // Fifteen significant digits give a decimal back as it was written: 0.1 prints as "0.1", where
    // seventeen would print 0.10000000000000001.
    const double d = value.get<double>();
    return std::isfinite(d) ? format("%.15g", d) : std::string();
  }
  return {};
}

// Returns a copy, so the result stays valid after the reply is gone, at the cost of copying a long
// list.
base::Value ReportPanelText::member(const base::Value& reply, const char* key) {
  if (!reply.is_object()) return nullptr;
  auto it = reply.find(key);
  return it == reply.end() ? base::Value() : *it;
}

std::string ReportPanelText::shown(const base::Value& reply, const char* key) {
  return verbatim(member(reply, key));
}

std::string ReportPanelText::requestText(const base::Value& row, const char* key) {
  const base::Value v = member(row, key);
  // Decimals are taken out first because they keep their JSON form here, unlike in verbatim. The
  // integer test below covers unsigned numbers too.
  if (v.is_number_float()) return base::toJsonText(v);
  return v.is_string() || v.is_number_integer() ? verbatim(v) : std::string();
}

bool ReportPanelText::statusOne(const base::Value& reply) {
  // The object test must come first, so that the status is looked up in objects only.
  return reply.is_object() && base::statusIsOne(reply);
}

bool ReportPanelText::hasRows(const base::Value& reply) {
  const base::Value info = member(reply, "info");
  return info.is_array() && !info.empty();
}

std::string ReportPanelText::nowText() {
  // Takes the time from the main run loop, the same clock drawPeriod uses to find the current
  // month's length.
  return QDBaseView::changeCustomDate(base::RunLoop::main().now());
}

// Reads the leading number and ignores what follows: "12.5x" gives 12.5. A text too large for a
// float becomes infinite and so also yields 0.
double ReportPanelText::floatOf(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const float v = std::strtof(s, &end);
  if (end == s || !std::isfinite(v)) return 0;
  return static_cast<double>(v);
}

// Reading stops at the first character that is no digit, so "7.9" gives 7 and "05:30" gives 5.
int64_t ReportPanelText::intOf(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s) return 0;
  return v;  // out of range saturates at the 64-bit limits
}

// The parts are neither trimmed nor checked: "/85" yields an empty first part and "85", while
// "1/2/3" yields nothing.
std::optional<std::pair<std::string, std::string>> ReportPanelText::readingParts(
    const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
    return std::nullopt;
  return std::make_pair(text.substr(0, slash), text.substr(slash + 1));
}

// Each bar stands at its number on the 0 to 100 axis of the mood and fatigue chart.
ReportPanelText::Level ReportPanelText::fatigueLevel(const std::string& w) {
  // The word must match exactly, capitals included. An unknown or empty word returns the default
  // Level with "--" and a bar at 0.
  if (w == "Normal") return {0.25f, "Fatigue_normal", "25", "qingxin"};
  if (w == "Tired") return {0.5f, "Fatigue_tired", "50", "tired"};
  if (w == "Very tired") return {0.75f, "Fatigue_verytired", "75", "verytired"};
  return {};
}

ReportPanelText::Level ReportPanelText::moodLevel(const std::string& word) {
  // Mood words pass through plainMeasureData before the comparison, which fatigue words do not.
  // "Depression" and "Low" share one level.
  const std::string w = EachModel::plainMeasureData(word);
  if (w == "Calm") return {0.5f, "Mood_Calm", "50", "clam"};
  if (w == "Depression" || w == "Low") return {0.25f, "groud_depression", "25", "Depression"};
  if (w == "Excitement") return {0.75f, "Mood_Excitement", "75", "happy"};
  return {};
}

ReportPanelText::StepLines ReportPanelText::stepLines(const std::string& stepsText) {
  StepLines out;
  if (stepsText == "--") return out;  // no total, no figures
  // The total is shown as it came, and the float feeds just the distance and calories. Rounding
  // above 16,777,216 steps thus does not alter the shown count.
  out.steps = stepsText;
  // A total that is no finite number counts as 0 steps.
  const float S = static_cast<float>(floatOf(stepsText));
  const StepDistance d = StepDistance::of(static_cast<double>(S));
  out.distance1 = d.metric;
  out.unit1 = d.metricUnit;
  out.distance2 = d.imperial;
  out.unit2 = d.imperialUnit;
  // The figure is in kcal whatever its size.
  out.calories = d.calories;
  out.calorieUnit = "kcal_str";
  return out;
}

ReportPanelText::SleepLines ReportPanelText::sleepNoData(const std::string& hour,
                                                         const std::string& minute,
                                                         const std::string& times) {
  // With "h" and "min" as the unit words this reads "-- h -- min", the same layout hoursAndMinutes
  // produces.
  const std::string none = "-- " + hour + " -- " + minute;
  return {none, none, none, "-- " + times};
}

std::optional<std::string> ReportPanelText::hoursAndMinutes(const std::string& text,
                                                            const std::string& hour,
                                                            const std::string& minute) {
  // Splits at the first colon, and intOf stops at a second one, so "7:05:30" reads as 7 hours and
  // 5 minutes.
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  char buf[96];
  // A precision of 2 on an integer pads with zeros, so 7 becomes "07" while 120 stays "120".
  std::snprintf(buf, sizeof buf, "%.2lld", static_cast<long long>(intOf(text.substr(0, colon))));
  std::string out = buf;
  out += " " + hour + " ";
  std::snprintf(buf, sizeof buf, "%.2lld", static_cast<long long>(intOf(text.substr(colon + 1))));
  out += buf;
  return out + " " + minute;
}

std::string ReportPanelText::wakeupsLine(int64_t count, const std::string& times) {
  // One wake-up takes its own singular word; 0 and the other counts take the word passed in.
  return std::to_string(count) + " " +
         (count == 1 ? text::localizedCount("sleep_times", 1) : times);
}

ReportPanelText::SleepLines ReportPanelText::sleepLines(const base::Value& summary,
                                                        const std::string& hour,
                                                        const std::string& minute,
                                                        const std::string& times) {
  const SleepLines none = sleepNoData(hour, minute, times);
  const std::string duration = shown(summary, "measureData");
  const auto colon = duration.find(':');
  // A duration that is not "h:m" cannot be read, and 0:0 is no sleep: both show no data.
  if (colon == std::string::npos) return none;
  // Parts without a number also parse as 0, so "a:b" is treated like "0:0".
  if (intOf(duration.substr(0, colon)) == 0 && intOf(duration.substr(colon + 1)) == 0) return none;
  SleepLines out;
  // Dereferencing is sound here: hoursAndMinutes returns nothing just for text without a colon,
  // and that case has already left.
  out.duration = *hoursAndMinutes(duration, hour, minute);
  // Deep and light sleep fall back one by one, so a missing deep time does not hide a readable
  // light time. A missing wake-up count reads as 0.
  out.deep = hoursAndMinutes(shown(summary, "deepSleepTime"), hour, minute).value_or(none.deep);
  out.light = hoursAndMinutes(shown(summary, "lightSleepTime"), hour, minute).value_or(none.light);
  out.wakeups = wakeupsLine(intOf(shown(summary, "wakeupTimes")), times);
  return out;
}

ReportPanelText::EcgSummary ReportPanelText::ecgSummary(const base::Value& reply) {
  EcgSummary out;
  if (!reply.is_object()) return out;
  // A missing figure, or one integerOf cannot read, counts as 0, which the tests below take as no
  // figure.
  auto whole = [](const base::Value& v, const char* key) -> int64_t {
    auto it = v.find(key);
    return it == v.end() ? 0 : base::integerOf(*it).value_or(0);
  };
  base::Value rows;
  auto info = reply.find("info");
  if (info != reply.end() && info->is_array()) {
    // The day report nests its rows one level deeper, in the first element of "info"; for other
    // replies "info" is the row list itself.
    if (shown(reply, "interface") == "getMyreportEcg") {
      if (!info->empty()) rows = info->front();
    } else {
      rows = *info;
    }
  }
  if (rows.is_array()) {
    for (const auto& row : rows) {
      if (!row.is_object() || row.empty()) continue;
      const std::string verdict = shown(row, "measureData");
      const auto count = static_cast<float>(whole(row, "count"));
      // The verdict words by their length, as the server writes them.
      if (verdict.size() == 8) {
        out.abnormal += count;
        out.abnormalText = format("%.0f", static_cast<double>(out.abnormal));
      } else if (verdict.size() == 6) {
        out.normal += count;
        out.normalText = format("%.0f", static_cast<double>(out.normal));
      }
    }
  }
  // With 30 normal and 10 abnormal the share is 10 / 40 = 0.25. All normal gives a tiny share
  // instead of 0, and with neither the default of 0.5 stays.
  if (out.normal == 0 && out.abnormal != 0)
    out.share = 1.0f;
  else if (out.normal != 0 && out.abnormal == 0)
    out.share = 0.00001f;
  else if (out.normal != 0 && out.abnormal != 0)
    out.share = out.abnormal / (out.normal + out.abnormal);
  const int64_t avg = whole(reply, "avgHr"), max = whole(reply, "maxHr"),
                min = whole(reply, "minHr");
  // The verdict comes from the heart-rate figures of a period with recordings; a period
  // without a recording, or a reply without figures, has none.
  const bool measured = avg > 0 || max > 0 || min > 0;
  // Leaves the totals and the share in place and withholds just the verdict.
  if (!base::statusIsOne(reply) || !measured || !out.recorded()) return out;
  // The spread of the heart rate, taken without overflow for figures at the ends of the range.
  const bool wideSpread = max > min && static_cast<uint64_t>(max) - static_cast<uint64_t>(min) > 69;
  // The spread outranks the average. With an average of 80, a range of 60 to 130 spreads 70 and is
  // arrhythmia, while 60 to 129 spreads 69 and is sinus. Averages of exactly 60 and 100 still
  // count as sinus.
  if (wideSpread)
    out.verdict = kArrhythmia;
  else if (avg >= 60 && avg <= 100)
    out.verdict = kSinus;
  else if (avg > 100)
    out.verdict = kTachycardia;
  else
    out.verdict = kBradycardia;
  return out;
}
