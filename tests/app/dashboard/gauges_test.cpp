// The gauges of the day-detail screen: which classes they highlight and where their bars go,
// read through a recording canvas (W = 375).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/dashboard/BPView.h"
#include "app/dashboard/BRView.h"
#include "app/dashboard/ECGView.h"
#include "app/dashboard/FatigueView.h"
#include "app/dashboard/HRView.h"
#include "app/dashboard/MoodView.h"
#include "app/dashboard/SleepView.h"
#include "app/dashboard/StepsView.h"
#include "platform/draw/RecordingCanvas.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

std::string L(const std::string& key) {
  return text::localized(key);
}

// A vertical line as drawn: base is the y where it starts and top the y where it ends. As y grows
// downwards, a taller bar has a smaller top.
struct Stroke {
  double x, base, top, width;
  bool operator==(const Stroke&) const = default;
};

// The strokes of one drawing of the gauge, in the gauge's points.
std::vector<Stroke> strokesOf(ui::View& gauge) {
  draw::RecordingCanvas rec({gauge.width(), gauge.height()});
  gauge.render(rec.canvas());
  std::vector<Stroke> out;
  for (const auto& s : rec.strokes()) {
    // A stroke with another number of points is reported as a failure and then skipped, so the
    // indexing that follows stays in range. Slanted and horizontal lines are skipped silently,
    // because bars are vertical.
    EXPECT_EQ(s.points.size(), 2u);
    if (s.points.size() != 2 || s.points[0].x != s.points[1].x) continue;
    out.push_back({s.points[0].x, s.points[0].y, s.points[1].y, s.lineWidth});
  }
  return out;
}

// The texts of the labels drawn in a colour other than the two greys of the unmarked labels.
std::multiset<std::string> highlighted(ui::View& gauge) {
  // Labels are read only after layout, so that the gauge has applied its current value to them.
  gauge.layoutIfNeeded();
  // A multiset keeps repeated texts. Blood pressure 125/85 marks the same text once for systolic
  // and once for diastolic, and a plain set would hide a missing mark.
  std::multiset<std::string> out;
  for (auto& v : gauge.subviews()) {
    auto l = std::dynamic_pointer_cast<ui::Label>(v);
    if (!l) continue;
    auto c = l->textColor();
    if (c != ui::Color::rgb(197, 199, 200) && c != ui::Color::rgb(123, 124, 127))
      out.insert(l->text());
  }
  return out;
}

void expectStrokes(const std::vector<Stroke>& got, const std::vector<Stroke>& want) {
  // A failed ASSERT leaves this helper, not the calling test. That is enough to keep the loop from
  // indexing past the shorter list, and the caller still goes on to check the labels.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.01) << "bar " << i;
    EXPECT_NEAR(got[i].base, want[i].base, 0.01) << "bar " << i;
    EXPECT_NEAR(got[i].top, want[i].top, 0.01) << "bar " << i;
    EXPECT_EQ(got[i].width, want[i].width) << "bar " << i;
  }
}

enum class Kind { HR, BR, BP, Mood, Fatigue, ECG, Sleep };

struct GaugeCase {
  // Also becomes the suffix of the generated test's name, so it must be unique in the table and
  // hold only letters and digits.
  std::string name;
  Kind kind;
  // The text as a tile would hand it over. Leading blanks and fractions are accepted for heart
  // rate: " 72.9" gives the same bar top, 192, as "72". Dashes and the empty string mean no
  // measurement, which differs from "0": a heart rate of zero is marked as abnormally slow and
  // gets a bar of no height.
  std::string value;
  // Minutes, drawn at one point per minute on a bar of 240 points: 95 ends at 240 - 95 = 145. Zero
  // still shows one point (239), and 300 is cut off at the top (0). This bar does not depend on
  // the sleep text having a colon, so "735" loses the total but keeps the deep-sleep bar.
  int64_t deep;                     // sleep only
  // An empty list means that no label may be marked. That does not always go with an empty bar
  // list: the unknown fatigue word "Muede" marks nothing yet draws a bar of two points, from 284
  // to 282.
  std::vector<std::string> marked;  // label keys
  // In drawing order, since the comparison goes index by index: systolic before diastolic, total
  // sleep before deep sleep. Total sleep fills 240 points in 720 minutes, so 9:00 is 540 minutes,
  // 180 points, and ends at 60; 13:30 would pass the top and is held at 0.
  std::vector<Stroke> bars;
};

std::shared_ptr<GaugeView> make(const GaugeCase& c) {
  // The width of 375 fixes the x positions that the table expects. Sleep uses a lower frame than
  // the other gauges.
  const ui::Rect frame{0, 0, 375, 413.8};
  std::shared_ptr<GaugeView> g;
  switch (c.kind) {
    case Kind::HR:
      g = std::make_shared<HRView>(frame);
      break;
    case Kind::BR:
      g = std::make_shared<BRView>(frame);
      break;
    case Kind::BP:
      g = std::make_shared<BPView>(frame);
      break;
    case Kind::Mood:
      g = std::make_shared<MoodView>(frame);
      break;
    case Kind::Fatigue:
      g = std::make_shared<FatigueView>(frame);
      break;
    case Kind::ECG:
      g = std::make_shared<ECGView>(frame);
      break;
    case Kind::Sleep: {
      auto s = std::make_shared<SleepView>(ui::Rect{0, 0, 375, 317.8});
      // Set through the concrete type, before the pointer is stored as the common GaugeView.
      s->deepTime = c.deep;
      g = s;
      break;
    }
  }
  g->value = c.value;
  g->colorNumber = "e20019";
  g->ALLColor = ui::Color::fromHex("e20019");
  return g;
}

class GaugeGeometry : public EnvTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeGeometry, HighlightsItsClassAndDrawsItsBars) {
  const auto& c = GetParam();
  auto g = make(c);
  // Renders the gauge first; the label check afterwards looks at the same instance, so bars and
  // labels are judged for one value.
  expectStrokes(strokesOf(*g), c.bars);
  std::multiset<std::string> want;
  for (auto& k : c.marked) want.insert(L(k));
  EXPECT_EQ(highlighted(*g), want);
}

constexpr double kBandX = 306.25;  // 3W/4 + 25
// For W = 375 the terms are 187.5 + 60 + 117.5/4 = 276.875. The diastolic bar starts from the same
// 247.5 and adds 117.5/1.5, which puts it at about 325.83.
constexpr double kSysX = 276.875;  // W/2 + 60 + (W/2 - 70)/4
constexpr double kDiaX = 247.5 + 117.5 / 1.5;

INSTANTIATE_TEST_SUITE_P(
    Table, GaugeGeometry,
    ::testing::Values(
        GaugeCase{
            "HeartRate199", Kind::HR, "199", 0, {"groud_abnormal"}, {{kBandX, 284, 44.8, 40}}},
        GaugeCase{"HeartRate200", Kind::HR, "200", 0, {}, {}},
        GaugeCase{"HeartRate150", Kind::HR, "150", 0, {"groud_abnormal"}, {{kBandX, 284, 84, 40}}},
        GaugeCase{"HeartRate149",
                  Kind::HR,
                  "149",
                  0,
                  {"groud_too_fast"},
                  {{kBandX, 284, 84 + 40.0 / 30, 40}}},
        GaugeCase{"HeartRate72", Kind::HR, "72", 0, {"groud_normal"}, {{kBandX, 284, 192, 40}}},
        GaugeCase{
            "HeartRateFraction", Kind::HR, " 72.9", 0, {"groud_normal"}, {{kBandX, 284, 192, 40}}},
        // No measurement ("--" of an empty tile, or nothing): no verdict and no bar.
        GaugeCase{"HeartRateDashes", Kind::HR, "--", 0, {}, {}},
        GaugeCase{"HeartRateAbsent", Kind::HR, "", 0, {}, {}},
        GaugeCase{
            "HeartRateZero", Kind::HR, "0", 0, {"groud_abnormal_slow"}, {{kBandX, 284, 284, 40}}},
        GaugeCase{"BreathRateDashes", Kind::BR, "--", 0, {}, {}},
        GaugeCase{"HeartRateNegative", Kind::HR, "-5", 0, {}, {}},
        GaugeCase{
            "BreathRate37", Kind::BR, "37", 0, {"groud_abnormal_fast"}, {{kBandX, 284, 84, 40}}},
        GaugeCase{"BreathRate50", Kind::BR, "50", 0, {}, {}},
        GaugeCase{"BloodPressure125over85",
                  Kind::BP,
                  "125/85",
                  0,
                  {"groud_hight", "groud_hight"},
                  {{kSysX, 324, 154, 40}, {kDiaX, 324, 224, 40}}},
        GaugeCase{"BloodPressure300over300",
                  Kind::BP,
                  "300/300",
                  0,
                  {"groud_very_hight", "groud_very_hight"},
                  {{kSysX, 324, 44, 40}, {kDiaX, 324, 44, 40}}},
        GaugeCase{"BloodPressureDashes", Kind::BP, "--/--", 0, {}, {}},
        GaugeCase{"BloodPressureWithoutDiastolic",
                  Kind::BP,
                  "125/--",
                  0,
                  {"groud_hight"},
                  {{kSysX, 324, 154, 40}}},
        GaugeCase{"BloodPressureZero",
                  Kind::BP,
                  "0/0",
                  0,
                  {"groud_low", "groud_low"},
                  {{kSysX, 324, 324, 40}, {kDiaX, 324, 324, 40}}},
        GaugeCase{"BloodPressure301over80",
                  Kind::BP,
                  "301/80",
                  0,
                  {"groud_hight"},
                  {{kDiaX, 324, 244, 40}}},
        GaugeCase{"BloodPressureWithoutSlash", Kind::BP, "12585", 0, {}, {}},
        GaugeCase{"MoodCalm", Kind::Mood, "Calm", 0, {"groud_calm"}, {{kBandX, 284, 124, 40}}},
        GaugeCase{"MoodAbsent", Kind::Mood, "", 0, {}, {}},
        GaugeCase{"FatigueDashes", Kind::Fatigue, "--", 0, {}, {}},
        GaugeCase{"FatigueVeryTired",
                  Kind::Fatigue,
                  "Very tired",
                  0,
                  {"groud_very_tired"},
                  {{kBandX, 284, 44, 40}}},
        GaugeCase{"FatigueUpperCaseTired",
                  Kind::Fatigue,
                  "TIRED",
                  0,
                  {"groud_tired"},
                  {{kBandX, 284, 124, 40}}},
        GaugeCase{"FatigueNormal",
                  Kind::Fatigue,
                  "normal",
                  0,
                  {"groud_normal"},
                  {{kBandX, 284, 204, 40}}},
        GaugeCase{"FatigueOtherLanguage", Kind::Fatigue, "Muede", 0, {}, {{kBandX, 284, 282, 40}}},
        GaugeCase{"FatigueNumber75", Kind::Fatigue, "75", 0, {}, {}},
        GaugeCase{
            "EcgAbnormal", Kind::ECG, "Abnormal", 0, {"groud_Abnormal"}, {{kBandX, 284, 44, 40}}},
        GaugeCase{"EcgDashes", Kind::ECG, "--", 0, {}, {}},
        GaugeCase{"EcgAbsent", Kind::ECG, "", 0, {}, {}},
        GaugeCase{"EcgLowerCaseAbnormal",
                  Kind::ECG,
                  "abnormal",
                  0,
                  {"Draw_Normal"},
                  {{kBandX, 284, 162, 40}}},
        GaugeCase{"SleepOf455Minutes",
                  Kind::Sleep,
                  "7:35",
                  95,
                  {"sleep_normal", "sleep_sufficient"},
                  {{281.25, 240, 240 - 240 * (455.0f / 720.0f), 30}, {343.75, 240, 145, 30}}},
        GaugeCase{"SleepEmpty", Kind::Sleep, "00:00:00", 0, {}, {}},
        GaugeCase{"SleepDashes", Kind::Sleep, "--", 0, {}, {}},
        GaugeCase{"SleepOfNoMinutes",
                  Kind::Sleep,
                  "0:00",
                  0,
                  {"sleep_low", "sleep_not_sufficent"},
                  {{281.25, 240, 239, 30}, {343.75, 240, 239, 30}}},
        GaugeCase{"SleepNineHours",
                  Kind::Sleep,
                  "9:00",
                  180,
                  {"sleep_to_much", "sleep_excellent"},
                  {{281.25, 240, 60, 30}, {343.75, 240, 60, 30}}},
        GaugeCase{"SleepJustUnderNine",
                  Kind::Sleep,
                  "8:59",
                  0,
                  {"sleep_normal", "sleep_not_sufficent"},
                  {{281.25, 240, 240 - 240 * (539.0f / 720.0f), 30}, {343.75, 240, 239, 30}}},
        GaugeCase{"SleepBeyondTheTop",
                  Kind::Sleep,
                  "13:30",
                  300,
                  {"sleep_to_much", "sleep_excellent"},
                  {{281.25, 240, 0, 30}, {343.75, 240, 0, 30}}},
        GaugeCase{"SleepWithoutColon",
                  Kind::Sleep,
                  "735",
                  0,
                  {"sleep_not_sufficent"},
                  {{343.75, 240, 239, 30}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EnvTest, EcgRulesLieAtHalfTheGaugeHeight) {
  ECGView g({0, 0, 375, 413.8});
  g.value = "Normal";
  g.layoutIfNeeded();
  int found = 0;
  // Half of 413.8 is 206.9. The tiny tolerance only absorbs floating-point error, and the height
  // of 0.5 tells the rules from other subviews.
  for (auto& v : g.subviews())
    if (v->height() == 0.5 && std::abs(v->y() - 206.9) < 1e-9) ++found;
  EXPECT_EQ(found, 2);
}

// Later subviews are drawn over earlier ones. A rule added before a label would vanish behind that
// label's background, so every label must come before the first subview that is not a label.
TEST_F(EnvTest, RulesLieOverTheLabelBackgrounds) {
  BRView g({0, 0, 375, 383.8});
  g.value = "20";
  g.layoutIfNeeded();
  // Starting at the number of subviews lets the first rule found lower the value through min.
  size_t lastLabel = 0, firstRule = g.subviews().size();
  for (size_t i = 0; i < g.subviews().size(); ++i) {
    if (std::dynamic_pointer_cast<ui::Label>(g.subviews()[i]))
      lastLabel = i;
    else
      firstRule = std::min(firstRule, i);
  }
  EXPECT_LT(lastLabel, firstRule);
  // The scale runs from top to bottom, highest bound first.
  EXPECT_EQ(g.arr, (std::vector<std::string>{"50", "37", "30", "25", "15", "12", "0"}));
}

// ---- steps chart ----

EachModelPtr step(const std::string& date, const std::string& count) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = "Steps";
  m->measuredate = date;
  m->measureData = count;
  return m;
}

struct ScaleCase {
  int64_t largest;
  int64_t top;
};

TEST(StepsScale, TopIsRaisedToATidyNumber) {
  // A positive maximum rises to the next multiple of its own power of ten, with 100 as the
  // smallest top: 57 gives 100, 101 gives 200, 12345 gives 20000. Exact multiples stay put, so
  // 1000 remains 1000. Beyond ten million the top is fixed at 100000000, even for 9000000000, and
  // zero or a negative maximum gives 0.
  const ScaleCase cases[] = {{0, 0},
                             {-3, 0},
                             {1, 100},
                             {57, 100},
                             {100, 100},
                             {101, 200},
                             {1000, 1000},
                             {1001, 2000},
                             {12345, 20000},
                             {100000, 100000},
                             {100001, 200000},
                             {9999999, 10000000},
                             {10000001, 100000000},
                             {9000000000, 100000000}};
  for (const auto& c : cases) EXPECT_EQ(StepsView::scaleTop(c.largest), c.top) << c.largest;
  // The axis has six texts for five equal steps, lowest first: 100/5 makes steps of 20. A top of 0
  // repeats "0" six times.
  EXPECT_EQ(StepsView::getYArray(100),
            (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  EXPECT_EQ(StepsView::getYArray(200),
            (std::vector<std::string>{"0", "40", "80", "120", "160", "200"}));
  EXPECT_EQ(StepsView::getYArray(0), (std::vector<std::string>(6, "0")));
}

class StepsChart : public EnvTest {
 protected:
  static constexpr double H = 357.8;
  // The centre of a slot. The 24 slots share 375 - 45 = 330 points, 13.75 each, beginning at x =
  // 30; slot 5 is centred at 30 + 68.75 + 6.875 = 105.625.
  static double x(int slot) { return 30 + 13.75 * slot + 13.75 / 2; }
  std::shared_ptr<StepsView> chart(EachModelList records, int64_t number = 24) {
    auto v = std::make_shared<StepsView>(ui::Rect{0, 0, 375, H});
    v->number = number;
    v->dataSource = std::move(records);
    return v;
  }
  static std::vector<Stroke> barsOnly(const std::vector<Stroke>& all) {
    std::vector<Stroke> out;
    // Bars are recognised by their start on the baseline, 30 points above the bottom edge, which
    // separates them from other vertical lines of the chart.
    for (auto& s : all)
      if (std::abs(s.base - (H - 30)) < 0.01) out.push_back(s);
    return out;
  }
};

TEST_F(StepsChart, PlacesRecordsInTheirHourAndScalesBarsToTheTop) {
  auto v = chart({step("2026-12-17 08:10:00", "120"), step("2026-12-17 08:50:00", "300"),
                  step("2026-12-17 12:00:00", "600")});
  // Drawing comes before the checks on mu_arr and y_array, so that they are read after the chart
  // has processed its records.
  auto bars = barsOnly(strokesOf(*v));
  ASSERT_EQ(bars.size(), 24u);
  EXPECT_EQ(v->mu_arr[8], "300");  // the later record of the hour
  EXPECT_EQ(v->mu_arr[12], "600");
  EXPECT_EQ(v->y_array, (std::vector<std::string>{"0", "120", "240", "360", "480", "600"}));
  // Paths are kept in 1/256 of a point.
  EXPECT_NEAR(bars[8].x, x(8), 0.01);
  // The plot is H - 40 = 317.8 points high. The largest count, 600, is already a tidy top, so 300
  // fills half of it and ends at 327.8 - 158.9 = 168.9, while 600 reaches y = 10.
  EXPECT_NEAR(bars[8].top, H - 30 - 0.5 * (H - 40), 0.01);
  EXPECT_NEAR(bars[12].top, 10, 0.01);
  EXPECT_NEAR(bars[0].top, H - 30, 0.01);
}

TEST_F(StepsChart, ADayWithoutStepsHasZeroHeightBarsAndAllZeroScale) {
  auto v = chart({});
  auto bars = barsOnly(strokesOf(*v));
  // Hours without steps still get a bar of no height, so a bar's index in the list equals its
  // hour.
  ASSERT_EQ(bars.size(), 24u);
  for (auto& b : bars) EXPECT_NEAR(b.top, H - 30, 0.01);
  EXPECT_EQ(v->y_array, (std::vector<std::string>(6, "0")));
  v->touchesBegan({x(5), 200});
  ASSERT_TRUE(v->label);
  EXPECT_EQ(v->label->text(), "0");
  // The count's label is 50 wide, centred on the slot, and 10 high. With no bar to sit on, its
  // lower edge touches the baseline at H - 30.
  EXPECT_EQ(v->label->frame(), (ui::Rect{x(5) - 25, H - 40, 50, 10}));
}

TEST_F(StepsChart, RecordsWithoutAnHourAreLeftOutAndOtherSlotCountsIgnoreTheData) {
  // A date without a time, hour 25, an hour that is not a number and a null record are passed over
  // without disturbing the rest. Only the 40 at 23:59:59 counts, and it raises the scale to 100;
  // had the 500, 700 or 900 slipped in, maxStep would be larger.
  auto v = chart({step("2026-12-17", "500"), step("2026-12-17 25:00:00", "700"),
                  step("2026-12-17 ab:00:00", "900"), nullptr, step("2026-12-17 23:59:59", "40")});
  strokesOf(*v);
  EXPECT_EQ(v->mu_arr[23], "40");
  EXPECT_EQ(v->maxStep, 100);
  // Records are placed by hour of the day, which fits 24 slots only. With 12 the bars are drawn,
  // but the counts stay "0" and no hour texts appear below them.
  auto other = chart({step("2026-12-17 08:00:00", "500")}, 12);
  auto bars = barsOnly(strokesOf(*other));
  ASSERT_EQ(bars.size(), 12u);
  EXPECT_EQ(other->mu_arr, std::vector<std::string>(12, "0"));
  int hourTexts = 0;
  for (auto& s : other->subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(s);
        l && l->text().find(":00") != std::string::npos)
      ++hourTexts;
  EXPECT_EQ(hourTexts, 0);
  // With no slots there is nothing to draw, and a tap must not create a label.
  auto none = chart({step("2026-12-17 08:00:00", "500")}, 0);
  EXPECT_TRUE(barsOnly(strokesOf(*none)).empty());
  none->touchesBegan({100, 100});
  EXPECT_FALSE(none->label);
}

TEST_F(StepsChart, ATapShowsTheCountOfTheSlotAboveItsBar) {
  auto v = chart({step("2026-12-17 12:00:00", "600"), step("2026-12-17 13:00:00", "300")});
  strokesOf(*v);
  // One point off the centre still hits the slot. Only x chooses it: in the tap on slot 13 below,
  // y = 50 lies well above the top of that bar.
  v->touchesBegan({x(12) + 1, 50});
  ASSERT_TRUE(v->label);
  EXPECT_EQ(v->label->text(), "600");
  // The bar of 600 ends at y = 10 and the label is 10 high, so it fits exactly at the top edge.
  EXPECT_NEAR(v->label->y(), 0, 1e-6);
  // Keeps the first label alive after the chart replaces it, so its removal from the view can be
  // checked.
  auto first = v->label;
  v->touchesBegan({x(13), 50});
  EXPECT_EQ(v->label->text(), "300");
  EXPECT_FALSE(first->superview());
  v->touchesBegan({2, 50});  // left of every zone
  // A tap outside the slots leaves the last shown count in place instead of clearing it.
  EXPECT_EQ(v->label->text(), "300");
}

}  // namespace
