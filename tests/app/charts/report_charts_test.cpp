// The report charts' shared rules (rows to buckets, weekdays, axis labels, touches, colours)
// on a table of inputs, the heart-rate chart's numbers and the ECG ring's arcs and legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/ReportChartView.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/RecordingCanvas.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;
using Rule = ReportChartView::BucketRule;
using WeekDate = ReportChartView::WeekDate;

base::Value dayRow(const std::string& hour, const base::Value& v) {
  return {{"measuredate", "2026-12-17 " + hour + ":10:00"}, {"avgHr", v}};
}
base::Value dateRow(const std::string& date, const base::Value& v) {
  return {{"date", date}, {"avgHr", v}};
}

struct BucketCase {
  const char* name;
  base::Value rows;
  int64_t number;
  Rule rule;
  std::vector<std::pair<size_t, std::string>> expected;  // buckets not "0"
};

class ChartContract : public EnvTest {};

TEST_F(ChartContract, RowsLandInTheirBucketsAndTheLaterRowOfABucketWins) {
  const Rule hr{"avgHr", WeekDate::Whole, false};
  const Rule first10{"avgHr", WeekDate::First10, false};
  const Rule bp{"avgHr", WeekDate::Whole, true};
  const BucketCase cases[] = {
      {"empty list", base::Value::array(), 24, hr, {}},
      {"no list at all", nullptr, 24, hr, {}},
      {"one point", base::Value::array({dayRow("08", 72)}), 24, hr, {{8, "72"}}},
      {"flat",
       base::Value::array({dayRow("00", 70), dayRow("12", 70), dayRow("23", 70)}),
       24,
       hr,
       {{0, "70"}, {12, "70"}, {23, "70"}}},
      {"spikes and a text value",
       base::Value::array({dayRow("03", 200), dayRow("04", "x"), dayRow("05", 0)}),
       24,
       hr,
       {{3, "200"}, {4, "x"}}},
      {"two rows of hour 8: the second wins",
       base::Value::array({dayRow("08", 60), dayRow("08", 90)}),
       24,
       hr,
       {{8, "90"}}},
      {"a row without the value key leaves an empty text",
       base::Value::array({base::Value{{"measuredate", "2026-12-17 09:00:00"}}}),
       24,
       hr,
       {{9, ""}}},
      {"a short date text is skipped",
       base::Value::array({base::Value{{"measuredate", "2026-12-17 9"}, {"avgHr", 1}}}),
       24,
       hr,
       {}},
      {"Sunday and Saturday",
       base::Value::array({dateRow("2026-12-13", 61), dateRow("2026-12-19", 66)}),
       7,
       hr,
       {{0, "61"}, {6, "66"}}},
      {"an unparsed week date counts as Saturday",
       base::Value::array({dateRow("soon", 50)}),
       7,
       hr,
       {{6, "50"}}},
      {"a week date with a time, first 10 characters",
       base::Value::array({dateRow("2026-12-14 10:00:00", 64)}),
       7,
       first10,
       {{1, "64"}}},
      {"the blood-pressure form leaves an unparsed week date out",
       base::Value::array({dateRow("soon", 50)}),
       7,
       bp,
       {}},
      {"the 31st of a 30-day month is skipped",
       base::Value::array({dateRow("2026-11-31", 70), dateRow("2026-11-30", 71)}),
       30,
       hr,
       {{29, "71"}}},
      {"a fractional value keeps its text",
       base::Value::array({dateRow("2026-12-01", 70.5)}),
       31,
       hr,
       {{0, "70.5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto buckets = ReportChartView::fillBuckets(c.rows, c.number, c.rule);
    ASSERT_EQ(buckets.size(), static_cast<size_t>(c.number));
    std::vector<std::string> want(static_cast<size_t>(c.number), "0");
    for (const auto& [i, v] : c.expected) want[i] = v;
    EXPECT_EQ(buckets, want);
  }
  EXPECT_TRUE(ReportChartView::fillBuckets(base::Value::array({dayRow("08", 1)}), 0, hr).empty());
  EXPECT_TRUE(ReportChartView::fillBuckets(base::Value::array({dayRow("08", 1)}), -3, hr).empty());
}

TEST_F(ChartContract, ValuesReadAsNumbersAndNonNumbersAsZero) {
  EXPECT_EQ(ReportChartView::intValue("72"), 72);
  EXPECT_EQ(ReportChartView::intValue("x"), 0);
  EXPECT_EQ(ReportChartView::intValue(""), 0);
  EXPECT_EQ(ReportChartView::intValue("99999999999999999999999"), 0);
  EXPECT_FLOAT_EQ(ReportChartView::floatValue("7.5"), 7.5f);
  EXPECT_FLOAT_EQ(ReportChartView::floatValue("nan"), 0.f);
}

TEST_F(ChartContract, AxisLabelsPerPeriod) {
  using L = ReportChartView::AxisLabel;
  EXPECT_EQ(ReportChartView::axisLabels(24, "%d"),
            (std::vector<L>{{0, "0"}, {12, "12"}, {23, "23"}}));
  EXPECT_EQ(ReportChartView::axisLabels(24, "%.2d:00"),
            (std::vector<L>{{0, "00:00"}, {12, "12:00"}, {23, "23:00"}}));
  EXPECT_EQ(ReportChartView::axisLabels(31, "%d"),
            (std::vector<L>{{0, "1"}, {14, "15"}, {30, "31"}}));
  auto week = ReportChartView::axisLabels(7, "%d");
  ASSERT_EQ(week.size(), 7u);
  EXPECT_EQ(week.front().text, "SUN");
  EXPECT_EQ(week.back().text, "SAT");
  EXPECT_TRUE(ReportChartView::axisLabels(0, "%d").empty());
}

TEST_F(ChartContract, HexColoursAndWeekdays) {
  EXPECT_EQ(ReportChartView::colorFromHex("e3116f"), ui::Color::rgb(227, 17, 111));
  EXPECT_EQ(ReportChartView::get_week_count("2026-12-13"), 0);
  EXPECT_EQ(ReportChartView::get_week_count("2026-12-19"), 6);
  EXPECT_EQ(ReportChartView::get_week_count(""), 6);
  EXPECT_FALSE(ReportChartView::weekdayIndex("2026-13-01"));
}

// A heart-rate chart of a day as the panel makes it.
std::shared_ptr<HR_View> heartChart(double height, int64_t number, const base::Value& reply) {
  auto v = std::make_shared<HR_View>(ui::Rect{0, 233, ui::Screen::width(), height});
  v->setNumber(number);
  if (!reply.is_null()) v->setDataSource(reply);
  return v;
}

std::vector<std::string> labelTexts(const ReportChartView& v) {
  std::vector<std::string> out;
  for (const auto& l : v.axisLabelViews()) out.push_back(l->text());
  return out;
}

TEST_F(ChartContract, HeartRateChartScaleLabelsAndTouches) {
  base::Value reply = {{"statusCode", 1},
                       {"info", base::Value::array({dayRow("08", 100), dayRow("09", 200)})}};
  auto v = heartChart(221, 24, reply);
  EXPECT_DOUBLE_EQ(v->view_height, 200);
  // Day: three hour labels (no ":00"), then the five scale labels.
  EXPECT_EQ(labelTexts(*v),
            (std::vector<std::string>{"0", "12", "23", "200", "150", "100", "50", "0"}));
  double s = (ui::Screen::width() - 20) / 24;
  // Touching the dot of 100 (half way from the baseline to the 200 line, 15 below the top)
  // puts the label's bottom 5 points above the dot.
  v->touchesBegan({15 + 8 * s + s / 2, 50});
  ASSERT_TRUE(v->label);
  EXPECT_EQ(v->label->text(), "100");
  EXPECT_DOUBLE_EQ(v->yOf(100), (200 + 15) / 2.0);
  EXPECT_DOUBLE_EQ(v->label->y(), v->yOf(100) - 15);
  // A second touch on another bucket replaces the label.
  v->touchesBegan({15 + 9 * s + s / 2, 50});
  EXPECT_EQ(v->label->text(), "200");
  size_t labels = 0;
  for (const auto& sub : v->subviews())
    if (sub == v->label) ++labels;
  EXPECT_EQ(labels, 1u);
  // A touch left of the first zone or right of the last changes nothing.
  auto before = v->label;
  v->touchesBegan({14, 50});
  v->touchesBegan({ui::Screen::width() - 4, 50});
  EXPECT_EQ(v->label, before);
  // A rate of 200 lies 15 points below the top, whatever the chart's height, so its scale
  // label is centred on it and its touch label stands above it, both inside the chart.
  auto tall = heartChart(201, 24, reply);
  EXPECT_DOUBLE_EQ(tall->yOf(200), 15);
}

// The centre height of the white dot drawn around x, read from what the chart painted.
std::optional<double> dotCentreAt(ReportChartView& v, double x) {
  draw::RecordingCanvas rec({v.width(), v.height()});
  v.render(rec.canvas());
  for (const auto& r : rec.records()) {
    if (r.kind != draw::PaintRecord::Kind::Fill || r.color != ui::Color::white() ||
        r.points.empty())
      continue;
    double minX = r.points[0].x, maxX = minX, minY = r.points[0].y, maxY = minY;
    for (const auto& p : r.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (std::abs((minX + maxX) / 2 - x) < 0.5) return (minY + maxY) / 2;
  }
  return std::nullopt;
}

TEST_F(ChartContract, HeartRatePointsSitOnTheirScaleLabelsAtEveryChartHeight) {
  // The heights of the report screens' and the day panels' charts, and a few more.
  for (double height : {200.0, 217.0, 221.0, 238.0, 300.0, 420.0}) {
    base::Value reply = {{"statusCode", 1},
                         {"info", base::Value::array({dayRow("06", 50), dayRow("08", 100),
                                                      dayRow("10", 150), dayRow("12", 70)})}};
    auto v = heartChart(height, 24, reply);
    const double s = (ui::Screen::width() - 20) / 24;
    std::map<std::string, double> labelCentre;
    for (const auto& l : v->axisLabelViews()) labelCentre[l->text()] = l->y() + l->height() / 2;
    for (auto [hour, text] : {std::pair{6, "50"}, {8, "100"}, {10, "150"}}) {
      auto y = dotCentreAt(*v, 15 + hour * s + s / 2);
      ASSERT_TRUE(y) << height << " " << text;
      EXPECT_NEAR(*y, labelCentre[text], 0.5) << "chart " << height << ", rate " << text;
    }
    // 70 lies between the labels of 50 and 100, at two fifths of the way.
    auto y70 = dotCentreAt(*v, 15 + 12 * s + s / 2);
    ASSERT_TRUE(y70);
    EXPECT_NEAR(*y70, labelCentre["50"] + 0.4 * (labelCentre["100"] - labelCentre["50"]), 0.5)
        << height;
  }
}

TEST_F(ChartContract, WeekChartShiftsItsScaleAndAChartWithoutDataAnswersEmpty) {
  auto week = heartChart(221, 7, nullptr);
  ASSERT_GE(week->axisLabelViews().size(), 12u);
  EXPECT_EQ(week->axisLabelViews()[7]->text(), "200");
  EXPECT_DOUBLE_EQ(week->axisLabelViews()[7]->x(), 16);  // a point in from 15, left-aligned
  EXPECT_TRUE(week->mu_arr.empty());
  // A touch where there is no rate shows no value.
  week->touchesBegan({15 + (ui::Screen::width() - 20) / 14, 10});
  EXPECT_FALSE(week->label);
  // No buckets: no labels of the time axis and no touch answer.
  auto none = heartChart(221, 0, nullptr);
  none->touchesBegan({100, 10});
  EXPECT_FALSE(none->label);
}

TEST_F(ChartContract, ChartsDrawWithoutDataFlatOrNoBucketsAndGiveAPicture) {
  const base::Value flat = {{"statusCode", 1},
                            {"info", base::Value::array({dateRow("2026-12-01", 0)})}};
  for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{24}, int64_t{31}}) {
    for (const auto& reply : {base::Value(), flat, base::Value{{"statusCode", 1}}}) {
      auto v = heartChart(238, n, reply);
      v->setBackgroundColor(ui::Color::white());
      auto image = v->snapshot(2);
      EXPECT_TRUE(image.hasPixels());
    }
  }
  // The view was given a height below its time band: no crash, nothing placed above it.
  auto squat = heartChart(10, 24, flat);
  EXPECT_TRUE(squat->snapshot(2).hasPixels());
}

class EcgRing : public EnvTest {};

TEST_F(EcgRing, ArcsFollowTheAbnormalShare) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    float percent;
    bool green, orange;
    double orangeEnd;  // where both meet, radians (9 o'clock is pi)
  };
  const Case cases[] = {{0.5f, true, true, 2 * pi},
                        {1.0f, false, true, 3 * pi},
                        {0.00001f, true, true, pi + 0.00001 * 2 * pi},
                        {0.25f, true, true, 1.5 * pi},
                        {0.0f, true, false, pi},
                        {2.0f, false, true, 3 * pi},
                        {-1.0f, true, false, pi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    ECG_View ring(ui::Rect{0, 0, 200, 200});
    ring.setPercent(c.percent);
    auto green = ring.normalArc(), orange = ring.abnormalArc();
    EXPECT_EQ(green.present, c.green);
    EXPECT_EQ(orange.present, c.orange);
    EXPECT_DOUBLE_EQ(green.start, pi);
    EXPECT_FALSE(green.clockwise);
    EXPECT_TRUE(orange.clockwise);
    EXPECT_NEAR(orange.end, c.orangeEnd, 1e-9);
    // They meet at the same point of the circle.
    if (c.green && c.orange) {
      EXPECT_NEAR(std::fmod(orange.end - green.end, 2 * pi), 0, 1e-9);
    }
    EXPECT_NE(ring.animationForKey("shapeLayer1.strokeEnd"), nullptr);
  }
}

TEST_F(EcgRing, GeometryAndLegendTexts) {
  ECG_View ring(ui::Rect{0, 0, 200, 200});
  EXPECT_DOUBLE_EQ(ring.ringRadius(), 85);
  EXPECT_NEAR(ring.ringLineWidth(), 33.33, 0.01);
  EXPECT_EQ(ring.leftCount->text(), text::localized("Draw_Time"));
  ring.setNormal_time("12");
  ring.setPercent(0.00001f);
  EXPECT_EQ(ring.leftCount->text(), "12 " + text::localized("Draw_abTime"));
  EXPECT_EQ(ring.rightCount->text(), text::localized("Draw_Time"));
  // One reads in the singular.
  ring.setAbnormal_time("1");
  ring.setPercent(0.00001f);
  EXPECT_EQ(ring.rightCount->text(), "1 " + text::localized("Draw_abTime_one"));
  EXPECT_EQ(text::localized("Draw_abTime_one"), "time");
  EXPECT_DOUBLE_EQ(ring.leftCount->y(), 225);
  EXPECT_EQ(ring.centerCaption->frame(), (ui::Rect{35, 89, 130, 22}));
  ring.width = 20;
  ring.setPercent(0.5f);
  EXPECT_EQ(ring.centerCaption->frame(), (ui::Rect{20, 89, 160, 22}));
  EXPECT_TRUE(ring.snapshot(2).hasPixels());
}

}  // namespace
