// The report pages of blood pressure, breath rate, mood and fatigue, steps and sleep: a road
// through every page and period against the fake server's statistics, then each page's texts
// and verdicts from fixed replies, and the ECG history row that opens the replay.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECGVideoController.h"
#include "app/charts/HRV_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/reports/ECGReplayLink.h"
#include "app/reports/MyReportVC.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportStatistics.h"
#include "tests/app/reports/ReportFixture.h"
#include "tests/support/AppHarness.h"

namespace {

using base::Value;
using testing_support::AppHarness;

using report_tests::L;
using report_tests::rec;

// The first test reads the pages after real requests to the fake server. The tests after it that
// open the report hand fixed replies straight to the draw methods, so these records matter to the
// first test alone.
class MeasurePanels : public report_tests::ReportFixture {
 protected:
  // The values are picked so that wrong arithmetic shows: the pressures average 128/85 but the
  // page must read 130/86, the breath rates 15 and 17 average 16, the steps sum to 4200 but the
  // page must read 3000, and the two nights average 7:45 against a newest night of 7:30.
  void SetUp() override {
    launchWith(
        {rec("Blood Pressure", "2026-12-17 08:10:00", "126/84"),
         rec("Blood Pressure", "2026-12-17 19:10:00", "130/86"),
         rec("Breath Rate", "2026-12-17 09:00:00", "15"),
         rec("Breath Rate", "2026-12-17 17:00:00", "17"),
         rec("Mood", "2026-12-17 10:00:00", "Calm"), rec("Fatigue", "2026-12-17 15:00:00", "Tired"),
         rec("Steps", "2026-12-17 08:00:00", "1200"), rec("Steps", "2026-12-17 10:00:00", "3000"),
         rec("Sleep", "2026-12-17 06:30:00", "7:30:00"),
         rec("Sleep", "2026-12-15 07:00:00", "8:00:00")});
  }

  // The clock moves one second after both choices, so the page is read only once the simulated
  // request has had time to be answered. Reading labels before that could show the previous page's
  // state.
  void select(const std::shared_ptr<MyReportVC>& r, int measure, int period) {
    r->first_segmentedControl->selectSegment(measure);
    r->second_segmentedControl->selectSegment(period);
    env.advance(1);
  }
};

// One report stays open throughout, so every step also checks that figures left by the page and
// period before it are replaced.
TEST_F(MeasurePanels, EveryPageShowsTheServersFiguresForEveryPeriod) {
  auto r = open();
  ASSERT_TRUE(r) << app.screen();
  struct Expect {
    int measure;
    // A function, not a string, because the label has to be read after select() has changed the
    // page. It captures the report by reference, so the report must outlive the table.
    std::function<std::string()> figure;
    std::string want;
    std::function<int64_t()> chartNumber;
  };
  // One wanted text serves all three periods because the records of these four measures all fall
  // on 2026-12-17, so day, week and month hold the same readings. Calm and Tired both stand at 50,
  // hence "50 50".
  const Expect pages[] = {
      // The newest reading of the period, not the mean of its two.
      {MyReportVC::BP, [&] { return r->SBP_label->text() + "/" + r->DBP_label->text(); }, "130/86",
       [&] { return r->bp_1_view->number; }},
      {MyReportVC::BR, [&] { return r->PER_label->text(); }, "16",
       [&] { return r->br_View->number; }},
      {MyReportVC::HRV, [&] { return r->fatigue_label->text() + " " + r->mood_label->text(); },
       "50 50", [&] { return r->hrv_view->number; }},
      {MyReportVC::STEP, [&] { return r->step_label->text(); }, "3000 " + L("step_str"),
       [&] { return r->step_View->number; }},
  };
  // Slots on the chart's time axis, indexed by period: 24 hours, 7 days, and the 31 days of
  // December.
  const int64_t numbers[] = {24, 7, 31};
  for (const auto& page : pages) {
    for (int period = 0; period < 3; ++period) {
      // Names the failing combination as measure/period, so a trace ending in "/2" means the
      // month.
      SCOPED_TRACE(std::to_string(page.measure) + "/" + std::to_string(period));
      select(r, page.measure, period);
      EXPECT_EQ(page.figure(), page.want);
      EXPECT_EQ(page.chartNumber(), numbers[period]);
    }
  }
  // Sleep is checked apart from the table because its card also carries the date of the night it
  // shows, and its week chart is compared in minutes.
  select(r, MyReportVC::SLEEP, 0);
  EXPECT_EQ(r->Duration_label->text(), "07 h 30 min");
  EXPECT_EQ(r->date_label_6->text(), "2026-12-17 06:30:00");
  select(r, MyReportVC::SLEEP, 1);
  // The card stands under the date of the week's last night and reads that night (7:30), not
  // the week's mean night (7:45); so does the month's.
  EXPECT_EQ(r->Duration_label->text(), "07 h 30 min");
  // The night of 2026-12-15 lies in the same week and is longer, yet neither its date nor its 8:00
  // may reach the card.
  EXPECT_EQ(r->date_label_6->text(), "2026-12-17 06:30:00");
  // Thursday's night as its day page reads it: 1:52 deep and 5:38 light.
  EXPECT_DOUBLE_EQ(std::stod(r->sleep_View->deep_arr[4]), 112);
  // Bucket 4 is Thursday in a week counted from Sunday as 0. The two bars add up to the night: 112
  // + 338 = 450 minutes, which is 7:30.
  EXPECT_DOUBLE_EQ(std::stod(r->sleep_View->light_arr[4]), 338);
  select(r, MyReportVC::SLEEP, 2);
  EXPECT_EQ(r->sleep_View->number, 31);
  EXPECT_EQ(r->Duration_label->text(), "07 h 30 min");
  EXPECT_EQ(r->date_label_6->text(), "2026-12-17 06:30:00");
  EXPECT_TRUE(app.driver().screenContains(L("Deep_sleep")));
}

// A reading counts only as two numbers around one slash. Anything else leaves the last good pair
// in place while the date and the chart still follow the new reply.
TEST_F(MeasurePanels, BloodPressureShowsAPairAndKeepsItsReadingOtherwise) {
  auto r = open();
  ASSERT_TRUE(r);
  // No reading yet: no figure.
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), "--/--");
  // This reply is drawn although its statusCode is 0, and the replies further down carry no
  // statusCode at all: blood pressure does not depend on it, unlike breath rate and steps.
  r->draw_BP_Statistical_dataSource(
      {{"statusCode", 0},
       {"measuredata", "128/85"},
       {"measuredate", "2026-12-17 08:00:00"},
       {"info", {{{"measureData", "128/85"}, {"measuredate", "2026-12-17 08:00:00"}}}}},
      24);
  EXPECT_EQ(r->SBP_label->text(), "128");
  EXPECT_EQ(r->DBP_label->text(), "85");
  EXPECT_DOUBLE_EQ(r->locaView->SBP, 128);
  EXPECT_DOUBLE_EQ(r->locaView->DBP, 85);
  // The 24-slot chart files a reading under its hour, so 08:00 lands in slot 8, and the upper
  // number goes to the red series.
  EXPECT_EQ(r->bp_1_view->red_arr[8], "128");
  EXPECT_DOUBLE_EQ(r->bp_1_view->y(), 251);
  // One number, three numbers and no text. The order matters: the pair 128/85 drawn above is what
  // each of these must leave standing.
  for (const char* reading : {"128", "128/85/70", ""}) {
    r->draw_BP_Statistical_dataSource(
        {{"measuredata", reading}, {"measuredate", "2026-12-16"}, {"info", Value::array()}}, 7);
    EXPECT_EQ(r->SBP_label->text(), "128") << reading;
    EXPECT_DOUBLE_EQ(r->locaView->DBP, 85) << reading;
    // The date comes from the refused reply, so it moves on even though the figures beside it do
    // not.
    EXPECT_EQ(r->date_label_2->text(), "2026-12-16");
    EXPECT_EQ(r->bp_1_view->number, 7);
  }
  // A missing reply resets the pair held by locaView to 0 and empties the chart, but the label
  // keeps its last text.
  r->draw_BP_Statistical_dataSource(nullptr, 31);
  EXPECT_DOUBLE_EQ(r->locaView->SBP, 0);
  EXPECT_DOUBLE_EQ(r->locaView->DBP, 0);
  EXPECT_EQ(r->SBP_label->text(), "128");
  EXPECT_TRUE(r->bp_1_view->dataSource.is_null());
}

TEST_F(MeasurePanels, BreathRateShowsOnlyASuccessfulReply) {
  auto r = open();
  ASSERT_TRUE(r);
  // The success reply needs at least one row here, because a reply without rows shows "--"
  // whatever its rate says.
  const Value readings =
      Value::array({{{"avgBr", 16}, {"count", 2}, {"measuredate", "2026-12-17 09"}}});
  // Drawn first so that the failed replies below have a figure to keep.
  r->draw_BR_Statistical_dataSource(
      {{"statusCode", 1}, {"breath", 16}, {"measuredate", "2026-12-17"}, {"info", readings}}, 24);
  EXPECT_EQ(r->PER_label->text(), "16");
  EXPECT_DOUBLE_EQ(r->br_View->y(), 201);
  // A failed status, no reply at all, and a status given as the text "2". Their rate of 30 differs
  // from 16, so a label wrongly overwritten would be noticed.
  for (const Value& reply : {Value{{"statusCode", 0}, {"breath", 30}}, Value(),
                             Value{{"statusCode", "2"}, {"breath", 30}}}) {
    r->draw_BR_Statistical_dataSource(reply, 7);
    EXPECT_EQ(r->PER_label->text(), "16");
    // The label keeps its old rate but the chart does not keep its old data.
    EXPECT_TRUE(r->br_View->dataSource.is_null());
  }
  // A period without readings has no rate: "--", not the reply's 0, as the heart rate shows.
  for (const Value& info : {Value::array(), Value()}) {
    // An empty list and a null one are treated alike. The status is 1, so the date is taken from
    // the reply even though there is no rate to show.
    r->draw_BR_Statistical_dataSource(
        {{"statusCode", 1}, {"breath", 0}, {"measuredate", "2026-12-18"}, {"info", info}}, 24);
    EXPECT_EQ(r->PER_label->text(), "--");
    EXPECT_EQ(r->date_label_3->text(), "2026-12-18");
  }
}

// Each row's word sets four things together: the bar, the number, the word shown and the chart's
// data. Matching is by exact letter case, so "Very tired" is known and "Very Tired" is not.
TEST_F(MeasurePanels, MoodAndFatigueWordsSetBarsNumbersWordsAndIcons) {
  auto r = open();
  ASSERT_TRUE(r);
  // Before any level word: no figure.
  EXPECT_EQ(r->fatigue_label->text(), "--");
  EXPECT_EQ(r->mood_label->text(), "--");
  // Mood and fatigue rows both travel under "newfatigue". The lists "fatigue" and "mood" stay
  // empty to show that the panel does not need them.
  auto fill = [&](Value rows) {
    r->draw_HRV_Statistical_dataSource(
        {{"newfatigue", std::move(rows)}, {"fatigue", Value::array()}, {"mood", Value::array()}},
        7);
  };
  // The type alone decides which half of the panel a row changes, fatigue or mood.
  auto row = [](const char* type, const char* word) {
    return Value{{"measuretype", type}, {"measureData", word}, {"measuredate", "2026-12-17"}};
  };
  struct Case {
    const char* type;
    const char* word;
    // A fraction of the full bar, and a hundredth of the number shown: 0.75 goes with "75". An
    // unknown word gives 0 and "--".
    float progress;
    // The localization key of the word under the bar. "Low", "Depression" and "Low" with a leading
    // backspace character share one key.
    const char* key;
    const char* number;
  };
  // Each bar stands at its number on the chart's 0 to 100 axis: 75 is three quarters, not full.
  const Case cases[] = {{"Fatigue", "Normal", 0.25f, "Fatigue_normal", "25"},
                        {"Fatigue", "Tired", 0.5f, "Fatigue_tired", "50"},
                        {"Fatigue", "Very tired", 0.75f, "Fatigue_verytired", "75"},
                        {"Fatigue", "Very Tired", 0, "tired_label", "--"},
                        {"Mood", "Calm", 0.5f, "Mood_Calm", "50"},
                        {"Mood", "Low", 0.25f, "groud_depression", "25"},
                        {"Mood", "\bLow", 0.25f, "groud_depression", "25"},
                        {"Mood", "Depression", 0.25f, "groud_depression", "25"},
                        {"Mood", "Excitement", 0.75f, "Mood_Excitement", "75"},
                        {"Mood", "calm", 0, "tired_label", "--"}};
  // The cases run in order on one page, so an unknown word placed after a known one proves that
  // the old value is cleared: "Very Tired" follows 75 and must give "--", not keep 75.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.word);
    fill(Value::array({row(c.type, c.word)}));
    const bool fatigue = std::string(c.type) == "Fatigue";
    EXPECT_DOUBLE_EQ((fatigue ? r->fatigue_PV : r->mood_PV)->progress(), c.progress);
    EXPECT_EQ((fatigue ? r->tired_label : r->general_label)->text(), L(c.key));
    EXPECT_EQ((fatigue ? r->fatigue_label : r->mood_label)->text(), c.number);
  }
  // The last row of a type decides; a reply with only mood keeps the fatigue elements.
  fill({row("Fatigue", "Normal"), row("Fatigue", "Very tired")});
  EXPECT_EQ(r->fatigue_label->text(), "75");
  fill(Value::array({row("Mood", "Calm")}));
  EXPECT_EQ(r->fatigue_label->text(), "75");
  EXPECT_EQ(r->date_label_4->text(), "2026-12-17");
  // An empty list and a missing reply differ. The empty list clears the date and leaves mood_arr
  // set, while the null reply below turns mood_arr to null. Both leave the last mood number
  // standing.
  fill(Value::array());
  EXPECT_EQ(r->date_label_4->text(), "");
  EXPECT_EQ(r->mood_label->text(), "50");
  EXPECT_FALSE(r->hrv_view->mood_arr.is_null());
  r->draw_HRV_Statistical_dataSource(nullptr, 24);
  EXPECT_TRUE(r->hrv_view->mood_arr.is_null());
  EXPECT_EQ(r->mood_label->text(), "50");
}

// The expected texts fit about 0.762 m, or 2.5 ft, a step. So 718 steps give 547 m and 1795 ft,
// and a single step rounds up to 1 m and 3 ft.
TEST_F(MeasurePanels, StepsGiveDistanceAndCalories) {
  auto r = open();
  ASSERT_TRUE(r);
  struct Case {
    // Held as a JSON value because the total may arrive as a number or as text, like "24381". The
    // texts "nan" and "1e39", the latter more than a float can hold, count as 0 steps.
    Value steps;
    // line1 is metric and line2 imperial, and both change to the larger unit together. At 1312
    // steps the distance is about 999.7 m, which rounds to 1000, so the page already reads 1.0 km
    // and 0.6 miles.
    std::string line1, line2, calories;
  };
  const std::string m = L("step_m"), ft = L("step_ft"), km = L("step_km"), mi = L("step_miles"),
                    kcal = L("kcal_str");
  // About 0.041 kcal a step: the calories are kilocalories at every size; metres and calories
  // are rounded, not cut.
  const Case cases[] = {
      {0, "0 " + m, "0 " + ft, "0 " + kcal},
      {1, "1 " + m, "3 " + ft, "0 " + kcal},
      {718, "547 " + m, "1795 " + ft, "29 " + kcal},
      {1000, "762 " + m, "2500 " + ft, "41 " + kcal},
      {1312, "1.0 " + km, "0.6 " + mi, "54 " + kcal},
      {1313, "1.0 " + km, "0.6 " + mi, "54 " + kcal},
      {24368, "18.6 " + km, "11.5 " + mi, "999 " + kcal},
      {"24381", "18.6 " + km, "11.5 " + mi, "1000 " + kcal},
      {140677, "107.2 " + km, "66.6 " + mi, "5770 " + kcal},
      {"nan", "0 " + m, "0 " + ft, "0 " + kcal},
      {"1e39", "0 " + m, "0 " + ft, "0 " + kcal},
  };
  // One row is enough to make the period count as having data. Without it the page would show "--"
  // instead of the computed figures.
  const Value day = Value::array({{{"measureData", 1}, {"date", "2026-12-17"}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps.dump());
    r->draw_STEP_Statistical_dataSource(
        {{"statusCode", 1}, {"stepsInTotal", c.steps}, {"info", day}}, 7);
    EXPECT_EQ(r->distance_steps1->text(), c.line1);
    EXPECT_EQ(r->distance_steps2->text(), c.line2);
    EXPECT_EQ(r->calories_calories->text(), c.calories);
  }
  // A total beyond every whole-number type: the calories stop at the largest whole number.
  r->draw_STEP_Statistical_dataSource({{"statusCode", 1}, {"stepsInTotal", 1e30}, {"info", day}},
                                      7);
  // 1e30 steps would come to about 4e28 kcal, while a signed 64-bit integer ends near 9.22e18, so
  // the text stops just below that limit.
  EXPECT_EQ(r->calories_calories->text(), "9200000000000000000 " + kcal);
  // Rows without a total are not the no-data form: the step label loses its number but shows no
  // "--", and the calories read 0.
  r->draw_STEP_Statistical_dataSource({{"statusCode", 1}, {"info", day}}, 7);
  EXPECT_EQ(r->step_label->text(), " " + L("step_str"));
  EXPECT_EQ(r->calories_calories->text(), "0 " + kcal);
  // No reply, a failed one, or a period without step records (an account with no data, whose
  // reply says 0): no figures.
  for (const Value& reply :
       {Value(), Value{{"statusCode", 0}, {"stepsInTotal", 5}},
        Value{{"statusCode", 1}, {"stepsInTotal", 0}, {"info", Value::array()}},
        Value{{"statusCode", 1}, {"stepsInTotal", 0}}}) {
    r->draw_STEP_Statistical_dataSource(reply, 24);
    EXPECT_EQ(r->step_label->text(), "-- " + L("step_str"));
    EXPECT_EQ(r->distance_steps1->text(), "-- " + m);
    EXPECT_EQ(r->distance_steps2->text(), "-- " + ft);
    EXPECT_EQ(r->calories_calories->text(), "-- " + kcal);
    // The chart's maximum must read 0 as well, so no scale from the replies drawn earlier stays
    // behind.
    EXPECT_EQ(r->step_View->maxStep, 0);
  }
  EXPECT_DOUBLE_EQ(r->step_View->y(), 215);
}

// Unlike blood pressure and breath rate, sleep does not keep old figures: a failed, empty or
// missing reply turns all four texts to the "--" form.
TEST_F(MeasurePanels, SleepShowsTheSummaryOrTheNoDataForm) {
  auto r = open();
  ASSERT_TRUE(r);
  const std::string h = L("time_hour"), mi = L("time_min"), times = L("sleep_times");
  const std::string none = "-- " + h + " -- " + mi;
  // Builds a successful reply holding one night. The wake-up count is a JSON value because it may
  // come as a number or as text.
  auto summary = [](const char* total, const char* deep, const char* light, Value wakeups) {
    return Value{{"statusCode", 1},
                 {"data",
                  {{{"stopSleepTime", "2026-12-17 06:30:00"},
                    {"measureData", total},
                    {"deepSleepTime", deep},
                    {"lightSleepTime", light},
                    {"wakeupTimes", std::move(wakeups)}}}}};
  };
  struct Case {
    const char* name;
    Value reply;
    std::string duration, deep, light, wakeups;
  };
  // The total decides for the whole card: "0:0" or a total without a colon blanks every text, even
  // where a part is readable. A part without a colon blanks only itself. Hours and minutes are
  // padded to two digits, so "7:5" gives 07 and 05, while 120 hours keep all three. One wake-up
  // takes the singular word.
  const Case cases[] = {
      {"a night", summary("7:45", "2:10", "5:35", 3), "07 " + h + " 45 " + mi,
       "02 " + h + " 10 " + mi, "05 " + h + " 35 " + mi, "3 " + times},
      {"short numbers", summary("7:5", "1:5", "6:0", "2"), "07 " + h + " 05 " + mi,
       "01 " + h + " 05 " + mi, "06 " + h + " 00 " + mi, "2 " + times},
      {"long", summary("120:30", "30:0", "90:30", 0), "120 " + h + " 30 " + mi,
       "30 " + h + " 00 " + mi, "90 " + h + " 30 " + mi, "0 " + times},
      {"no sleep", summary("0:0", "1:0", "0:0", 1), none, none, none, "-- " + times},
      {"no colon in the total", summary("7", "1:0", "6:0", 1), none, none, none, "-- " + times},
      {"no colon in a part", summary("7:45", "2", "5:35", 1), "07 " + h + " 45 " + mi, none,
       "05 " + h + " 35 " + mi, "1 " + L("sleep_times_one")},
      {"empty data", Value{{"statusCode", 1}, {"data", Value::array()}}, none, none, none,
       "-- " + times},
      {"failed", Value{{"statusCode", 0}}, none, none, none, "-- " + times},
      {"none", Value(), none, none, none, "-- " + times},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases draw on the same page, so each blank form also shows that the night drawn before
    // it was wiped.
    r->draw_SLEEP_Statistical_dataSource(c.reply, 24);
    EXPECT_EQ(r->Duration_label->text(), c.duration);
    EXPECT_EQ(r->Deep_sleep_label->text(), c.deep);
    EXPECT_EQ(r->Light_sleep_label->text(), c.light);
    EXPECT_EQ(r->Wakeups_label->text(), c.wakeups);
    EXPECT_DOUBLE_EQ(r->sleep_View->y(), 219);
  }
  // The numbers in blue, the unit words in grey.
  r->draw_SLEEP_Statistical_dataSource(summary("7:45", "2:10", "5:35", 3), 24);
  ASSERT_TRUE(r->Duration_label->attributedText());
  // The card's date is the time the night ended, stopSleepTime.
  EXPECT_EQ(r->date_label_6->text(), "2026-12-17 06:30:00");
  EXPECT_FALSE(r->sleep_View->dataSource.is_null());
}

TEST_F(MeasurePanels, AnEcgHistoryRowOpensTheReplay) {
  // The factory's result is cast to the replay page, so a different kind of controller, or none,
  // fails the assertion below. The report itself is not opened here.
  auto page = std::dynamic_pointer_cast<ECGVideoController>(makeECGReplay(
      {{"id", "1"}, {"measuredate", "2026-12-17 11:00:00"}, {"measureData", "Abnormal"}}));
  ASSERT_TRUE(page);
  // The page carries the history row it was opened from. The default "" makes a missing member
  // fail the comparison rather than throw.
  EXPECT_EQ(page->ary.value("measureData", ""), "Abnormal");
}

}  // namespace
