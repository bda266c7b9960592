// The line charts of the reports on a month with missing days: a day without a value has no
// point, so no line drops to the baseline, none runs on after the last measured day, and a
// touch on such a day shows no value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/BP_1_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/SLEEP_View.h"
#include "platform/draw/RecordingCanvas.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

constexpr double W = 375, H = 220;
constexpr int64_t kDays = 30;  // November 2026
constexpr int kLastMeasured = 17;
constexpr int kGap = 5;

bool measured(int day) {
  // This leaves 16 measured days, 1 to 4 and 6 to 17. Day 5 is a hole inside the series, and days
  // 18 to 30 are its open end.
  return day <= kLastMeasured && day != kGap;
}

std::string date(int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2026-11-%02d", day);
  return buf;
}

// One row per measured day, made by `row`.
base::Value monthRows(const std::function<base::Value(const std::string&)>& row) {
  // A missing day gets no row at all, not a row with a zero or an empty value, so the chart can
  // tell the gap only from the dates of the other rows.
  base::Value rows = base::Value::array();
  for (int day = 1; day <= kDays; ++day)
    if (measured(day)) rows.push_back(row(date(day)));
  return rows;
}

struct MonthCase {
  const char* name;
  // A factory and not a finished view: kCases is filled at program start, while the chart has to
  // be made inside the test, once the fixture is set up.
  std::function<std::shared_ptr<ReportChartView>()> make;
  const char* series;  // the series' line colour
  // Heights in the chart's coordinates, where y grows downwards: valueY is the lowest level the
  // series may reach with the rows of the case, baseline the level a false zero would fall to.
  std::function<double(ReportChartView&)> valueY, baseline;
  // Touches the bucket and tells whether a value label is on the chart.
  std::function<bool(ReportChartView&, int64_t)> touchShowsValue;
};
void PrintTo(const MonthCase& c, std::ostream* os) {
  *os << c.name;
}

bool onChart(const std::shared_ptr<ui::Label>& l, const ui::View& v) {
  // A chart may keep its label pointer after taking the label off, so a non-null pointer proves
  // nothing; the label has to hang in this very chart.
  return l && l->superview().get() == &v;
}

const MonthCase kCases[] = {
    {"heart rate",
     [] {
       auto v = std::make_shared<HR_View>(ui::Rect{0, 0, W, H});
       v->setNumber(kDays);
       v->setDataSource({{"statusCode", 1}, {"info", monthRows([](const std::string& d) {
                                               return base::Value{{"date", d}, {"avgHr", 70}};
                                             })}});
       return v;
     },
     "1c509b", [](ReportChartView& v) { return static_cast<HR_View&>(v).yOf(70); },
     [](ReportChartView& v) { return static_cast<HR_View&>(v).view_height; },
     [](ReportChartView& v, int64_t i) {
       v.touchesBegan({v.slotCenter(i), 10});
       return onChart(v.label, v);
     }},
    {"blood pressure",
     [] {
       auto v = std::make_shared<BP_1_View>(ui::Rect{0, 0, W, H});
       v->setNumber(kDays);
       v->setDataSource(monthRows([](const std::string& d) {
         return base::Value{{"date", d}, {"measureData", "120/80"}};
       }));
       return v;
     },
     "e20019", [](ReportChartView& v) { return static_cast<BP_1_View&>(v).yOf("120"); },
     [](ReportChartView& v) { return v.height() - 30; },
     [](ReportChartView& v, int64_t i) {
       auto& bp = static_cast<BP_1_View&>(v);
       bp.touchesBegan({v.slotCenter(i), 10});
       // One of the two labels is enough for a yes, so a no means that neither is on the chart.
       return onChart(bp.red_label, v) || onChart(bp.blue_label, v);
     }},
    {"mood",
     [] {
       auto v = std::make_shared<HRV_View>(ui::Rect{0, 0, W, H});
       v->setNumber(kDays);
       // The rows are wrapped once more: the outer array holds the month's list as its single
       // element. The fatigue list stays empty, so only the mood series has data.
       v->setMood_arr(base::Value::array({monthRows([](const std::string& d) {
         return base::Value{{"date", d}, {"measureData", "Calm"}, {"data", 1}};
       })}));
       v->setFatigue_arr(base::Value::array());
       return v;
     },
     "1de2a8", [](ReportChartView& v) { return static_cast<HRV_View&>(v).yOfLevel(0.5); },
     [](ReportChartView& v) { return v.height() - 30; },
     [](ReportChartView& v, int64_t i) {
       auto& hrv = static_cast<HRV_View&>(v);
       hrv.touchesBegan({hrv.zoneCenter(i), 10});
       return onChart(hrv.blue_1_label, v) || onChart(hrv.green_1_label, v);
     }},
    {"sleep",
     [] {
       auto v = std::make_shared<SLEEP_View>(ui::Rect{0, 0, W, H});
       v->setNumber(kDays);
       v->setDataSource(
           {{"info", monthRows([](const std::string& d) {
               // Sleep rows carry no "date" key; their day comes from the stop time, for example
               // "2026-11-04 06:00:00" for day 4.
               return base::Value{{"measureData", "8:00"}, {"stopSleepTime", d + " 06:00:00"}};
             })}});
       return v;
     },
     "9cd0ee", [](ReportChartView& v) { return static_cast<SLEEP_View&>(v).yOfMinutes(360); },
     [](ReportChartView& v) { return v.height() - 30; },
     [](ReportChartView& v, int64_t i) {
       auto& sleep = static_cast<SLEEP_View&>(v);
       sleep.touchesBegan({v.slotCenter(i), 10});
       return onChart(sleep.deep_label, v) || onChart(sleep.light_label, v);
     }},
};

class MissingDays : public EnvTest, public testing::WithParamInterface<MonthCase> {};

// Renders the chart into a recorder, collects the points painted in the series' colour, and checks
// their limits, then the dots, then the touches.
TEST_P(MissingDays, HaveNoPointAndNoValue) {
  const auto& c = GetParam();
  auto v = c.make();
  draw::RecordingCanvas rec({W, H});
  v->render(rec.canvas());
  const ui::Color series = ui::Color::fromHex(c.series);
  const double valueY = c.valueY(*v), baseline = c.baseline(*v);
  // With y growing downwards, the value must lie more than 10 points above the baseline. Otherwise
  // the 3.5 point margin below could let a line on the baseline pass.
  ASSERT_GT(baseline - valueY, 10);
  std::vector<ui::Point> painted;
  for (const auto& r : rec.records())
    if (r.color == series) painted.insert(painted.end(), r.points.begin(), r.points.end());
  // Without this, a chart that painted nothing in the series' colour would pass the loop over the
  // points unchecked.
  ASSERT_FALSE(painted.empty());
  // Days count from 1 and buckets from 0, so day 17 is bucket 16.
  const double lastX = v->slotCenter(kLastMeasured - 1);
  for (const auto& p : painted) {
    // Nothing of the series near the baseline, nothing after the last measured day.
    EXPECT_LT(p.y, valueY + 3.5) << p.x << "," << p.y;
    EXPECT_LT(p.x, lastX + 3.5) << p.x << "," << p.y;
  }
  // A dot on every measured day.
  for (int day = 1; day <= kLastMeasured; ++day) {
    if (!measured(day)) continue;
    const double x = v->slotCenter(day - 1);
    bool dot = false;
    for (const auto& p : painted) dot = dot || std::abs(p.x - x) < 3.5;
    EXPECT_TRUE(dot) << day;
  }
  // A touch on a measured day shows its value; on the gap or a day to come, none.
  EXPECT_TRUE(c.touchShowsValue(*v, 0));
  // The same view was just touched on day 1, so this also demands that the earlier value label is
  // taken off when the touched day has none.
  EXPECT_FALSE(c.touchShowsValue(*v, kGap - 1));
  EXPECT_FALSE(c.touchShowsValue(*v, kDays - 1));
}

INSTANTIATE_TEST_SUITE_P(LineCharts, MissingDays, testing::ValuesIn(kCases), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores in these names, so "heart rate"
  // becomes "heart_rate".
  std::string n = info.param.name;
  for (auto& ch : n)
    if (ch == ' ') ch = '_';
  return n;
});

}  // namespace
