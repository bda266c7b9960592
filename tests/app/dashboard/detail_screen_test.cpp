// The day-detail screen: its panel and gauge for every measure, the steps figures, the sleep
// totals, the help page and the bars of both openers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/charts/HelpVC.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/dashboard/BPView.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/SleepView.h"
#include "app/dashboard/StepsView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::WindowTest;

std::string L(const std::string& key) {
  return text::localized(key);
}

EachModelPtr record(const std::string& type, const std::string& data, const std::string& date) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measureData = data;
  m->measuredate = date;
  return m;
}

// Tests store their files first, then call open, then read the public views and figures of the
// detail it returns.
class DetailScreen : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    store::UserDefaults::standard().setString("UserIDZuvo", "7");
  }
  // Sets the fields before presenting and then lets one second pass, so the caller gets a screen
  // whose labels and gauge are already built. The defaults stand for an own record on a filled
  // tile opened from home; isNull = 1 marks an empty tile and isLeft = true the side-menu variant.
  // A test that opens a second detail calls left() on the first and advances the clock before it.
  std::shared_ptr<HomeDetailVC> open(EachModelPtr m, bool isSelf = true, int64_t isNull = 0,
                                     bool isLeft = false) {
    auto d = std::make_shared<HomeDetailVC>();
    d->model = std::move(m);
    d->isSelf = isSelf;
    d->isNull = isNull;
    d->isLeft = isLeft;
    home->presentViewController(d, true);
    env.advance(1);
    return d;
  }
  // Stores the list through the shared network service under the given file name. Call it before
  // open, since the sleep totals and the steps of the day are ready once the screen is presented.
  static void writeFile(const std::string& name, const EachModelList& list) {
    NetworkService::shareServeUtil()->writeData(list, name);
  }
};

// ---- value panels and gauges ----

struct PanelCase {
  std::string name;
  std::string type, data;
  std::string shown;    // the value label
  std::string unitKey;  // "" for no unit line
  std::string gauge;
  double minimumHeight;
};

class DetailPanels : public DetailScreen, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(DetailPanels, ShowsValueUnitIconShareButtonAndTheGaugeUnderTheSeparator) {
  const auto& c = GetParam();
  auto d = open(record(c.type, c.data, "2016-03-05 08:30:00"));
  ASSERT_TRUE(d->valueLabel);
  EXPECT_EQ(d->valueLabel->text(), c.shown);
  EXPECT_EQ(d->dateLabel->text(), L("week_sat") + " 05 / 08:30");
  const double u = c.unitKey.empty() ? 0 : 30;
  if (!c.unitKey.empty()) {
    EXPECT_TRUE(driver.screenContains(L(c.unitKey)));
  }
  EXPECT_EQ(d->shareButton->frame(), (ui::Rect{112.5, 44 + 44 + u + 60, 150, 30}));
  EXPECT_EQ(d->LineView->y(), d->shareButton->bottom() + 10);
  // The pill's picture and title stand in its middle, as much room left of them as right.
  d->shareButton->layoutIfNeeded();
  const double left = d->shareButton->imageView()->x();
  const double right = 150 - d->shareButton->titleLabel()->right();
  EXPECT_NEAR(left, right, 1);
  ASSERT_TRUE(d->gauge);
  EXPECT_EQ(d->gauge->kindName(), c.gauge);
  const double y = d->LineView->y() + 0.6 + 0.6;
  EXPECT_DOUBLE_EQ(d->gauge->y(), y);
  // For Heart Rate the button ends at 208, the separator stands at 218 and the gauge starts at
  // 219.2, which leaves 667 - 219.2 - 64 = 383.8, exactly the minimum. Without the 30 high unit
  // line the start is 189.2 and the rest 413.8, so both sides of max agree on this screen height.
  EXPECT_DOUBLE_EQ(d->gauge->height(), std::max(667 - y - 64, c.minimumHeight));
  EXPECT_EQ(d->secondView->contentSize().height, y + d->gauge->height());
  EXPECT_EQ(d->gauge->colorNumber,
            HomeDetailVC::measureTable()[*HomeDetailVC::measureIndex(c.type)].color);
}

// The last argument turns the first field into the test's name, so that field must be unique and
// free of spaces. Blood pressure has two cases: "120/80" is shown as it is, while "120" without a
// slash is no pair and shows "--".
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DetailPanels,
    ::testing::Values(
        PanelCase{"BloodPressure", "Blood Pressure", "120/80", "120/80", "draw_Systolic", "BPView",
                  383.8},
        PanelCase{"BloodPressureWithoutSlash", "Blood Pressure", "120", "--", "draw_Systolic",
                  "BPView", 383.8},
        PanelCase{"HeartRate", "Heart Rate", "72", "72", "draw_Per_minute", "HRView", 383.8},
        PanelCase{"BreathRate", "Breath Rate", "16", "16", "draw_Per_minute", "BRView", 383.8},
        PanelCase{"Mood", "Mood", "Calm", "Calm", "", "MoodView", 413.8},
        PanelCase{"Fatigue", "Fatigue", "Very tired", "Very tired", "", "FatigueView", 413.8},
        PanelCase{"ECG", "ECG", "Abnormal", "Abnormal", "", "ECGView", 413.8}),
    [](const auto& info) { return info.param.name; });

// The mood gauge gets the localized text of a mood row, not the record's own word: "Excitement"
// gives the excitement text, and an unknown word such as "Something" falls back to the depression
// row. Blood pressure goes over unchanged as "125/85" and makes two bars.
TEST_F(DetailScreen, GaugesGetTheRecordValueAndMoodItsRowText) {
  auto mood = open(record("Mood", "Excitement", "2016-03-05 08:30:00"));
  EXPECT_EQ(mood->gauge->value, L("groud_excitement"));
  mood->left();
  env.advance(1);
  auto other = open(record("Mood", "Something", "2016-03-05 08:30:00"));
  EXPECT_EQ(other->gauge->value, L("groud_depression"));
  other->left();
  env.advance(1);
  auto bp = open(record("Blood Pressure", "125/85", "2016-03-05 08:30:00"));
  EXPECT_EQ(bp->gauge->value, "125/85");
  EXPECT_EQ(bp->gauge->bars().size(), 2u);
}

// Each case has both the empty-tile date and isNull = 1. The dashes must not be judged as a value:
// no bars may appear, and the gauge's labels have to stay grey, so that no range looks like a
// verdict.
TEST_F(DetailScreen, AnEmptyTileGivesItsGaugeNoValueToJudge) {
  struct EmptyCase {
    std::string type, data;
  };
  const EmptyCase cases[] = {
      {"Mood", "--"},        {"Heart Rate", "--"}, {"Blood Pressure", "--/--"},
      {"Breath Rate", "--"}, {"Fatigue", "--"},    {"ECG", "--"}};
  for (const auto& c : cases) {
    auto d = open(record(c.type, c.data, HomeDetailVC::kEmptyRecordDate), true, 1);
    ASSERT_TRUE(d->gauge) << c.type;
    EXPECT_TRUE(d->gauge->bars().empty()) << c.type;
    d->gauge->layoutIfNeeded();
    for (auto& v : d->gauge->subviews()) {
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) {
        EXPECT_EQ(l->textColor(), GaugeView::grey()) << c.type << ": " << l->text();
      }
    }
    d->left();
    env.advance(1);
  }
}

// Without a table row there is no gauge and no share button, and the scroll content ends at the
// separator instead of at the bottom of a gauge.
TEST_F(DetailScreen, AKindOutsideTheTableShowsItsValueWithoutAGauge) {
  auto d = open(record("Energy", "42", "2016-03-05 08:30:00"));
  EXPECT_FALSE(d->gauge);
  EXPECT_EQ(d->valueLabel->text(), "42");
  EXPECT_TRUE(d->LineView);
  EXPECT_FALSE(d->shareButton);
  EXPECT_EQ(d->secondView->contentSize().height, d->LineView->bottom());
  // Its help page is the mood and energy page.
  d->rightMenth();
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(d->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->selectedControl, 4);
}

// An empty date and an empty value both turn into "--". The second detail has no model, and
// presenting it must still work and leave the gauge unset.
TEST_F(DetailScreen, ARecordWithoutDateOrFieldsDoesNotFail) {
  auto d = open(record("Blood Pressure", "", ""));
  EXPECT_EQ(d->dateLabel->text(), "--");
  EXPECT_EQ(d->valueLabel->text(), "--");
  auto none = std::make_shared<HomeDetailVC>();
  home->presentViewController(none, false);
  env.advance(1);
  EXPECT_FALSE(none->gauge);
}

// ---- steps ----

struct StepsCase {
  std::string steps;
  std::string metric, metricUnit, imperial, imperialUnit, calories, caloriesUnit;
};

TEST(StepsFigures, DistanceAndCaloriesOfAStepCount) {
  // About 0.041 kcal a step, rounded as the metres are: kilocalories at every size.
  const StepsCase cases[] = {
      {"1000", "762", "step_m", "2500", "step_ft", "41", "kcal_str"},
      {"5000", "3.8", "step_km", "2.4", "step_miles", "205", "kcal_str"},
      {"30000", "22.9", "step_km", "14.2", "step_miles", "1230", "kcal_str"},
      {"0", "0", "step_m", "0", "step_ft", "0", "kcal_str"},
      {"718", "547", "step_m", "1795", "step_ft", "29", "kcal_str"},
      {"999", "761", "step_m", "2497", "step_ft", "41", "kcal_str"},
      {"1312", "1.0", "step_km", "0.6", "step_miles", "54", "kcal_str"},
      {"1313", "1.0", "step_km", "0.6", "step_miles", "54", "kcal_str"},
      {"24368", "18.6", "step_km", "11.5", "step_miles", "999", "kcal_str"},
      {"24381", "18.6", "step_km", "11.5", "step_miles", "1000", "kcal_str"},
      {"140677", "107.2", "step_km", "66.6", "step_miles", "5770", "kcal_str"},
      {"--", "--", "step_m", "--", "step_ft", "--", "kcal_str"},
      {"abc", "0", "step_m", "0", "step_ft", "0", "kcal_str"},
      {"99999999999999999999999999999999999999999999999", "1000000000000000000000000000000000000.0",
       "step_km", "", "step_miles", "9200000000000000000", "kcal_str"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    // A step comes to about 0.762 m or 2.5 ft: 1000 steps give 762 m and 2500 ft. At 1312 steps
    // the 999.7 m round to 1000, so the figures change to "1.0" km and "0.6" miles. A count of
    // "--" is passed through with the small units, and "abc" counts as 0.
    auto f = HomeDetailVC::stepsFigures(c.steps);
    // A count of 40 characters or more is compared by its units only; the figures in its row are
    // not used.
    if (c.steps.size() < 40) {
      EXPECT_EQ(f.metric, c.metric);
      EXPECT_EQ(f.imperial, c.imperial);
      EXPECT_EQ(f.calories, c.calories);
    }
    EXPECT_EQ(f.metricUnit, c.metricUnit);
    EXPECT_EQ(f.imperialUnit, c.imperialUnit);
    EXPECT_EQ(f.caloriesUnit, c.caloriesUnit);
  }
}

// The panel shows the count of the opened record, 5000, while the gauge gets the stored records of
// the same day: 300 and 600 in file order, without the 900 of the day before.
TEST_F(DetailScreen, StepsPanelShowsTheFiguresAndTheGaugeGetsTheStepsOfTheDay) {
  writeFile("HomeStepsData", {record("Steps", "300", "2016-03-05 08:00:00"),
                              record("Steps", "900", "2016-03-04 09:00:00"),
                              record("Steps", "600", "2016-03-05 12:00:00")});
  auto d = open(record("Steps", "5000", "2016-03-05 12:00:00"));
  ASSERT_EQ(d->stepsValueLabels.size(), 4u);
  EXPECT_EQ(d->stepsValueLabels[0]->text(), "5000 " + L("step_str"));
  EXPECT_EQ(d->stepsValueLabels[1]->text(), "3.8 " + L("step_km"));
  EXPECT_EQ(d->stepsValueLabels[2]->text(), "2.4 " + L("step_miles"));
  EXPECT_EQ(d->stepsValueLabels[3]->text(), "205 " + L("kcal_str"));
  EXPECT_EQ(d->stepsValueLabels[3]->frame(), (ui::Rect{265, 144, 100, 50}));
  // The last figure starts at 144 and is 50 high; 10 below it the button stands at 204.
  EXPECT_EQ(d->shareButton->y(), 204);
  auto steps = std::dynamic_pointer_cast<StepsView>(d->gauge);
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->number, 24);
  ASSERT_EQ(steps->dataSource.size(), 2u);
  EXPECT_EQ(steps->dataSource[0]->measureData, "300");
  EXPECT_EQ(steps->dataSource[1]->measureData, "600");
}

// For a followed person the stored file is left out, even though it has a record of the same day.
// The gauge gets the very object that is the detail's model, and the unknown count puts "-- "
// before the unit in each of the labels.
TEST_F(DetailScreen, AFollowedPersonsStepsGaugeGetsTheRecordAlone) {
  writeFile("HomeStepsData", {record("Steps", "300", "2016-03-05 08:00:00")});
  auto d = open(record("Steps", "--", "2016-03-05 12:00:00"), false);
  auto steps = std::dynamic_pointer_cast<StepsView>(d->gauge);
  ASSERT_EQ(steps->dataSource.size(), 1u);
  EXPECT_EQ(steps->dataSource[0], d->model);
  for (auto& l : d->stepsValueLabels) EXPECT_EQ(l->text().substr(0, 3), "-- ");
}

// ---- sleep ----

TEST(SleepTexts, MinutesAndHoursOfSleepTexts) {
  // Text with a colon is read as hours and minutes, 1 * 60 + 30 = 90, and a lone number as
  // minutes. Seconds are dropped, so "2:05:59" gives 125; text without digits gives 0.
  EXPECT_EQ(HomeDetailVC::sleepTextMinutes("1:30"), 90);
  EXPECT_EQ(HomeDetailVC::sleepTextMinutes("45"), 45);
  EXPECT_EQ(HomeDetailVC::sleepTextMinutes(""), 0);
  EXPECT_EQ(HomeDetailVC::sleepTextMinutes("x:y"), 0);
  EXPECT_EQ(HomeDetailVC::sleepTextMinutes("2:05:59"), 125);
  EXPECT_EQ(HomeDetailVC::TimeInterToString(0), "00:00");
  EXPECT_EQ(HomeDetailVC::TimeInterToString(450), "07:30");
  // The argument is in minutes and the hours do not wrap at a day: 1500 / 60 gives "25:00".
  EXPECT_EQ(HomeDetailVC::TimeInterToString(1500), "25:00");
  auto s = HomeDetailVC::illuminatedString("07 h 30 min");
  // Digits get one colour and unit words another: positions 0 and 5 are the starts of "07" and
  // "30", 3 and 8 those of "h" and "min".
  EXPECT_EQ(s.colorAt(0), ui::Color::rgb(10, 113, 180));
  EXPECT_EQ(s.colorAt(3), ui::Color::rgb(123, 124, 127));
  EXPECT_EQ(s.colorAt(5), ui::Color::rgb(10, 113, 180));
  EXPECT_EQ(s.colorAt(8), ui::Color::rgb(123, 124, 127));
}

// In the 3:10 record the 3 counts as seconds: from 01:00:03 to the anchor at 11:01:01 is 10 h 0
// min 58 s, just over the limit. A distance of exactly ten hours is still in, and so is a record
// later than its anchor, as 09:00 is after 05:00.
TEST_F(DetailScreen, OwnSleepSumsTheRecordsWithinTenHoursOfTheChain) {
  // The walk goes from the last record to the first; each record kept becomes the anchor, and
  // the leading number of a value is added as seconds.
  writeFile("HomeDetailFile",
            {record("SLEEP DEEP", "0:45", "2016-03-04 09:00:00"),    // 4 h after the light sleep
             record("SLEEP LIGHT", "2:00", "2016-03-04 05:00:00"),   // 6 h before the wake-up
             record("SLEEP LIGHT", "3:10", "2016-03-04 01:00:00"),   // 10 h 0 min 58 s: out
             record("TURN OVER", "0", "2016-03-04 11:01:01"),        // exactly 10 h: in
             record("SLEEP DEEP", "1:30", "2016-03-04 21:01:01")});  // 9 h 58 min 58 s: in
  // The chain starts from the opened record, at 07:00 on the 5th, and keeps four of the five
  // stored records. Deep sleep is 90 + 45 = 135 minutes and light sleep 120, together 255, shown
  // as 4 h 15 min. The turn-over counts as the one wake-up.
  auto d = open(record("Sleep", "7:35", "2016-03-05 07:00:00"));
  ASSERT_EQ(d->sleepValueLabels.size(), 4u);
  EXPECT_EQ(d->deepSleepTime, 135);
  EXPECT_EQ(d->sleepValueLabels[0]->text(), "04 " + L("time_hour") + " 15 " + L("time_min"));
  EXPECT_EQ(d->sleepValueLabels[1]->text(), "02 " + L("time_hour") + " 15 " + L("time_min"));
  EXPECT_EQ(d->sleepValueLabels[2]->text(), "02 " + L("time_hour") + " 00 " + L("time_min"));
  // One wake-up reads "1 time", without a leading zero.
  EXPECT_EQ(d->sleepValueLabels[3]->text(), "1 " + L("sleep_times_one"));
  EXPECT_EQ(L("sleep_times_one"), "time");
  // Each record counted is logged with its type, value and date.
  EXPECT_TRUE(env.logContains("alModel = SLEEP DEEP, 1:30, 2016-03-04 21:01:01"));
  // The verdict follows the length shown above it, not the record's own text.
  auto gauge = std::dynamic_pointer_cast<SleepView>(d->gauge);
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->value, "04:15");
  EXPECT_EQ(gauge->deepTime, 135);
  EXPECT_EQ(d->shareButton->y(), 44 + 150 + 40 + 10);
  EXPECT_DOUBLE_EQ(d->gauge->height(), std::max(667 - (d->LineView->y() + 1.2) - 64, 317.8));
}

// The empty tile wins over data that is there: neither the stored deep sleep nor the record's own
// "7:35" may reach the screen. The gauge is handed a length of zero and a deep sleep of 0 minutes.
TEST_F(DetailScreen, AnEmptyTileOfTheOwnDataShowsDashesAndAnEmptyGauge) {
  writeFile("HomeDetailFile", {record("SLEEP DEEP", "1:30", "2016-03-05 02:00:00")});
  auto d = open(record("Sleep", "7:35", HomeDetailVC::kEmptyRecordDate), true, 1);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(d->sleepValueLabels[r]->text(), "-- " + L("time_hour") + " -- " + L("time_min"));
  EXPECT_EQ(d->sleepValueLabels[3]->text(), "-- " + L("sleep_times"));
  auto gauge = std::dynamic_pointer_cast<SleepView>(d->gauge);
  EXPECT_EQ(gauge->value, "00:00:00");
  EXPECT_EQ(gauge->deepTime, 0);
}

TEST_F(DetailScreen, AFollowedPersonsSleepTileShowsItsOwnData) {
  auto m = record("Sleep", "7:45", "2016-03-05 07:00:00");
  m->deepSleepTime = "2:05";
  m->lightSleepTime = "5:40";
  m->wakeupTimes = "3";
  // isNull is 1 here as well, yet the figures are shown: for a followed person the record's own
  // content decides, not the flag alone.
  auto d = open(m, false, 1);
  EXPECT_EQ(d->sleepValueLabels[0]->text(), "07 " + L("time_hour") + " 45 " + L("time_min"));
  EXPECT_EQ(d->sleepValueLabels[3]->text(), "3 " + L("sleep_times"));
  // The totals are texts with two-digit hours, so "5:40" comes back as "05:40", while the wake-up
  // count stays as the record gives it. The gauge gets the deep sleep in minutes instead: 2 * 60 +
  // 5 = 125.
  auto totals = d->getSleepData(false);
  EXPECT_EQ(totals["sleep"], "07:45");
  EXPECT_EQ(totals["deepSleep"], "02:05");
  EXPECT_EQ(totals["lightSleep"], "05:40");
  EXPECT_EQ(totals["weakUpTime"], "3");
  auto gauge = std::dynamic_pointer_cast<SleepView>(d->gauge);
  EXPECT_EQ(gauge->value, "07:45");
  EXPECT_EQ(gauge->deepTime, 125);
  // A followed person's empty tile stays empty.
  d->left();
  env.advance(1);
  auto empty = open(record("Sleep", "", HomeDetailVC::kEmptyRecordDate), false, 1);
  EXPECT_EQ(std::dynamic_pointer_cast<SleepView>(empty->gauge)->value, "00:00:00");
}

// A followed person's night without some of its figures: what the record lacks shows "--"
// and is not rated; what it has shows as it is.
TEST_F(DetailScreen, AFollowedPersonsMissingFiguresAreNeitherShownNorRated) {
  const std::string none = "-- " + L("time_hour") + " -- " + L("time_min");
  struct Case {
    const char* name;
    const char *deep, *light, *wake;
    std::vector<std::string> rows;  // duration, deep, light, wake-ups
    std::string gaugeValue;
    // No value means that deep sleep is unknown and is not rated. That differs from 0, which the
    // own empty tile hands to its gauge.
    std::optional<int64_t> gaugeDeep;
  } cases[] = {
      {"nothing but the length",
       "",
       "",
       "",
       {"07 " + L("time_hour") + " 41 " + L("time_min"), none, none, "-- " + L("sleep_times")},
       "07:41",
       std::nullopt},
      {"no wake-ups",
       "2:05",
       "5:36",
       "",
       {"07 " + L("time_hour") + " 41 " + L("time_min"),
        "02 " + L("time_hour") + " 05 " + L("time_min"),
        "05 " + L("time_hour") + " 36 " + L("time_min"), "-- " + L("sleep_times")},
       "07:41",
       125},
      {"no light sleep",
       "2:05",
       "",
       "3",
       {"07 " + L("time_hour") + " 41 " + L("time_min"),
        "02 " + L("time_hour") + " 05 " + L("time_min"), none, "3 " + L("sleep_times")},
       "07:41",
       125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The length carries seconds here; both the row and the gauge must show it without them.
    auto m = record("Sleep", "07:41:00", "2016-03-05 07:00:00");
    m->deepSleepTime = c.deep;
    m->lightSleepTime = c.light;
    m->wakeupTimes = c.wake;
    auto d = open(m, false, 1);
    ASSERT_EQ(d->sleepValueLabels.size(), 4u);
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(d->sleepValueLabels[r]->text(), c.rows[r]) << r;
    auto gauge = std::dynamic_pointer_cast<SleepView>(d->gauge);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->value, c.gaugeValue);
    EXPECT_EQ(gauge->deepTime, c.gaugeDeep);
    // No deep sleep, no verdict on it: none of its column's words is highlighted.
    if (!c.gaugeDeep)
      for (const char* key :
           {"sleep_excellent", "sleep_good", "sleep_sufficient", "sleep_not_sufficent"}) {
        auto word = std::dynamic_pointer_cast<ui::Label>(driver.findByText(L(key)));
        ASSERT_TRUE(word) << key;
        EXPECT_EQ(word->textColor(), SleepView::darkGrey()) << key;
      }
    d->left();
    env.advance(1);
  }
}

// ---- bars, help and leaving ----

TEST_F(DetailScreen, HomeVariantHasTitleAndHelpButtonAndNoBatteryItem) {
  auto d = open(record("Heart Rate", "72", "2016-03-05 08:30:00"));
  EXPECT_FALSE(NetworkService::shareServeUtil()->isBackMyTimeLine);
  EXPECT_TRUE(driver.screenContains(L("home_heart")));
  ASSERT_TRUE(d->helpButton);
  EXPECT_EQ(d->helpButton->currentTitle(), L("more_info"));
  EXPECT_FALSE(d->navItem);
  // The same packet gives a battery level in the side-menu variant. Here there is no battery view
  // to replace, and the message must not make one.
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::battery_state_result,
                                                 std::string("1234050000550000"));
  EXPECT_FALSE(d->batteryView);
  ASSERT_TRUE(driver.tap(L("more_info")));
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(d->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->selectedControl, 0);
  EXPECT_EQ(help->max_str, "120");
  EXPECT_EQ(help->min_str, "50");
  EXPECT_EQ(help->bpm_str, "80 BPM");
  EXPECT_TRUE(driver.screenContains("80 BPM"));
  ASSERT_TRUE(driver.tap("@leftArrow"));  // the help page's arrow
  env.advance(1);
  EXPECT_FALSE(d->presentedViewController());
  ASSERT_TRUE(driver.tap("@leftArrow"));  // the detail's arrow
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(DetailScreen, HelpPagesFollowTheMeasureType) {
  const std::pair<const char*, int> cases[] = {
      {"Heart Rate", 0}, {"ECG", 1},    {"Blood Pressure", 2}, {"Breath Rate", 3}, {"Mood", 4},
      {"Fatigue", 4},    {"Energy", 4}, {"Steps", 5},          {"Sleep", 6}};
  for (auto [type, page] : cases) EXPECT_EQ(HomeDetailVC::helpPage(type), page) << type;
  // A turn-over is a sleep event without a help page of its own, so the lookup gives no value
  // instead of falling back to some page.
  EXPECT_FALSE(HomeDetailVC::helpPage("TURN OVER"));
  auto d = open(record("Mood", "Calm", "2016-03-05 08:30:00"));
  d->rightMenth();
  env.advance(1);
  auto help = std::dynamic_pointer_cast<HelpVC>(d->presentedViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->selectedControl, 4);
  EXPECT_EQ(help->max_str, "");
}

// The battery view is not changed in place. A packet with a valid level makes a new view, takes
// the old one off its superview and puts the new one into the navigation item, so a pointer kept
// from before the packet refers to a view that is no longer shown.
TEST_F(DetailScreen, SideMenuVariantShowsLogoAndBatteryItemThatFollowsTheWearable) {
  auto d = open(record("Steps", "4321", "2016-03-05 09:00:00"), false, 0, true);
  ASSERT_TRUE(d->navItem);
  EXPECT_FALSE(d->helpButton);
  ASSERT_TRUE(d->batteryView);
  auto first = d->batteryView;
  // The wearable is marked as bound before the packet arrives. The level stands in the sixth pair
  // of hex digits: "55" is 5 * 16 + 5 = 85, which gives "85%".
  ZuvoBLETool::shareInstance()->isBind = true;
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::battery_state_result,
                                                 std::string("1234050000550000"));
  EXPECT_EQ(BatteryBarItem::battery(), "85%");
  EXPECT_NE(d->batteryView, first);
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(d->navItem->rightBarButtonItem()->customView, d->batteryView);
  // A level of 0, or a packet too short, changes nothing.
  auto second = d->batteryView;
  // Here the sixth pair is "00", and the text "12" ends before that pair; both leave the view and
  // the 85% as they were.
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::battery_state_result,
                                                 std::string("1234050000000000"));
  base::NotificationCenter::defaultCenter().post(DeviceNotificationName::battery_state_result,
                                                 std::string("12"));
  EXPECT_EQ(d->batteryView, second);
  EXPECT_EQ(BatteryBarItem::battery(), "85%");
  ASSERT_TRUE(driver.tap("@leftArrow"));
  env.advance(1);
  EXPECT_FALSE(home->presentedViewController());
}

}  // namespace
