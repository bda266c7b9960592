// The report charts of steps, breath rate, blood pressure (lines and zone plot), mood and
// fatigue, and sleep: where their bars, lines and dots stand, their scales and axis labels, and
// what a touch shows, on tables of replies (empty, one point, flat, extremes, a month).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "platform/draw/RecordingCanvas.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

constexpr double W = 375;        // the screen's width in the tests
constexpr double H = 200;        // every chart's height here
constexpr double kPixel = 0.01;  // recorded paths are kept to 1/256 point

struct Line {
  ui::Point a, b;
  double width;
  ui::Color color;
};

// The two-point strokes of one drawing, in the chart's points.
std::vector<Line> linesOf(ui::View& v) {
  draw::RecordingCanvas rec({v.width(), v.height()});
  v.render(rec.canvas());
  std::vector<Line> out;
  for (const auto& s : rec.strokes())
    if (s.points.size() == 2) out.push_back({s.points[0], s.points[1], s.lineWidth, s.color});
  return out;
}

// Colour and width are compared exactly, so a computed width has to come out the same to the last
// bit; (W - 40) / 4 = 83.75, used for the sleep chart, does.
std::vector<Line> linesIn(ui::View& v, const ui::Color& color, double width) {
  std::vector<Line> out;
  for (const auto& l : linesOf(v))
    if (l.color == color && l.width == width) out.push_back(l);
  return out;
}

// The texts of the chart's labels, in the order they were added.
std::vector<std::string> labelTexts(const ui::View& v) {
  std::vector<std::string> out;
  for (auto& s : v.subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s); l && !l->isHidden())
      out.push_back(l->text());
  return out;
}

bool hasLabel(const ui::View& v, const std::string& text) {
  for (const auto& t : labelTexts(v))
    if (t == text) return true;
  return false;
}

// The slot comes from the hour here, and the day is the same for all rows. dateRow() files its
// date under another key and serves the charts of a week or a month.
base::Value dayRow(const char* key, base::Value value, int hour) {
  char date[32];
  std::snprintf(date, sizeof date, "2017-03-08 %02d:00:00", hour);
  return {{key, std::move(value)}, {"measuredate", date}};
}

base::Value dateRow(const char* key, base::Value value, const std::string& date) {
  return {{key, std::move(value)}, {"date", date}};
}

// Builds a chart of the tests' size and sets the number before the rows. The number picks the kind
// of axis: 24 for the hours of a day, 7 for a week, 30 or 31 for the days of a month. Null rows
// skip setDataSource() altogether, so the chart is seen as it is before a reply; an empty array
// does go in.
template <class V>
std::shared_ptr<V> chart(int64_t number, const base::Value& rows) {
  auto v = std::make_shared<V>(ui::Rect{0, 0, W, H});
  v->setNumber(number);
  if (!rows.is_null()) v->setDataSource(rows);
  return v;
}

using Charts = EnvTest;

// ---- steps ----

TEST_F(Charts, StepScaleTopIsTheNextMultipleOfAPowerOfTen) {
  // The step is the largest power of ten not above the value, and at least 100: 12345 rounds up in
  // steps of 10000 to 20000, 101 in steps of 100 to 200. An exact multiple stays as it is, so 1000
  // gives 1000. Values below 1 give 0. Just above 10000000 the expected top is 100000000, not
  // 20000000.
  struct {
    int64_t largest, top;
  } cases[] = {{0, 0},
               {-5, 0},
               {1, 100},
               {57, 100},
               {100, 100},
               {101, 200},
               {1000, 1000},
               {1001, 2000},
               {12345, 20000},
               {999999, 1000000},
               {10000000, 10000000},
               {10000001, 100000000}};
  for (const auto& c : cases) EXPECT_EQ(STEP_View::scaleTop(c.largest), c.top) << c.largest;
  EXPECT_EQ(STEP_View::getYArray(20000),
            (std::vector<std::string>{"0", "4000", "8000", "12000", "16000", "20000"}));
}

TEST_F(Charts, StepBarsReachTheirShareOfTheScale) {
  base::Value rows = {dateRow("measureData", 57, "2017-03-11 10:00:00"),  // a Saturday
                      dateRow("measureData", "20", "2017-03-05")};
  // The Saturday goes to slot 6 and the Sunday to slot 0, and a count is read from a number or
  // from text. The largest value, 57, gives a top of 100, so the bars are drawn as hundredths of
  // the plot's height.
  auto v = chart<STEP_View>(7, rows);
  EXPECT_EQ(v->mu_arr, (std::vector<std::string>{"20", "0", "0", "0", "0", "0", "57"}));
  EXPECT_EQ(v->y_array, (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  auto bars = linesIn(*v, ui::Color::fromHex("37a962"), 5);
  // Seven ticks under the baseline, then the two bars.
  ASSERT_EQ(bars.size(), 9u);
  // A slot is 330 / 7 = 47.14 points wide, so Saturday's centre is at 30 + 282.86 + 23.57 =
  // 336.43, and its bar is 0.57 * 160 = 91.2 points high.
  const double s = (W - 45) / 7;
  EXPECT_NEAR(bars[8].a.x, 30 + 6 * s + s / 2, kPixel);
  EXPECT_NEAR(bars[8].a.y - bars[8].b.y, 0.57 * (H - 40), kPixel);
  for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"})
    EXPECT_TRUE(hasLabel(*v, day)) << day;
}

TEST_F(Charts, AnEmptyStepChartHasAZeroScaleAndNoBars) {
  for (const base::Value& rows : {base::Value(), base::Value::array(),
                                  base::Value::array({dateRow("measureData", 0, "2017-03-05")})}) {
    auto v = chart<STEP_View>(30, rows);
    EXPECT_EQ(v->maxStep, 0);
    EXPECT_EQ(v->y_array, std::vector<std::string>(6, "0"));
    // One "0" on the baseline, not a scale of six zeros.
    const auto texts = labelTexts(*v);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0"), 1);
    // Only the 30 ticks: no bar, and nothing divided by the zero top.
    for (const auto& l : linesIn(*v, ui::Color::fromHex("37a962"), 5))
      EXPECT_DOUBLE_EQ(l.a.y, H - 29);
    v->touchesBegan({v->slotCenter(3), 50});
    ASSERT_TRUE(v->label);
    EXPECT_EQ(v->label->text(), "0");
    EXPECT_DOUBLE_EQ(v->label->y(), H - 40);
  }
}

TEST_F(Charts, AStepTouchBetweenTwoBarsPicksTheLeftOne) {
  base::Value rows = {dayRow("measureData", 300, 3), dayRow("measureData", 700, 4)};
  auto v = chart<STEP_View>(24, rows);
  EXPECT_EQ(v->maxStep, 700);
  const double mid = (v->slotCenter(3) + v->slotCenter(4)) / 2;
  // The touch falls halfway between two slot centres, at an equal distance from both, so the tie
  // goes to the earlier hour.
  v->touchesBegan({mid, 10});
  EXPECT_EQ(v->label->text(), "300");
  auto first = v->label;
  v->touchesBegan({v->slotCenter(4), 10});
  EXPECT_EQ(v->label->text(), "700");
  // The test still holds the old label, so it can be checked after the chart has let it go: it
  // must have left the view when the new one came.
  EXPECT_FALSE(first->superview());  // replaced, not added
  for (const char* hour : {"00:00", "12:00", "23:00"}) EXPECT_TRUE(hasLabel(*v, hour));
}

// ---- breath rate ----

TEST_F(Charts, BreathBarsUseTheFixedScaleAndTheWeekMovesTheAxis) {
  auto day = chart<BR_View>(24, base::Value{dayRow("avgBr", 16, 9), dayRow("avgBr", "16.8", 10),
                                            dayRow("avgBr", 90, 11)});
  // Ticks and bars share colour and width, so they are told apart by where they start: the bars at
  // H - 30, the ticks one point lower.
  auto bars = linesIn(*day, ui::Color::fromHex("e3116f"), 5);
  std::vector<Line> tall;
  for (const auto& b : bars)
    if (b.a.y == H - 30) tall.push_back(b);
  ASSERT_EQ(tall.size(), 3u);
  const double s = (W - 20) / 24;
  EXPECT_NEAR(tall[0].a.x, 15 + 9 * s + s / 2, kPixel);
  // The scale's top is fixed at 75 over 155 points, whatever the data: 16 is 33.07 points high and
  // ends at 136.93. 90 needs 186 points, so its bar ends at -16, above the view's edge.
  EXPECT_NEAR(tall[0].b.y, (H - 30) - 16 * (H - 45) / 75, kPixel);
  EXPECT_DOUBLE_EQ(tall[1].b.y, tall[0].b.y);  // the fraction is dropped
  EXPECT_LT(tall[2].b.y, 15);                  // above the scale's top, not clipped
  EXPECT_DOUBLE_EQ(day->axisX(), 15);
  EXPECT_DOUBLE_EQ(chart<BR_View>(7, nullptr)->axisX(), 24);

  auto rate25 = chart<BR_View>(24, base::Value::array({dayRow("avgBr", 25, 5)}));
  rate25->touchesBegan({rate25->slotCenter(5), 0});
  EXPECT_EQ(rate25->label->text(), "25");
  // On the bars' scale: the label's bottom 5 points above the top of the bar.
  EXPECT_DOUBLE_EQ(rate25->label->y(), (H - 30) - 25 * (H - 45) / 75 - 15);
}

TEST_F(Charts, ABreathChartWithoutDataDrawsNoBarsAndTouchesShowNothing) {
  auto v = chart<BR_View>(31, nullptr);
  for (const auto& l : linesIn(*v, ui::Color::fromHex("e3116f"), 5))
    EXPECT_DOUBLE_EQ(l.a.y, H - 29);
  v->touchesBegan({v->slotCenter(0), 0});
  ASSERT_TRUE(v->label);
  EXPECT_EQ(v->label->text(), "");
  for (const char* day : {"1", "15", "31"}) EXPECT_TRUE(hasLabel(*v, day));
  EXPECT_FALSE(hasLabel(*v, "2"));
}

// ---- blood pressure lines ----

TEST_F(Charts, BloodPressurePairsPutTheHigherValueInRed) {
  struct {
    const char* reading;
    std::string red, blue;
  } cases[] = {{"120/80", "120", "80"}, {"80/120", "120", "80"}, {"90/90", "90", "90"},
               {"120/80/70", "0", "0"}, {"120", "0", "0"},       {"abc/80", "80", "abc"}};
  // A reading needs exactly two parts around one slash; the other shapes in the table store 0 for
  // both. The parts are ordered by their numeric value but kept as text: abc counts as 0, so it
  // lands on the lower side and stays there as abc.
  for (const auto& c : cases) {
    auto v = chart<BP_1_View>(24, base::Value::array({dayRow("measureData", c.reading, 7)}));
    EXPECT_EQ(v->red_arr[7], c.red) << c.reading;
    EXPECT_EQ(v->blue_arr[7], c.blue) << c.reading;
  }
  auto v = chart<BP_1_View>(24, base::Value::array({dayRow("measureData", "90/90", 7)}));
  v->touchesBegan({v->slotCenter(7), 0});
  EXPECT_EQ(v->red_label->text(), "90");
  EXPECT_EQ(v->blue_label->text(), "90");
  // The scale's top is 200, so 90 stands at 90 / 200 = 0.45 of the 155 points: 170 - 69.75 - 15 =
  // 85.25.
  EXPECT_NEAR(v->red_label->y(), (H - 30) - 0.45 * (H - 45) - 15, 1e-5);  // single precision
}

// A reading is drawn at the height its scale gives it: each scale figure's label is centred on
// the height of that figure, so 124 mmHg is not read as 131 against the labels.
TEST_F(Charts, BloodPressureReadingsLieOnTheirScale) {
  auto v = chart<BP_1_View>(24, base::Value::array({dayRow("measureData", "124/84", 12)}));
  draw::RecordingCanvas rec({W, H});
  v->render(rec.canvas());
  // Counts the scale figures found, because the loop below checks nothing if the labels are
  // absent.
  size_t scale = 0;
  for (const auto& sub : v->subviews()) {
    auto l = std::dynamic_pointer_cast<ui::Label>(sub);
    if (!l) continue;
    for (const char* figure : {"200", "150", "100", "50", "0"}) {
      if (l->text() != figure || l->x() > 1) continue;
      ++scale;
      EXPECT_NEAR(l->y() + l->height() / 2, v->yOf(figure), 1e-3) << figure;
    }
  }
  EXPECT_EQ(scale, 5u);
}

TEST_F(Charts, BloodPressureWeekLeavesOutUnreadableDatesAndNamesTheDaysInTheAppsLanguage) {
  base::Value rows = {dateRow("measureData", "130/85", ""),
                      dateRow("measureData", "125/82", "not a date"),
                      dateRow("measureData", "118/76", "2017-03-11")};
  // A date that cannot be read gives 7, one past the last slot of the week, and so fills none of
  // the slots 0 to 6. Filing it under a real day would put 130 or 125 on the chart.
  auto v = chart<BP_1_View>(7, rows);
  EXPECT_EQ(v->red_arr, (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "118"}));
  EXPECT_EQ(BP_1_View::get_week_count(""), 7);
  // The whole names do not all fit the 44-point labels: each is shortened to its first three
  // letters, and none is cut.
  for (const char* key : {"week_sun", "week_mon", "week_thur", "week_sat"})
    EXPECT_TRUE(hasLabel(*v, text::localized(key).substr(0, 3))) << key;
  EXPECT_FALSE(hasLabel(*v, "SUN"));
  for (const auto& l : v->axisLabelViews())
    EXPECT_LE(l->sizeThatFits({}).width, l->width()) << l->text();
  // Only the day with a reading has a dot: none on the baseline where there is no reading.
  draw::RecordingCanvas rec({W, H});
  v->render(rec.canvas());
  std::vector<ui::Point> red;
  for (const auto& r : rec.records())
    if (r.kind == draw::PaintRecord::Kind::Fill && r.color == ui::Color::rgb(226, 0, 25))
      red.insert(red.end(), r.points.begin(), r.points.end());
  for (int64_t i = 0; i < 7; ++i) {
    const double x = v->slotCenter(i);
    bool dot = false;
    for (const auto& p : red) dot = dot || std::abs(p.x - x) < 3.1;
    EXPECT_EQ(dot, i == 6) << i;
  }
  for (const auto& p : red) EXPECT_NEAR(p.y, v->yOf("118"), 3.1);
}

TEST_F(Charts, ABloodPressureTouchWithoutAReadingPlacesNoLabel) {
  auto v =
      chart<BP_1_View>(30, base::Value::array({dateRow("measureData", "120/80", "2017-04-03")}));
  // 3 April belongs to slot 2, since the slots count from 0. A touch left of the first zone hits
  // no day and changes nothing, while a touch on a day without a reading takes both labels away.
  v->touchesBegan({v->slotCenter(2), 0});
  ASSERT_TRUE(v->red_label);
  EXPECT_EQ(v->red_label->text(), "120");
  v->touchesBegan({1, 0});  // left of every zone: the labels stay
  EXPECT_EQ(v->red_label->superview().get(), v.get());
  v->touchesBegan({v->slotCenter(29), 0});  // a day without a reading: no value, no "0"
  EXPECT_FALSE(v->red_label);
  EXPECT_FALSE(v->blue_label);
  auto none = chart<BP_1_View>(30, nullptr);
  none->touchesBegan({none->slotCenter(29), 0});
  EXPECT_FALSE(none->red_label);
  EXPECT_FALSE(none->blue_label);
}

// ---- zone plot ----

TEST_F(Charts, TheZonePlotPlacesAReadingOnItsPiecewiseScales) {
  auto v = std::make_shared<LocationView>(ui::Rect{0, 0, 200, 150});
  // The plot starts at x = 30 and y = 130, and its breakpoints are the figures on its labels.
  // Across, 60, 80, 90 and 300 stand at 1/3, 2/3, 5/6 and all of 170 points; upwards, 90, 120, 140
  // and 300 stand at the same shares of 130. 85 lies halfway between 80 at 143.33 and 90 at
  // 171.67, which gives 157.5.
  struct {
    double sbp, dbp, x, y;
  } cases[] = {{0, 0, 30, 130},          {130, 85, 157.5, 32.5},
               {100, 70, 115, 72.2222},  {120, 80, 143.3333, 43.3333},
               {310, 70, 115, 0},        {150, 300, 200, 20.3125},
               {150, 300.5, 0, 20.3125}, {-1, -1, 0, 0}};
  // A value below 0 or above 300 gives a coordinate of 0, while a lower value of 300 itself still
  // reaches the far end, x = 200. The two axes are worked out apart, so 150/300.5 keeps its height
  // of 20.3125.
  for (const auto& c : cases) {
    v->setDBP(c.dbp);
    v->setSBP(c.sbp);
    EXPECT_NEAR(v->xOfDBP(v->DBP), c.x, 1e-3) << c.sbp << "/" << c.dbp;
    EXPECT_NEAR(v->yOfSBP(v->SBP), c.y, 1e-3) << c.sbp << "/" << c.dbp;
  }
  // The zones, outermost first, as whole-point wide strokes.
  std::vector<double> widths;
  // Each zone is a stroke as wide as its share of the 170 points, with the fraction dropped:
  // 141.67 becomes 141, 113.33 becomes 113 and 56.67 becomes 56. The limit of 1 leaves out the
  // thin lines.
  for (const auto& l : linesOf(*v))
    if (l.width > 1) widths.push_back(l.width);
  EXPECT_EQ(widths, (std::vector<double>{170, 141, 113, 56}));
  EXPECT_EQ(labelTexts(*v),
            (std::vector<std::string>{"300", "140", "120", "90", "0", "60", "80", "90", "300"}));
}

// The white dot of the reading: drawn for a reading, none for no reading (0/0).
TEST_F(Charts, TheZonePlotHasNoDotWithoutAReading) {
  auto v = std::make_shared<LocationView>(ui::Rect{0, 0, 200, 150});
  auto whiteFills = [&] {
    draw::RecordingCanvas rec({200, 150});
    v->render(rec.canvas());
    size_t n = 0;
    for (const auto& r : rec.records())
      n += r.kind == draw::PaintRecord::Kind::Fill && r.color == ui::Color::white();
    return n;
  };
  // A pair counts as no reading when both values are 0 or both are -1. One zero alone, as in 0/85,
  // still gets its dot.
  for (const auto& [sbp, dbp, dots] : {std::tuple{0.0, 0.0, size_t{0}},
                                       {128.0, 85.0, size_t{1}},
                                       {0.0, 85.0, size_t{1}},
                                       {-1.0, -1.0, size_t{0}}}) {
    v->setSBP(sbp);
    v->setDBP(dbp);
    EXPECT_EQ(whiteFills(), dots) << sbp << "/" << dbp;
  }
}

// ---- mood and fatigue ----

TEST_F(Charts, MoodAndFatigueLevelsAreCountWeightedMeans) {
  // Each row carries a word and a count. Two Normal at 0.25 and one Very tired at 0.75 give (0.5 +
  // 0.75) / 3 = 0.4167 for Wednesday, slot 3, and the touch label shows it as a rounded
  // percentage, 42.
  base::Value fatigue = {{{{"measureData", "Normal"}, {"data", 2}, {"date", "2017-03-08"}},
                          {{"measureData", "Very tired"}, {"data", 1}, {"date", "2017-03-08"}}}};
  base::Value mood = {{{{"measureData", "Depression"}, {"data", 1}, {"date", "2017-03-06"}},
                       {{"measureData", "Low"}, {"data", 1}, {"date", "2017-03-06"}},
                       {{"measureData", "\bLow"}, {"data", 1}, {"date", "2017-03-06"}},
                       {{"measureData", "calm"}, {"data", 2}, {"date", "2017-03-07"}}}};
  auto v = std::make_shared<HRV_View>(ui::Rect{0, 0, W, H});
  v->setNumber(7);
  v->setFatigue_arr(fatigue);
  v->setMood_arr(mood);
  EXPECT_NEAR(std::stod(v->blue_1_arr[3]), (0.25 * 2 + 0.75) / 3, 1e-6);
  EXPECT_NEAR(std::stod(v->green_1_arr[1]), 0.25, 1e-6);
  EXPECT_NEAR(std::stod(v->green_1_arr[2]), 0, 1e-6);  // an unknown word pulls to 0
  v->touchesBegan({v->zoneCenter(3), 0});
  // The names cross over: the fatigue values sit in blue_1_arr, but the touch shows them in
  // green_1_label, and the mood values of green_1_arr belong to blue_1_label.
  EXPECT_EQ(v->green_1_label->text(), "42");
  EXPECT_FALSE(v->blue_1_label);  // no mood that day: no value
  v->touchesBegan({5, 0});        // left of the first zone: the labels stay
  EXPECT_EQ(v->green_1_label->text(), "42");
}

TEST_F(Charts, MoodAndFatigueWithoutListsDrawGridOnlyAndLabelMonthDaysWithTwoDigits) {
  auto v = std::make_shared<HRV_View>(ui::Rect{0, 0, W, H});
  v->setNumber(31);
  for (const char* day : {"01", "15", "31"}) EXPECT_TRUE(hasLabel(*v, day)) << day;
  for (const char* level : {"100", "75", "50", "25", "0"}) EXPECT_TRUE(hasLabel(*v, level));
  draw::RecordingCanvas rec({W, H});
  v->render(rec.canvas());
  for (const auto& r : rec.records()) EXPECT_EQ(r.kind, draw::PaintRecord::Kind::Stroke);
  v->touchesBegan({v->zoneCenter(0), 0});
  EXPECT_FALSE(v->blue_1_label);
  EXPECT_FALSE(v->green_1_label);
  // Two empty lists: no day has a value, so neither series draws a point or a line.
  v->setFatigue_arr(base::Value::array());
  v->setMood_arr(base::Value::array());
  draw::RecordingCanvas empty({W, H});
  v->render(empty.canvas());
  for (const auto& r : empty.records()) {
    EXPECT_NE(r.color, ui::Color::fromHex("1c509b"));
    EXPECT_NE(r.color, ui::Color::fromHex("1de2a8"));
  }
  auto day = std::make_shared<HRV_View>(ui::Rect{0, 0, W, H});
  day->setNumber(24);
  for (const char* hour : {"00:00", "12:00", "23:00"}) EXPECT_TRUE(hasLabel(*day, hour));
}

// ---- sleep ----

base::Value night(const std::string& start, const std::string& stop) {
  return {{"statusCode", 1}, {"data", {{{"startSleepTime", start}, {"stopSleepTime", stop}}}}};
}

TEST_F(Charts, SleepWeekSplitsANightIntoAQuarterDeepAndThreeQuartersLight) {
  base::Value reply = {{"info",
                        {{{"measureData", "7:30"}, {"stopSleepTime", "2017-03-08 06:30:00"}},
                         {{"measureData", "8"}, {"stopSleepTime", "2017-03-09 06:30:00"}},
                         {{"measureData", nullptr}, {"stopSleepTime", "2017-03-10 06:30:00"}}}}};
  auto v = chart<SLEEP_View>(7, reply);
  // 7:30 is 450 minutes: a quarter is 112.5 and the rest 337.5. The label drops the half minute,
  // so 337 minutes read as 5:37. A night belongs to the day it ends on, here Wednesday, slot 3; a
  // null length counts as no sleep.
  EXPECT_DOUBLE_EQ(std::stod(v->deep_arr[3]), 112.5);
  EXPECT_DOUBLE_EQ(std::stod(v->light_arr[3]), 337.5);
  EXPECT_DOUBLE_EQ(std::stod(v->light_arr[4]), 360);  // no ":" counts as whole hours
  EXPECT_DOUBLE_EQ(std::stod(v->light_arr[5]), 0);
  v->touchesBegan({v->slotCenter(3), 0});
  EXPECT_EQ(v->light_label->text(), "5:37");
  EXPECT_EQ(v->light_label->textColor(), ui::Color::fromHex("9cd0ee"));
  for (const char* t : {"SUN", "SAT", "0", "3", "6", "9", "12"}) EXPECT_TRUE(hasLabel(*v, t)) << t;
}

// A row that carries the night's deep and light sleep is drawn with them, not with a share of
// its total: the bars and their touch labels read as the night's day page.
TEST_F(Charts, SleepWeekAndMonthDrawTheNightsOwnDeepAndLightSleep) {
  // The two parts add up to the total, 117 + 374 = 491 minutes or 8:11. The quarter rule would
  // give 122.75 minutes of deep sleep, so the figures below show that the row's own values are
  // used.
  const base::Value row = {{"measureData", "8:11"},
                           {"deepSleepTime", "1:57"},
                           {"lightSleepTime", "6:14"},
                           {"stopSleepTime", "2026-12-17 06:52:00"}};
  auto week = chart<SLEEP_View>(7, base::Value{{"info", {row}}});
  EXPECT_DOUBLE_EQ(std::stod(week->deep_arr[4]), 117);
  EXPECT_DOUBLE_EQ(std::stod(week->light_arr[4]), 374);
  week->touchesBegan({week->slotCenter(4), 0});
  EXPECT_EQ(week->light_label->text(), "6:14");
  auto month = chart<SLEEP_View>(31, base::Value{{"info", {row}}});
  month->touchesBegan({month->slotCenter(16), 0});
  EXPECT_EQ(month->deep_label->text(), "1:57");
  EXPECT_EQ(month->light_label->text(), "6:14");
}

TEST_F(Charts, SleepMonthTouchShowsBothValuesAndATouchOutsideClearsThem) {
  base::Value reply = {{"info",
                        {{{"measureData", "6:00"}, {"stopSleepTime", "2017-04-30 06:00:00"}},
                         {{"measureData", "7:00"}, {"stopSleepTime", "2017-04-31 06:00:00"}},
                         {{"measureData", "14:00"}, {"stopSleepTime", "2017-04-02 06:00:00"}},
                         {{"measureData", "5:00"}, {"stopSleepTime", "2017-04-02 23:00:00"}}}}};
  // 6:00 is 360 minutes, split into 90 and 270. The row of 31 April names a day that does not
  // exist and must not change day 30. The two rows of 2 April are not added: the second replaces
  // the first, and three quarters of its 300 minutes are 225.
  auto v = chart<SLEEP_View>(30, reply);
  EXPECT_DOUBLE_EQ(std::stod(v->deep_arr[29]), 90);
  EXPECT_DOUBLE_EQ(std::stod(v->light_arr[1]), 225);  // the later row of the day
  v->touchesBegan({v->slotCenter(29), 0});
  EXPECT_EQ(v->deep_label->text(), "1:30");
  EXPECT_EQ(v->light_label->text(), "4:30");
  EXPECT_EQ(v->deep_label->superview().get(), v.get());
  v->touchesBegan({2, 0});
  // Outside the zones this chart clears its labels, where the blood pressure chart keeps them. The
  // label objects stay; they have just left the view.
  EXPECT_FALSE(v->deep_label->superview());
  EXPECT_FALSE(v->light_label->superview());
  // Minutes are not padded, so 65 minutes read 1:5.
  EXPECT_EQ(SLEEP_View::getHm(65), "1:5");
}

TEST_F(Charts, SleepDayPlacesDeepSleepAndWakeUpsOnTheNightsTimeline) {
  base::Value reply = night("2017-03-07 22:00:00", "2017-03-08 06:00:00");
  // The entry of type 1 is drawn as deep sleep; the one of type 0 leaves no band.
  reply["deepsleep"] = {{{"type", "1"},
                         {"startdeepsleep", "2017-03-07 23:00:00"},
                         {"stopdeepsleep", "2017-03-08 01:00:00"}},
                        {{"type", "0"},
                         {"startdeepsleep", "2017-03-08 03:00:00"},
                         {"stopdeepsleep", "2017-03-08 04:00:00"}}};
  reply["wakeuptime"] = {{{"wakeuptime", "2017-03-08 02:00:00"}}};
  auto v = chart<SLEEP_View>(24, reply);
  // The night lasts 8 hours over W - 40 = 335 points. Two hours of deep sleep are a quarter of
  // that, and the band is one stroke 83.75 points wide whose x is its middle: midnight, two hours
  // in, at 103.75. The wake-up at 02:00 is halfway, at 187.5.
  auto deep = linesIn(*v, ui::Color::fromHex("17307e"), (W - 40) / 4);
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_NEAR(deep[0].a.x, 20 + (W - 40) / 4, 1e-3);  // the band's middle
  auto wake = linesIn(*v, ui::Color::fromHex("7b7c7f"), 3);
  ASSERT_EQ(wake.size(), 1u);
  EXPECT_DOUBLE_EQ(wake[0].a.x, W / 2);
  EXPECT_TRUE(hasLabel(*v, "22:00"));
  EXPECT_TRUE(hasLabel(*v, "06:00"));
}

TEST_F(Charts, ASleepDayWithoutLengthOrReadableTimesDrawsAnEmptyTimeline) {
  const base::Value replies[] = {night("2017-03-08 06:00:00", "2017-03-08 06:00:00"),
                                 night("22:00", "06:00"), base::Value()};
  for (base::Value reply : replies) {
    if (!reply.is_null()) {
      reply["deepsleep"] = {{{"type", "1"},
                             {"startdeepsleep", "2017-03-08 01:00:00"},
                             {"stopdeepsleep", "2017-03-08 02:00:00"}}};
      reply["wakeuptime"] = {{{"wakeuptime", "2017-03-08 02:00:00"}}};
    }
    auto v = chart<SLEEP_View>(24, reply);
    EXPECT_TRUE(linesIn(*v, ui::Color::fromHex("17307e"), 0).empty());
    for (const auto& l : linesOf(*v)) {
      // A mark's place is its share of the night's length; dividing by a length of 0 would give an
      // infinite or undefined x.
      EXPECT_TRUE(std::isfinite(l.a.x) && std::isfinite(l.b.x));
      EXPECT_NE(l.width, 3);  // no wake-up mark
    }
  }
  EXPECT_EQ(SLEEP_View::clockText("22:00"), "--");
  EXPECT_EQ(SLEEP_View::clockText(""), "--");
  EXPECT_EQ(SLEEP_View::clockText("2017-03-07 22:05:00"), "22:05");
}

// A night is drawn at the local times it was stored with, in a zone east and one west of GMT
// as at GMT: the start and end read as the date line above the chart reads them.
TEST_F(Charts, ASleepDayShowsTheNightsLocalTimesInEveryZone) {
  for (const char* zone : {"Asia/Shanghai", "America/New_York", "UTC"}) {
    SCOPED_TRACE(zone);
    // The zone outlives the chart, so the test puts UTC back at its end. The checks are EXPECT and
    // not ASSERT, which means a failure still reaches that last line.
    testing_support::TestEnv::setTimeZone(zone);
    auto v = chart<SLEEP_View>(24, night("2026-12-16 23:07:00", "2026-12-17 06:40:00"));
    EXPECT_TRUE(hasLabel(*v, "23:07"));
    EXPECT_TRUE(hasLabel(*v, "06:40"));
    EXPECT_EQ(SLEEP_View::clockText("2026-12-17 06:40:00"), "06:40");
  }
  testing_support::TestEnv::setTimeZone("UTC");
}

// ---- a month of data on every chart ----

TEST_F(Charts, EveryChartDrawsAMonthOfData) {
  base::Value plain = base::Value::array(), pairs = base::Value::array(),
              levels = base::Value::array(), nights = base::Value::array();
  for (int d = 1; d <= 31; ++d) {
    char date[32];
    std::snprintf(date, sizeof date, "2017-03-%02d", d);
    // Steps run up to 31000, whose next multiple of 10000 is the 40000 checked at the end. The
    // nights below include single-digit minutes such as 7:1.
    plain.push_back({{"measureData", d * 1000}, {"avgBr", 12 + d % 8}, {"date", date}});
    pairs.push_back(
        {{"measureData", std::to_string(110 + d) + "/" + std::to_string(70 + d)}, {"date", date}});
    levels.push_back(base::Value{{{"measureData", "Calm"}, {"data", 2}, {"date", date}}});
    nights.push_back({{"measureData", "7:" + std::to_string(d)},
                      {"stopSleepTime", std::string(date) + " 06:30:00"}});
  }
  // The step chart has to stay first: the last check casts views[0] to STEP_View without testing
  // its type.
  std::vector<std::shared_ptr<ui::View>> views = {
      chart<STEP_View>(31, plain), chart<BR_View>(31, plain), chart<BP_1_View>(31, pairs),
      chart<SLEEP_View>(31, base::Value{{"info", nights}})};
  auto hrv = std::make_shared<HRV_View>(ui::Rect{0, 0, W, H});
  hrv->setNumber(31);
  hrv->setMood_arr(levels);
  hrv->setFatigue_arr(levels);
  views.push_back(hrv);
  for (auto& v : views) {
    SCOPED_TRACE(v->kindName());
    for (const auto& l : linesOf(*v)) {
      EXPECT_GE(l.a.x, 0);
      EXPECT_LE(l.a.x, W);
    }
    EXPECT_FALSE(v->snapshot(2).pngData().empty());
  }
  EXPECT_EQ(std::static_pointer_cast<STEP_View>(views[0])->y_array.back(), "40000");
}

}  // namespace
