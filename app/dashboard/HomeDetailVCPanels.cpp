// The steps and sleep panels of the day-detail screen and their figures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SleepTotals.h"
#include "app/core/StepDistance.h"
#include "app/dashboard/GaugeView.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/sos/followingInfoModel.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

namespace {

// Builds the rows of the steps and sleep panels and works out the figures they show. For sleep,
// getSleepData gathers the night's totals as texts, from the user's own records or from a followed
// person's record, and createSleep turns such texts back into hours and minutes to lay them out.
// The steps panel gets its distance and calories from stepsFigures. A figure that is not there
// travels as "--", never as a zero. Both panels refill their list of value labels and finish with
// addShareButton, placed from the bottom of the last label.
const ui::Color kNameGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kSeparatorGrey = ui::Color::rgb(197, 199, 200);
const ui::Color kNumberBlue = ui::Color::rgb(10, 113, 180);

// Pads to at least two digits and never cuts: 7 gives "07", 123 stays "123".
std::string twoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

// Only the exact text "--" counts as no figure. The units are filled in even then, so the panel
// still shows a unit beside the dashes.
HomeDetailVC::StepsFigures HomeDetailVC::stepsFigures(const std::string& s) {
  StepsFigures out;
  const float f = GaugeView::floatValue(s);
  const bool dashes = s == "--";
  const StepDistance d = StepDistance::of(static_cast<double>(f));
  out.metric = dashes ? "--" : d.metric;
  out.metricUnit = d.metricUnit;
  out.imperial = dashes ? "--" : d.imperial;
  out.imperialUnit = d.imperialUnit;
  // The figure is in kcal whatever its size.
  out.calories = dashes ? "--" : d.calories;
  out.caloriesUnit = "kcal_str";
  return out;
}

// Lays out three rows of 50 points from t down. The distance row is split into two lines of 25
// points, metric above imperial, so three rows carry four value labels.
void HomeDetailVC::createSteps(const std::string& steps, double t, int tag,
                               const std::shared_ptr<ui::View>& addview) {
  const double w = ui::Screen::width();
  auto base = QDBaseView::sharedInstance();
  static const char* icons[3] = {"icon_step", "icon_range", "icon_kll"};
  static const char* names[3] = {"Steps_in_total", "Distance_str", "Calories_burned"};
  for (int r = 0; r < 3; ++r) {
    const double y = t + 50 * r;
    base->createImageViewRect({20, y, 50, 50}, ui::Color::clear(), icons[r],
                              ui::ContentMode::ScaleAspectFit, addview);
    base->createLabelRect({80, y, w - 190, 50}, kNameGrey, ui::Color::clear(), ui::Font::system(17),
                          ui::TextAlign::Left, text::localized(names[r]), addview);
    base->createLineView({0, y + 50, w, 0.6}, kSeparatorGrey, addview);
  }
  const StepsFigures fig = stepsFigures(steps);
  // Emptied first, so the list holds just the labels of this call, in the order of the line calls
  // below.
  stepsValueLabels.clear();
  // Colours, texts and fonts are parallel lists of three runs: the value in its own colour, a
  // space, and the localised unit in grey.
  auto line = [&](const ui::Rect& frame, const std::string& value, const std::string& unit,
                  const ui::Color& color) {
    auto l = std::make_shared<ui::Label>();
    const ui::Font f15 = ui::Font::system(15);
    base->createMutableLabel(l, frame, {color, kNameGrey, kNameGrey},
                             {value, " ", text::localized(unit)}, {f15, f15, f15},
                             ui::TextAlign::Center, ui::Color::clear(), addview);
    stepsValueLabels.push_back(l);
    return l;
  };
  line({w - 110, t, 100, 50}, steps, "step_str", ui::Color::rgb(55, 169, 98));
  line({w - 110, t + 50, 100, 25}, fig.metric, fig.metricUnit, ui::Color::rgb(137, 58, 95));
  line({w - 110, t + 75, 100, 25}, fig.imperial, fig.imperialUnit, ui::Color::rgb(137, 58, 95));
  auto calories = line({w - 110, t + 100, 100, 50}, fig.calories, fig.caloriesUnit,
                       ui::Color::rgb(255, 131, 60));
  // The calories frame ends at t + 150, which puts the button at t + 160.
  addShareButton(calories->bottom() + 10, tag, addview);
}

// Hours are not wrapped at a day: 462 gives "07:42" and 1500 gives "25:00".
std::string HomeDetailVC::TimeInterToString(int64_t minutes) {
  return twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
}

// Reads hours and minutes around the first colon and ignores anything from a second colon on, so
// "1:30:45" is 90 like "1:30". Minutes above 59 are accepted: "1:75" is 135.
int64_t HomeDetailVC::sleepTextMinutes(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return GaugeView::intValue(text);
  std::string rest = text.substr(colon + 1);
  rest = rest.substr(0, rest.find(':'));
  // Limiting both parts to 2^40 keeps h * 60 + m far inside 64 bits, whatever number the text
  // holds.
  const int64_t cap = int64_t{1} << 40;
  int64_t h = std::clamp(GaugeView::intValue(text.substr(0, colon)), -cap, cap);
  int64_t m = std::clamp(GaugeView::intValue(rest), -cap, cap);
  return h * 60 + m;
}

// Besides returning the texts, it writes deepSleepTime and deepSleepKnown, so it has to run before
// anything reads those two. The model must be set, as both branches read from it.
std::map<std::string, std::string> HomeDetailVC::getSleepData(bool own) {
  std::optional<int64_t> deep = 0, light = 0, wake = 0, total;
  if (own) {
    auto records = NetworkService::shareServeUtil()->readDataWithfileName("HomeDetailFile");
    const auto night = SleepTotals::nightOf(records, model->measuredate, true);
    for (const auto& r : night)
      base::log("alModel = ", r->measuretype, ", ", r->measureData, ", ", r->measuredate);
    const SleepTotals totals = SleepTotals::of(night);
    deep = totals.deep;
    light = totals.light;
    wake = totals.wakeups;
  } else {
    base::log("sleep totals from the followed person's record");
    // A figure the record lacks is no figure: none is made up, so none is rated.
    auto figure = [](const std::string& text, int64_t (*read)(const std::string&)) {
      return followingInfoModel::hasValue(text) ? std::optional<int64_t>(read(text)) : std::nullopt;
    };
    // Wake-ups are a plain count, while the two sleep parts may be written as "H:MM" or as
    // minutes.
    wake = figure(model->wakeupTimes, GaugeView::intValue);
    deep = figure(model->deepSleepTime, sleepTextMinutes);
    light = figure(model->lightSleepTime, sleepTextMinutes);
    // Without both parts the night's length is the record's own.
    if (!deep || !light) total = figure(model->measureData, sleepTextMinutes);
  }
  // The sum wins whenever both parts are known: 80 deep and 300 light minutes give 380, shown as
  // "06:20". With one part missing, total keeps the record's own length, or stays empty if that is
  // missing too.
  if (deep && light) total = *deep + *light;
  // A missing figure is stored as 0, so deepSleepKnown is what tells it from a night with no deep
  // sleep.
  deepSleepTime = deep.value_or(0);
  deepSleepKnown = deep.has_value();
  auto hhmm = [](std::optional<int64_t> m) { return m ? TimeInterToString(*m) : kNoFigure; };
  return {{"sleep", hhmm(total)},
          {"deepSleep", hhmm(deep)},
          {"lightSleep", hhmm(light)},
          {"weakUpTime", wake ? std::to_string(*wake) : kNoFigure}};
}

// Colours by position alone: in "07 h 42 min" the numbers are words 0 and 2, the units 1 and 3. A
// unit text with a space inside would shift the colours of the words after it.
ui::AttributedString HomeDetailVC::illuminatedString(const std::string& text) {
  ui::AttributedString out(text);
  size_t start = 0;
  int word = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // An empty stretch between two spaces gets no colour but still counts as a word.
    if (end > start) out.addColor(start, end - start, word % 2 == 0 ? kNumberBlue : kNameGrey);
    ++word;
    start = end + 1;
  }
  return out;
}

void HomeDetailVC::createSleep(const std::string& total, const std::string& deep,
                               const std::string& light, const std::string& wake, double t, int tag,
                               const std::shared_ptr<ui::View>& addview) {
  const double w = ui::Screen::width();
  // A column width, not a height: names start at 60, values at h + 60, and 10 points remain on the
  // right. On a width of 320, h is 125 and the values span 185 to 310.
  const double h = (w - 70) / 2;
  auto base = QDBaseView::sharedInstance();
  static const char* icons[4] = {"zuvo-main-sleep", "deepSleep", "lightSleep", "wakeupSleep"};
  static const char* names[4] = {"Duration_str", "Deep_sleep", "Light_sleep", "Wake_ups"};
  // "07:42" becomes 7 and 42; a text without a colon is read as hours with 0 minutes.
  auto parts = [](const std::string& hhmm) {
    size_t colon = hhmm.find(':');
    int64_t hours = GaugeView::intValue(hhmm.substr(0, colon));
    int64_t minutes = colon == std::string::npos ? 0 : GaugeView::intValue(hhmm.substr(colon + 1));
    return std::pair<int64_t, int64_t>{hours, minutes};
  };
  const auto [totalHours, totalMinutes] = parts(total);
  // A total of zero is treated like a missing one, and then all four rows show dashes, wake-ups
  // included.
  const bool none = total == kNoFigure || (totalHours == 0 && totalMinutes == 0);
  const std::string hour = text::localized("time_hour"), minute = text::localized("time_min");
  const std::string times[3] = {total, deep, light};
  sleepValueLabels.clear();
  for (int r = 0; r < 4; ++r) {
    const double y = t + 50 * r;
    base->createImageViewRect({10, y, 40, 40}, ui::Color::clear(), icons[r],
                              ui::ContentMode::ScaleAspectFit, addview);
    base->createLabelRect({60, y, h, 40}, kNameGrey, ui::Color::clear(), ui::Font::system(17),
                          ui::TextAlign::Left, text::localized(names[r]), addview);
    auto value = std::make_shared<ui::Label>();
    base->createLabel(value, {h + 60, y, h, 40}, kNameGrey, ui::Color::clear(),
                      ui::Font::system(13), ui::TextAlign::Right, text::localized("sleep_time_str"),
                      addview);
    std::string shown;
    if (r < 3) {
      // With a known total, a missing part puts dashes in its own row only.
      if (none || times[r] == kNoFigure) {
        // The dashes stand where the numbers would, so illuminatedString colours them as numbers.
        shown = "-- " + hour + " -- " + minute;
      } else {
        auto [hh, mm] = parts(times[r]);
        shown = twoDigits(hh) + " " + hour + " " + twoDigits(mm) + " " + minute;
      }
    } else {
      // The count passed on is 1 for exactly one wake-up and 0 for any other number, so just two
      // wordings are ever asked for.
      shown = none || wake == kNoFigure
                  ? "-- " + text::localized("sleep_times")
                  : wake + " " +
                        text::localizedCount("sleep_times", GaugeView::intValue(wake) == 1 ? 1 : 0);
    }
    value->setAttributedText(illuminatedString(shown));
    sleepValueLabels.push_back(value);
  }
  // The last label ends at t + 190, so the button goes to t + 200.
  addShareButton(sleepValueLabels.back()->bottom() + 10, tag, addview);
}
