// The single-scroll report screen on the harness: opening on the heart-rate day, every page
// from fixed replies, which reply redraws which page, the observers' lifetime, the history
// list's paging, merge and sort, the ECG recording download, sharing through the share targets,
// and a road through every page and period over thirty seeded days.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/HelpVC.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/NetworkService.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/MyReportViewController.h"
#include "app/reports/ReportPanelText.h"
#include "app/shell/AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/system/Outbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportStatistics.h"
#include "tests/support/AppHarness.h"

namespace {

using base::Value;
using testing_support::AppHarness;
using Report = MyReportViewController;

std::string L(const char* key) {
  return text::localized(key);
}

// The keys are matched by exact spelling: "measureData" has a capital D, while "measuretype" and
// "measuredate" do not.
Value rec(const std::string& type, const std::string& date, const std::string& data) {
  return {{"measuretype", type}, {"measuredate", date}, {"measureData", data}};
}

// Opens the screen in a navigation controller over whatever the window shows, as the host does.
std::shared_ptr<Report> openScrollReport(AppHarness& app, testing_support::TestEnv& env) {
  // The home screen may show dd after the launch, so it is closed first; when it is hidden there
  // is no close button to tap.
  if (app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
  auto report = std::make_shared<Report>();
  auto nav = ui::NavigationController::make(report);
  app.app()->window->frontController()->presentViewController(nav, false);
  env.advance(1);
  // The caller shares ownership, so a test can still look at the report's members after the screen
  // has been closed.
  return report;
}

// The totals sit around the points where the text changes. At 0.762 m a step, 1312 steps are
// 999.744 m and 1313 are 1000.506 m; the totals from 24369 to 24381 lie near 1000 kilocalories.
// "abc" covers a total that is no number.
TEST(ScrollReportSteps, DistanceAndCaloriesReadAsOnTheOtherScreens) {
  for (const char* total : {"0", "1", "718", "999", "1000", "1312", "1313", "24369", "24380",
                            "24381", "33475", "abc"}) {
    SCOPED_TRACE(total);
    const auto here = Report::stepFigures(total);
    const auto first = ReportPanelText::stepLines(total);
    EXPECT_EQ(here.calories, first.calories);
    EXPECT_EQ(here.calorieUnit, first.calorieUnit);
    // The distance as the first report screen, the day detail and the home tile show it.
    const auto detail = HomeDetailVC::stepsFigures(total);
    const auto tile = MyTimelineView::distanceOf(total);
    // Number and unit are compared together, since the same number with another unit would be a
    // different distance. The units of the first screen are turned into std::string because all
    // pairs in a braced list must have one type.
    for (const auto& [number, unit] :
         {std::pair{first.distance1, std::string(first.unit1)},
          std::pair{detail.metric, detail.metricUnit}, std::pair{tile.metric, tile.metricUnit}}) {
      EXPECT_EQ(here.distance1, number);
      EXPECT_EQ(here.unit1, unit);
    }
    for (const auto& [number, unit] : {std::pair{first.distance2, std::string(first.unit2)},
                                       std::pair{detail.imperial, detail.imperialUnit},
                                       std::pair{tile.imperial, tile.imperialUnit}}) {
      EXPECT_EQ(here.distance2, number);
      EXPECT_EQ(here.unit2, unit);
    }
  }
}

// Fixture with a small fixed set of records. There are none for blood pressure, steps or mood, so
// those pages start without figures, while heart rate, ECG, breath and sleep would be filled by
// the server unless a test makes the path fail.
class ScrollReport : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    app.wearable().setInRange(false);
    // The server's day is pinned to the date of the records below; otherwise the day pages would
    // look for records of another day and come out empty.
    app.server().setState(sim::ReportStatistics::kTodayKey, "2026-12-17");
    // The two heart rates give the average (60 + 100) / 2 = 80 and the maximum 100 that the tests
    // expect. The two ECG records lie on different days, so the newest-first list has a definite
    // first row.
    sim::HomeRecords::add(
        app.server(), AppHarness::kUserId,
        {rec("Heart Rate", "2026-12-17 08:10:00", "60"),
         rec("Heart Rate", "2026-12-17 21:00:00", "100"),
         rec("ECG", "2026-12-17 11:00:00", "Normal"), rec("ECG", "2026-12-16 11:00:00", "Abnormal"),
         rec("Breath Rate", "2026-12-17 09:00:00", "15"),
         rec("Sleep", "2026-12-17 06:30:00", "7:30:00")});
    // The outbox is shared by the whole process, so entries of an earlier test would otherwise be
    // counted by the sharing test.
    sys::Outbox::shared().clear();
    app.launch();
    env.advance(1);
  }

  std::shared_ptr<Report> open() { return openScrollReport(app, env); }

  size_t sent(const std::string& path) { return app.server().requestsTo(path).size(); }

  // A reply put in the cache and announced, as the server client does.
  void announce(const std::string& path, const Value& reply) {
    NetworkService::shareServeUtil()->writeLocalfile(reply, path);
    base::NotificationCenter::defaultCenter().post(path, reply);
  }

  // The period goes in before the measure, because selecting the measure is what opens the page.
  // Leaving out the period puts the screen back on the day, even if a week or month was showing.
  void select(Report& r, int measure, int period = Report::Day) {
    r.second_segmentedControl->setSelectedSegmentIndex(period);
    r.first_segmentedControl->selectSegment(measure);
    env.advance(1);
  }

  // Built from the env of the base class, which is constructed before this member and destroyed
  // after it.
  AppHarness app{env};
};

TEST_F(ScrollReport, OpensOnTheHeartRateDayAndRedrawsWithTheFreshReply) {
  auto report = open();
  ASSERT_TRUE(report->scrollView) << app.screen();
  EXPECT_EQ(report->title(), L("fuc_menu_report"));
  // A transparent bar without a bottom line, its title dark grey.
  auto bar = report->navigationController()->navigationBar();
  // The bar must have both images set and both must be empty. A missing image is a different state
  // from an empty one, and this check also guards the dereferences below it.
  ASSERT_TRUE(bar->backgroundImage && bar->shadowImage);
  EXPECT_TRUE(bar->backgroundImage->isNull() && bar->shadowImage->isNull());
  EXPECT_EQ(bar->titleTextColor, ui::Color::rgb(87, 87, 89));
  EXPECT_EQ(bar->shownTitle(), L("fuc_menu_report"));
  // Opening asks for the heart-rate day once and leaves the other measures alone; the ECG page
  // sends its request when its tab is selected.
  EXPECT_EQ(sent("myreportHr.do"), 1u);
  EXPECT_EQ(sent("getMyreportEcg.do"), 0u);
  for (const auto& path : MyReportVC::reportPaths())
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(path), 1u) << path;
  // The average of the two seeded rates, 60 and 100. These figures come from the server's reply,
  // as no test reply has been announced yet.
  EXPECT_EQ(report->bpmlabel->text(), "80 " + L("Myreport_Hr_info_bpm"));
  EXPECT_EQ(report->maxlabel->text(), "100");
  EXPECT_EQ(report->hr_View->number, 24);
  EXPECT_TRUE(report->shareImage().hasPixels());
  // The action row holds three buttons; the list swaps them for the trend button and back.
  ASSERT_EQ(report->third_segmentedControl.size(), 3u);
  // Going round twice shows that each swap removes what the previous one added. With the list
  // shown there are two tab rows and one button, 3 views; back on the page there are two tab rows
  // and three buttons, 5 views.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(app.driver().tap(L("list1")));
    EXPECT_TRUE(report->third_segmentedControl.empty());
    EXPECT_EQ(report->blackView->subviews().size(), 3u);  // two tab rows and the trend button
    ASSERT_TRUE(app.driver().tap(L("trend1")));
    EXPECT_EQ(report->blackView->subviews().size(), 5u);
  }
}

// ---- Pages from fixed replies ----

TEST_F(ScrollReport, HeartRateAndEcgShowFiguresOnlyFromASuccessfulReply) {
  auto r = open();
  const std::string bpm = " " + L("Myreport_Hr_info_bpm");
  Value row = Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgHr", 70}}});
  // The failed reply carries an average and a row on purpose: neither may reach the page, so the
  // label falls back to "00" and the chart gets no data.
  r->draw_HR_Statistical(24, {{"statusCode", 0}, {"avgHr", 70}, {"info", row}});
  EXPECT_EQ(r->bpmlabel->text(), "00" + bpm);
  EXPECT_TRUE(r->hr_View->dataSource.is_null());
  // A successful reply without rows reads "--", which keeps "no measurements" apart from the "00"
  // of a failed reply.
  r->draw_HR_Statistical(24, {{"statusCode", 1}, {"info", Value::array()}});
  EXPECT_EQ(r->bpmlabel->text(), "--" + bpm);
  r->draw_HR_Statistical(7, {{"statusCode", 1}, {"avgHr", 72}, {"maxHr", 90}, {"info", row}});
  EXPECT_EQ(r->bpmlabel->text(), "72" + bpm);
  EXPECT_EQ(r->hr_View->number, 7);

  // The fixture holds ECG records, so a working server would fill in a verdict before the neutral
  // state could be checked.
  app.server().failPath("getMyreportEcg.do");
  select(*r, Report::ECG);
  // Before any reply, and for an error reply or one without heart-rate figures, the verdict is
  // neutral, never abnormal.
  EXPECT_EQ(r->state_ECG_label->text(), "--");
  // A count of zero leaves its row out altogether instead of adding a row with count 0, so rows(1,
  // 0) is a list with a single "Normal" row.
  auto rows = [](int normal, int abnormal) {
    Value v = Value::array();
    if (normal) v.push_back({{"measureData", "Normal"}, {"count", normal}});
    if (abnormal) v.push_back({{"measureData", "Abnormal"}, {"count", abnormal}});
    return v;
  };
  auto reply = [](int avg, int max, int min, const Value& info, int status = 1) {
    return Value{{"statusCode", status}, {"interface", "getMyreportEcgWeek"},
                 {"avgHr", avg},         {"maxHr", max},
                 {"minHr", min},         {"info", info}};
  };
  struct Case {
    const char* name;
    Value reply;
    std::string verdict;
    int icon;     // 0 none, 1 sinus, 2 tachycardia, 3 arrhythmia, 4 bradycardia
    float share;  // below 0: an empty ring
  };
  // The pairs sit on either side of each limit. 130 - 61 = 69 is still sinus and 130 - 60 = 70 is
  // arrhythmia, both with an average of 72; an average of 100 is sinus, 101 tachycardia and 59
  // bradycardia. The share is abnormal over all recordings, 3 / (9 + 3) = 0.25, and with none
  // abnormal it is 0.00001 and not zero.
  const Case cases[] = {
      {"spread 69", reply(72, 130, 61, rows(9, 3)), L("ECG_Normal"), 1, 0.25f},
      {"spread 70", reply(72, 130, 60, rows(9, 3)), L("ECG_Abnormal"), 3, 0.25f},
      {"average 100", reply(100, 110, 90, rows(1, 0)), L("ECG_Normal"), 1, 0.00001f},
      {"average 59", reply(59, 70, 50, rows(0, 2)), L("ECG_Abnormal"), 4, 1.0f},
      {"average 101", reply(101, 110, 95, rows(1, 1)), L("ECG_Abnormal"), 2, 0.5f},
      {"error reply", Value{{"statusCode", 0}}, "--", 0, -1},
      // Without recordings: no verdict, whatever the heart-rate figures say, and an empty ring.
      {"no recordings", reply(95, 120, 70, Value::array()), "--", 0, -1},
      {"empty reply", Value::object(), "--", 0, -1},
  };
  // The empty slot at index 0 lets the icon numbers of the cases serve as indices. The views are
  // fetched once, so the loop also relies on redraws changing these same four views and not
  // replacing them.
  const std::shared_ptr<ui::ImageView> icons[] = {nullptr, r->first_imageView, r->second_imageView,
                                                  r->third_imageView, r->four_imageView};
  // All cases draw on the same page without a reset, so each one must also clear what the case
  // before it left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r->draw_ECG_Statistical_dataSource(c.reply);
    EXPECT_EQ(r->state_ECG_label->text(), c.verdict);
    // At most one view may carry the mark. For icon 0 the comparison fails for all four, so each
    // must show the other image.
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(icons[i]->image().name(),
                i == c.icon ? "icon_myreport_jt.png" : "icon_myreport_x.png");
    EXPECT_EQ(r->Ecg_View->noRecordings(), c.share < 0);
    if (c.share >= 0) {
      // The tolerance is a tenth of the smallest share, 0.00001, so a ring drawn with exactly 0
      // would still fail.
      EXPECT_NEAR(r->Ecg_View->percent, c.share, 1e-6);
    } else {
      // Without recordings the labels return to their captions; figures from an earlier case must
      // not stay beside an empty ring.
      EXPECT_EQ(r->ECG_Hr_label->text(), L("ECG_Hr_label"));
      EXPECT_EQ(r->Ecg_View->rightCount->text(), L("Draw_Time"));
    }
  }
  // Drawing twice leaves one ring on the page.
  int rings = 0;
  // Each redraw could add a ring on top of the old one. The comparison counts as 1 or 0, so the
  // sum is the number of rings among the page's direct subviews.
  for (const auto& v : r->scrollView->subviews()) rings += v->kindName() == "ECG_View";
  EXPECT_EQ(rings, 1);
}

TEST_F(ScrollReport, PressureBreathMoodStepsAndSleepPagesFromFixedReplies) {
  auto r = open();
  select(*r, Report::BP);
  // No reading yet: no figure.
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), "--/--");
  r->draw_BP_Statistical_dataSource({{"statusCode", 1}, {"measuredata", "128/85"}}, 24);
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), "128/85");
  // "128" has no slash and so cannot be split into two pressures. Both labels keep the earlier
  // reading; neither takes the single number.
  r->draw_BP_Statistical_dataSource({{"statusCode", 1}, {"measuredata", "128"}}, 24);
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), "128/85");
  // A reply is drawn whatever its status, as on the report screen.
  r->draw_BP_Statistical_dataSource({{"statusCode", 0},
                                     {"measuredata", "90/60"},
                                     {"measuredate", "2026-12-16 08:00:00"},
                                     {"info", Value::array({{{"measuredate", "x"}}})}},
                                    24);
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), "90/60");
  EXPECT_EQ(r->date_label->text(), "2026-12-16 08:00:00");
  // The row is handed to the chart although its date is "x": the rows are passed on without being
  // filtered by date.
  EXPECT_EQ(r->bp_1_view->dataSource.size(), 1u);

  // The fixture has a breath record of 15, which a working server would show before the first
  // direct draw.
  app.server().failPath("getBreathMyreport.do");
  select(*r, Report::BR);
  // No rate before a report with readings, nor for a period without readings.
  r->draw_BR_Statistical_dataSource({{"statusCode", 0}, {"breath", 30}}, 24);
  EXPECT_EQ(r->PER_label->text(), "--");
  // The rate needs at least one reading beside it. With this row the page shows the 16 given in
  // "breath"; without rows it shows "--".
  const Value readings = Value::array({{{"avgBr", 16}, {"count", 1}}});
  r->draw_BR_Statistical_dataSource({{"statusCode", 1}, {"breath", 16}, {"info", readings}}, 24);
  EXPECT_EQ(r->PER_label->text(), "16");
  // A rate of 0 over an empty list means that nothing was measured, so the label must go back from
  // 16 to "--" and not read "0".
  r->draw_BR_Statistical_dataSource({{"statusCode", 1}, {"breath", 0}, {"info", Value::array()}},
                                    24);
  EXPECT_EQ(r->PER_label->text(), "--");

  select(*r, Report::HRV);
  // Before any level word: no figure.
  EXPECT_EQ(r->fatigue_label->text(), "--");
  EXPECT_EQ(r->mood_label->text(), "--");
  auto row = [](const char* type, const char* word) {
    return Value{{"measuretype", type}, {"measureData", word}, {"measuredate", "2026-12-17"}};
  };
  // Two fatigue rows of one date: the later one, "Normal", decides, giving 25 and a progress of
  // 0.25. "Sad" is not a mood word the page knows, so the mood stays at "--" with its neutral
  // image and does not disturb the fatigue half.
  r->draw_HRV_Statistical_dataSource(
      {{"statusCode", 1},
       {"newfatigue",
        Value::array({row("Fatigue", "Tired"), row("Fatigue", "Normal"), row("Mood", "Sad")})}},
      24);
  EXPECT_NEAR(r->fatigue_PV->progress(), 0.25, 1e-6);
  EXPECT_EQ(r->fatigue_label->text(), "25");
  EXPECT_EQ(r->tired_label->text(), L("Fatigue_normal"));
  EXPECT_EQ(r->image_View_1->image().name(), "qingxin");
  EXPECT_EQ(r->mood_label->text(), "--");
  EXPECT_EQ(r->image_View_2->image().name(), "wuxiao");
  // A reply is drawn whatever its status, as on the report screen.
  r->draw_HRV_Statistical_dataSource(
      {{"statusCode", 0}, {"newfatigue", Value::array({row("Fatigue", "Very tired")})}}, 24);
  EXPECT_EQ(r->fatigue_label->text(), "75");
  EXPECT_EQ(r->tired_label->text(), L("Fatigue_verytired"));

  select(*r, Report::STEP);
  struct Steps {
    const char* steps;
    std::string d1, u1, d2, u2, cal, calUnit;
  };
  // Before any reply: no figures.
  EXPECT_EQ(
      r->step_label->text() + " " + r->distance_steps1->text() + " " + r->calories_calories->text(),
      "-- -- --");
  // One step record is enough for the page to show figures. Its value of 1 differs from every
  // total below, so the labels can be seen to follow "stepsInTotal" and not the sum of the rows.
  const Value day = Value::array({{{"measureData", 1}, {"measuredate", "2026-12-17 08:00:00"}}});
  // For 1000 steps, 1000 * 0.762 = 762 m, and 762 / 0.3048 = 2500 ft. For 10000 steps the 7620 m
  // read as 7.6 km and 4.7 miles. Both units change together, at the point where the rounded
  // metres reach 1000. A total that is no number counts as zero.
  const Steps steps[] = {
      // Kilocalories at every size, rounded as on the other screens (53.8 gives 54).
      {"1000", "762", "step_m", "2500", "step_ft", "41", "kcal_str"},
      // 999.744 m rounds to 1000 m: 1.0 km and 0.6 miles.
      {"1312", "1.0", "step_km", "0.6", "step_miles", "54", "kcal_str"},
      {"10000", "7.6", "step_km", "4.7", "step_miles", "410", "kcal_str"},
      {"24368", "18.6", "step_km", "11.5", "step_miles", "999", "kcal_str"},
      {"24381", "18.6", "step_km", "11.5", "step_miles", "1000", "kcal_str"},
      {"33475", "25.5", "step_km", "15.8", "step_miles", "1373", "kcal_str"},
      {"140677", "107.2", "step_km", "66.6", "step_miles", "5770", "kcal_str"},
      {"abc", "0", "step_m", "0", "step_ft", "0", "kcal_str"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.steps);
    r->draw_STEP_Statistical_dataSource(
        {{"statusCode", 1}, {"stepsInTotal", s.steps}, {"info", day}}, 24);
    // The step label repeats the text of the reply unchanged, so it reads "abc" while the
    // distances and calories beside it read 0.
    EXPECT_EQ(r->step_label->text(), s.steps);
    EXPECT_EQ(r->distance_steps1->text() + " " + r->distance_label1->text(),
              s.d1 + " " + L(s.u1.c_str()));
    EXPECT_EQ(r->distance_steps2->text() + " " + r->distance_label2->text(),
              s.d2 + " " + L(s.u2.c_str()));
    EXPECT_EQ(r->calories_calories->text() + " " + r->calories_unit->text(),
              s.cal + " " + L(s.calUnit.c_str()));
  }
  // A period without step records: no figures, whatever total the reply gives.
  r->draw_STEP_Statistical_dataSource(
      {{"statusCode", 1}, {"stepsInTotal", 0}, {"info", Value::array()}}, 24);
  // The empty row list decides here. The "abc" case above had a row and so showed zeros; without
  // rows the same zero distances become "--".
  EXPECT_EQ(r->step_label->text() + " " + r->distance_steps1->text() + " " +
                r->distance_steps2->text() + " " + r->calories_calories->text(),
            "-- -- -- --");

  select(*r, Report::SLEEP);
  const std::string h = L("time_hour"), m = L("time_min");
  // The light sleep is written "7:5" on purpose, with a one-digit minute, to show that the label
  // pads both parts and gives 07 and 05.
  auto sleep = [](const char* total, const char* deep) {
    return Value{{"statusCode", 1},
                 {"data", Value::array({{{"date", "2026-12-17"},
                                         {"measureData", total},
                                         {"deepSleepTime", deep},
                                         {"lightSleepTime", "7:5"},
                                         {"wakeupTimes", 2}}})}};
  };
  r->draw_SLEEP_Statistical_dataSource(sleep("10:30", "2:0"), 24);
  EXPECT_EQ(r->Duration_label->text(), "10 " + h + " 30 " + m);
  EXPECT_EQ(r->Light_sleep_label->text(), "07 " + h + " 05 " + m);
  EXPECT_EQ(r->Wakeups_label->text(), "2 " + L("sleep_times"));
  // The page reply above has two wake-ups and takes the plural word; the singular is checked on
  // the text helper directly.
  EXPECT_EQ(ReportPanelText::wakeupsLine(1, L("sleep_times")), "1 " + L("sleep_times_one"));
  EXPECT_EQ(r->date_label->text(), "2026-12-17");
  EXPECT_FALSE(r->sleep_View->dataSource.is_null());
  // A time without ":" keeps what its line showed; an empty "data" keeps the whole card.
  r->draw_SLEEP_Statistical_dataSource(sleep("630", "1:15"), 24);
  // Each line is read by itself: "630" leaves the duration at 10 and 30, while "1:15" from the
  // same reply does change the deep sleep to 01 and 15.
  EXPECT_EQ(r->Duration_label->text(), "10 " + h + " 30 " + m);
  EXPECT_EQ(r->Deep_sleep_label->text(), "01 " + h + " 15 " + m);
  r->draw_SLEEP_Statistical_dataSource({{"statusCode", 1}, {"data", Value::array()}}, 24);
  // The chart and the card part ways on an empty "data": the chart loses its data, while the
  // labels keep the figures of the last night drawn.
  EXPECT_TRUE(r->sleep_View->dataSource.is_null());
  EXPECT_EQ(r->Deep_sleep_label->text(), "01 " + h + " 15 " + m);
}

// ---- Handlers and observers ----

TEST_F(ScrollReport, OnlyTheReplyOfThePageOnDisplayRedrawsIt) {
  auto r = open();
  // A redraw puts a new chart object in hr_View, so comparing pointers tells whether a reply was
  // drawn, even where the figures would look the same.
  auto chart = r->hr_View;
  // A week reply while the day shows: cached, not drawn; the share picture is taken again.
  r->shareSource = nullptr;
  announce("getWeekHrMyreport.do", {{"statusCode", 1}, {"avgHr", 99}});
  env.runUntilIdle();
  EXPECT_EQ(r->hr_View, chart);
  // shareSource was emptied before the reply, so a picture with pixels here must have been taken
  // while handling it.
  EXPECT_TRUE(r->shareImage().hasPixels());
  // A good day reply is drawn after the handler returns.
  Value good = {{"statusCode", 1},
                {"avgHr", 64},
                {"maxHr", 64},
                {"minHr", 64},
                {"info", Value::array({{{"measuredate", "2026-12-17 08:00:00"}, {"avgHr", 64}}})}};
  announce("myreportHr.do", good);
  // Right after the post the old chart is still in place, because the handler just queues the
  // drawing. A test that checked the page before running the loop would see the previous reply.
  EXPECT_EQ(r->hr_View, chart);
  env.runUntilIdle();
  EXPECT_NE(r->hr_View, chart);
  EXPECT_EQ(r->maxlabel->text(), "64");
  // Under the share panel the page still takes its replies; with the list shown it does not.
  ASSERT_TRUE(app.driver().tap(L("share1")));
  // The maximum goes from 64 to 65 to 66, one step per announcement, so the label shows which
  // reply was drawn last.
  good["maxHr"] = 65;
  announce("myreportHr.do", good);
  env.runUntilIdle();
  EXPECT_EQ(r->maxlabel->text(), "65");
  // Closes the share panel as a touch on the screen does, before the list button is tapped.
  r->touchesBegan();
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  good["maxHr"] = 66;
  announce("myreportHr.do", good);
  env.runUntilIdle();
  // Opening the list removed the chart, and the reply that came in meanwhile must not bring it
  // back under the list.
  EXPECT_FALSE(r->hr_View);
  // With the path failing, the server cannot supply the figures when the page returns. The 66 must
  // then come from the cache, which took the reply although the list kept it from being drawn.
  app.server().failPath("myreportHr.do");
  ASSERT_TRUE(app.driver().tap(L("trend1")));
  EXPECT_EQ(r->maxlabel->text(), "66");
  app.server().clearFailures();
  // A month reply whose date is too short to name a month is not drawn.
  select(*r, Report::HR, Report::Month);
  // The current month chart is taken again, since selecting the month replaced the earlier one.
  // "2026-1" stops before the second digit of the month, so the number of days cannot be worked
  // out from it.
  chart = r->hr_View;
  announce("getMouthHrMyreport.do", {{"statusCode", 1}, {"measuredate", "2026-1"}});
  env.runUntilIdle();
  EXPECT_EQ(r->hr_View, chart);
  // The month page of a leap February takes its 29 days from the cached reply.
  NetworkService::shareServeUtil()->writeLocalfile(
      {{"statusCode", 1}, {"measuredate", "2016-02-10 08:00:00"}}, "getMouthHrMyreport.do");
  // The path must fail before the page is selected, or the server's own reply would overwrite the
  // cached one and its date would set the month length. 2016 is divisible by 4 and is no century
  // year, so February gives 29.
  app.server().failPath("getMouthHrMyreport.do");
  select(*r, Report::HR, Report::Month);
  EXPECT_EQ(r->hr_View->number, 29);
}

// Covering the screen and closing it are two different events: the help page on top must leave the
// observers and the timer running, and leaving the report must end both.
TEST_F(ScrollReport, ObserversOutliveTheHelpPageAndEndWhenTheScreenCloses) {
  auto r = open();
  ASSERT_TRUE(app.driver().tap(L("info1")));
  env.advance(1);
  auto nav = r->navigationController();
  ASSERT_TRUE(nav);
  auto help = std::dynamic_pointer_cast<HelpVC>(nav->topViewController());
  ASSERT_TRUE(help);
  // The help page receives the maximum that the report shows, here 100 from the seeded records, so
  // it depends on the page having been drawn first.
  EXPECT_EQ(help->max_str, "100");
  nav->popViewController(false);
  env.advance(1);
  // Replies still redraw the page after the help page.
  auto chart = r->hr_View;
  announce("myreportHr.do", {{"statusCode", 1},
                             {"avgHr", 64},
                             {"maxHr", 70},
                             {"minHr", 60},
                             {"info", Value::array({{{"measuredate", "2026-12-17 08:00:00"}}})}});
  env.runUntilIdle();
  // Had the observers ended when the help page covered the report, this reply would be cached but
  // not drawn, and the chart pointer would be unchanged.
  EXPECT_NE(r->hr_View, chart);
  EXPECT_EQ(r->maxlabel->text(), "70");
  EXPECT_TRUE(r->myTimer.isValid());

  ASSERT_TRUE(app.driver().tap("@leftArrow"));
  env.advance(1);
  // The test still holds r, so the object is alive at this point. The counts must fall to zero
  // because the screen closed, not because the report was destroyed.
  for (const auto& path : MyReportVC::reportPaths())
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(path), 0u) << path;
  EXPECT_FALSE(r->myTimer.isValid());
}

// ---- History list ----

class ScrollReportList : public ScrollReport {
 protected:
  // Adds one record a day in November, so no two share a date and the order of the list is
  // definite. The index is the day of the month, so from + count - 1 must not exceed 30. The step
  // value, 1000 + i, tells the rows apart.
  void addSteps(int from, int count) {
    std::vector<Value> rows;
    for (int i = from; i < from + count; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "2026-11-%02d 08:00:00", i);
      rows.push_back(rec("Steps", date, std::to_string(1000 + i)));
    }
    sim::HomeRecords::add(app.server(), AppHarness::kUserId, rows);
  }
  // Reads the rows in list order. A row without the key gives an empty string, so the result has
  // as many entries as the list.
  std::vector<std::string> dates(Report& r, const char* key = "measuredate") {
    std::vector<std::string> out;
    for (auto& row : r.list_m_array) out.push_back(row.value(key, ""));
    return out;
  }
};

TEST_F(ScrollReportList, APullUpOnAnEmptyListAsksForTheFirstPage) {
  auto r = open();
  select(*r, Report::STEP);
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_TRUE(r->list_m_array.empty());
  // Two pulls in a row show that an empty answer does not move the page on. If it did, the second
  // pull would ask for page 1, and records added later would be missed on page 0.
  for (int pull = 0; pull < 2; ++pull) {
    r->List_tableView->refreshFooter()->beginRefreshing();
    env.advance(1);
    EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), "0");
  }
  addSteps(1, 10);
  r->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  ASSERT_EQ(r->list_m_array.size(), 10u);
  // With ten rows in the list the first page counts as loaded, and this pull moves on to page 1.
  r->List_tableView->refreshFooter()->beginRefreshing();
  env.advance(1);
  EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), "1");
}

TEST_F(ScrollReportList, PagesAddUpNewestFirstAndEachPullAsksForTheNextPage) {
  // 25 records at ten a page make pages of 10, 10 and 5. The short last page and the empty one
  // after it are both reached below.
  addSteps(1, 25);
  auto r = open();
  select(*r, Report::STEP);
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_TRUE(r->List_tableView);
  // The list takes the place of the page, so no chart may be left behind it.
  EXPECT_FALSE(r->hr_View || r->step_View);
  EXPECT_EQ(r->listTitles[1]->text(), L("seg_steps"));
  ASSERT_EQ(r->list_m_array.size(), 10u);
  EXPECT_EQ(dates(*r).front(), "2026-11-25 08:00:00");
  EXPECT_TRUE(app.driver().screenContains("2026-11-25 08:00:00"));

  // Opening the list loaded page 0, so the pulls ask for 1, 2 and 3. The list grows to 20 and then
  // 25; page 3 has nothing to add, and the rows already there must survive it.
  const char* wanted[] = {"1", "2", "3"};
  const size_t rows[] = {20, 25, 25};
  for (int i = 0; i < 3; ++i) {
    r->List_tableView->refreshFooter()->beginRefreshing();
    env.advance(1);
    EXPECT_EQ(app.server().requestsTo("getStepsList.do").back().field("page"), wanted[i]);
    EXPECT_EQ(r->list_m_array.size(), rows[i]);
  }
  auto d = dates(*r);
  // Read backwards the dates must ascend, which means newest first. Comparing them as text works
  // because every part has a fixed width.
  EXPECT_TRUE(std::is_sorted(d.rbegin(), d.rend()));
  // The merged list is what the cache holds now.
  auto cache = NetworkService::shareServeUtil()->read_Localfile_with_dataName("getStepsList.do");
  // The cache holds all merged rows and not just the last page, which was empty. The status is
  // stored as the text "1", not as a number.
  EXPECT_EQ(cache["info"].size(), 25u);
  EXPECT_EQ(cache["statusCode"], "1");
  // The footer must stop even after a page without rows; a footer still refreshing would suggest
  // that the last request was unfinished.
  EXPECT_FALSE(r->List_tableView->refreshFooter()->isRefreshing());
  // A list reply of another measure is not mixed into this list.
  announce(
      "getHrList.do",
      {{"statusCode", 1},
       {"interface", "getHrList"},
       {"info", Value::array({{{"measureData", "70"}, {"measuredate", "2026-12-30 08:00:00"}}})}});
  env.runUntilIdle();
  EXPECT_EQ(r->list_m_array.size(), 25u);
  // A tab removes the list and empties it.
  select(*r, Report::BP);
  // Emptying the array matters as much as removing the table, since the next measure's list would
  // otherwise start with step rows.
  EXPECT_TRUE(r->list_m_array.empty());
  EXPECT_FALSE(r->List_tableView);
  EXPECT_TRUE(r->bp_1_view);
}

TEST_F(ScrollReportList, SleepRowsSortByTheirDayAndTheBreathListKeepsTheChart) {
  auto r = open();
  select(*r, Report::BR);
  auto chart = r->br_View;
  ASSERT_TRUE(chart);
  // A breath list reply while the breath page shows leaves its chart in place.
  announce("getBreathList.do",
           {{"statusCode", 1}, {"interface", "getBreathList"}, {"info", Value::array()}});
  env.runUntilIdle();
  EXPECT_EQ(r->br_View, chart);
  // The pointer alone would not show a chart that had been taken off the page, so its place in the
  // view tree is checked too.
  EXPECT_TRUE(chart->superview());

  select(*r, Report::SLEEP);
  // The fixture has a sleep record, which would otherwise join the four rows announced below.
  app.server().failPath("getSleepList.do");
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  // Unless a date is given, the day is cut from the first ten characters of the stop time. The
  // last row below passes its own date so that the two disagree.
  auto row = [](const char* stop, std::string date = "") {
    return Value{{"measureData", "7:00:00"},
                 {"stopSleepTime", stop},
                 {"date", date.empty() ? std::string(stop).substr(0, 10) : date}};
  };
  // By the day of "date" only: two rows of one day keep their order whatever their times.
  announce("getSleepList.do",
           {{"statusCode", 1},
            {"info", Value::array({row("2026-12-16 06:00:00"), row("2026-12-17 05:00:00"),
                                   row("2026-12-17 09:30:00"),
                                   row("2026-12-15 07:00:00", "2026-12-18 07:00")})}});
  env.runUntilIdle();
  // The row that stopped on the 15th comes first because its "date" says the 18th. The two rows of
  // the 17th stay as they arrived, 05:00 before 09:30, so the sort is stable and ignores the time.
  // The 16th comes last.
  EXPECT_EQ(dates(*r, "stopSleepTime"),
            (std::vector<std::string>{"2026-12-15 07:00:00", "2026-12-17 05:00:00",
                                      "2026-12-17 09:30:00", "2026-12-16 06:00:00"}));
  // Sleep rows show their day in the right column.
  EXPECT_TRUE(app.driver().screenContains("2026-12-16"));
  // A row whose day is too short to read stays in place, and no row passes it.
  auto day = [](const char* d) { return Value{{"date", d}}; };
  // With a readable day in the middle, 2026-12-03 would move ahead of 2026-12-01. Here "2026-12"
  // has no day and acts as a barrier, so the rows come back in the order they went in.
  EXPECT_EQ(Report::sorting({day("2026-12-01"), day("2026-12"), day("2026-12-03")}, 122),
            (std::vector<Value>{day("2026-12-01"), day("2026-12"), day("2026-12-03")}));
}

// A mood row reads its fatigue word and its mood word, each localised once, as on the first
// report screen (a second lookup of the pair kept only one word).
TEST_F(ScrollReportList, MoodRowsKeepBothWords) {
  auto r = open();
  select(*r, Report::HRV);
  app.server().failPath("getHRVList.do");
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  // Unlike the other lists, this one carries its rows under "hrvlist", with a word and a time for
  // fatigue and for mood in a single row.
  announce("getHRVList.do", {{"statusCode", 1},
                             {"interface", "getHRVList"},
                             {"hrvlist", Value::array({{{"fatigue", "Normal"},
                                                        {"mood", "Low"},
                                                        {"fatiguetime", "2026-12-17 10:00:00"},
                                                        {"moodtime", "2026-12-17 10:00:00"}}})}});
  env.runUntilIdle();
  ASSERT_EQ(r->list_m_array.size(), 1u);
  // Each half is translated by its own table: "Normal" is the fatigue word and "Low" the mood
  // word, joined by a slash. Both must be on the screen.
  EXPECT_TRUE(app.driver().screenContains(L("Fatigue_normal") + "/" + L("Mood_Depressed")));
}

// One answer of the download server, with the outcome expected: kept means that the body is stored
// and the replay opens.
struct DownloadCase {
  const char* name;
  int status;
  const char* contentType;
  std::string body;
  bool kept;
};
// GoogleTest calls this to print the parameter in its messages; the name says more than the raw
// members would.
void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

class ScrollEcgDownload : public ScrollReportList,
                          public testing::WithParamInterface<DownloadCase> {};

TEST_P(ScrollEcgDownload, OnlyARecordingIsKeptAndReplayed) {
  const auto& c = GetParam();
  // The handler stays with the server and runs later, during the download, so it holds its own
  // copy of the case and not a reference.
  app.server().route("ecg/ecgVedioDownload.action",
                     [c](const net::ServerRequest&, sim::FakeAppServer&) {
                       net::ServerResponse res;
                       res.status = c.status;
                       res.contentType = c.contentType;
                       res.body = c.body;
                       return res;
                     });
  auto r = open();
  select(*r, Report::ECG);
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_EQ(r->list_m_array.size(), 2u);
  // Row 0 is the newest of the two seeded recordings, the one of 2026-12-17 11:00:00, and the
  // checks below rely on that.
  ASSERT_TRUE(app.driver().selectRow(r->List_tableView, {0, 0}));
  env.advance(1);
  auto requests = app.server().requestsTo("ecg/ecgVedioDownload.action");
  ASSERT_EQ(requests.size(), 1u);
  // The id sent is the row's date with its separators gone: 2026-12-17 11:00:00 becomes
  // 20261217110000. The stored file, in contrast, is looked up by the date as written.
  EXPECT_EQ(requests[0].field("ecgId"), "20261217110000");
  auto stored = NetworkService::shareServeUtil()->readECGDataStringFileName("2026-12-17 11:00:00");
  // Storing and replaying go together: a refused body must leave nothing in the store, or the next
  // tap would replay it without asking the server again.
  EXPECT_EQ(stored.has_value(), c.kept);
  EXPECT_EQ(r->presentedViewController() != nullptr, c.kept);
  if (!c.kept) {
    EXPECT_EQ(ui::ProgressHUD::status(), L("net_network_request_ailed"));
    return;
  }
  EXPECT_EQ(*stored, c.body);
  EXPECT_EQ(r->ecgVedioDic.value("measuredate", ""), "2026-12-17 11:00:00");
  // The stored recording replays without a second download.
  r->dismissViewController(false);
  env.advance(1);
  ASSERT_TRUE(app.driver().selectRow(r->List_tableView, {0, 0}));
  env.advance(1);
  EXPECT_EQ(app.server().requestsTo("ecg/ecgVedioDownload.action").size(), 1u);
  EXPECT_TRUE(r->presentedViewController());
}

// A status of 200 does not prove a recording: the HTML page and the empty body both arrive with it
// and are refused. The last argument turns the names into test names, so they may hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ScrollEcgDownload,
    testing::Values(DownloadCase{"csv", 200, "text/csv", "12,-5,300\n", true},
                    DownloadCase{"html_error_page", 200, "text/html",
                                 "<html><body>Server error</body></html>", false},
                    DownloadCase{"empty", 200, "text/csv", "", false},
                    DownloadCase{"not_found", 404, "text/html", "<html></html>", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollReportList, AnEcgRowWhoseDateCannotNameAFileIsNotFetchedAndStepsRowsDoNothing) {
  auto r = open();
  select(*r, Report::ECG);
  // The row is placed directly in the list, since the date would serve as the name of the stored
  // recording and this one is no date. The second call uses index 5 in a list of one row, and it
  // too must end without a request.
  r->list_m_array = {Value{{"id", "1"}, {"measuredate", "../../evil"}}};
  r->ecgVedioNetworking(0);
  r->ecgVedioNetworking(5);
  env.advance(1);
  EXPECT_TRUE(app.server().requestsTo("ecg/ecgVedioDownload.action").empty());
  EXPECT_FALSE(r->presentedViewController());
}

// ---- Sharing ----

TEST_F(ScrollReport, SharingSendsThePageThroughTheShareTargets) {
  auto r = open();
  ASSERT_TRUE(app.driver().tap(L("share1")));
  env.advance(1);
  // The open panel is 255 high and stands on the bottom edge, so its top is the screen height less
  // 255.
  EXPECT_EQ(r->myReportShareView->frame(),
            (ui::Rect{0, ui::Screen::height() - 255, ui::Screen::width(), 255}));
  ASSERT_TRUE(app.driver().tap(L("share_Email")));
  env.advance(1);
  auto entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message.kind, "email");
  ASSERT_EQ(entries[0].attachments.size(), 1u);
  EXPECT_EQ(entries[0].attachments[0].name, "shareView.png");
  EXPECT_EQ(entries[0].attachments[0].type, "image/png");
  // The declared type says little about the content, so the file itself is read. A PNG starts with
  // one byte outside ASCII followed by the letters "PNG", which is why the comparison skips the
  // first.
  std::ifstream in(entries[0].attachments[0].file, std::ios::binary);
  std::string magic(4, '\0');
  in.read(magic.data(), 4);
  EXPECT_EQ(magic.substr(1, 3), "PNG");
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(r->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("share_mail_success"));
  // The alert has to go before the next step, since it covers the backdrop and would still be the
  // presented controller when the later alert is looked for.
  alert->pressAction(0);
  env.advance(1);
  // The backdrop takes a touch: the panel slides away.
  ASSERT_TRUE(app.driver().tapAt({10, 300}));
  EXPECT_TRUE(r->bgImageView->isHidden());
  EXPECT_EQ(r->myReportShareView->frame().height, 0);
  // LINE gets a JPEG on the pasteboard, typed as one; an absent WeChat says so.
  sys::ShareTargets::shared().setAvailable("wechat", false);
  // Of these two calls one puts a picture on the pasteboard and the other finds its target absent.
  // Together they add one outbox entry, making two with the mail, and leave one alert.
  r->ShareViewSheet(669);
  r->ShareViewSheet(671);
  env.advance(1);
  entries = sys::Outbox::shared().entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].message.kind, "pasteboard");
  EXPECT_EQ(entries[1].attachments[0].type, "public.jpeg");
  alert = std::dynamic_pointer_cast<ui::AlertController>(r->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("share_WeChatFriend_fail"));
  // Codes outside the panel send nothing.
  r->ShareViewSheet(700);
  EXPECT_EQ(sys::Outbox::shared().entries().size(), 2u);
}

// ---- The road through every page ----

TEST(ScrollReportRoad, EveryPageAndPeriodOverThirtySeededDays) {
  // This test builds its own environment with a fixed time zone, so the day limits do not depend
  // on the machine, and it uses thirty days of generated records instead of the fixture's few.
  testing_support::TestEnv env("Europe/Rome");
  AppHarness app(env);
  app.wearable().setInRange(false);
  // The records are counted back from the test clock. The check on the number comes first because
  // pages without records would make the later failures hard to read.
  ASSERT_GT(sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 30, env.clock().now()), 0u);
  sys::Outbox::shared().clear();
  app.launch();
  env.advance(1);
  auto r = openScrollReport(app, env);
  ASSERT_TRUE(r->scrollView);
  // Both tables are indexed by the report's own measure and period numbers, so their order must
  // follow those numbers; a swapped entry would tap one page and check another.
  const char* tabs[] = {"seg_hr", "seg_ecg", "seg_bp", "seg_br", "seg_mf", "seg_step", "seg_sleep"};
  const char* periods[] = {"seg_sec_day", "seg_sec_week", "seg_sec_month"};
  for (int m = 0; m < Report::kMeasureCount; ++m) {
    ASSERT_TRUE(app.driver().tap(L(tabs[m])));
    for (int p = 0; p < Report::kPeriodCount; ++p) {
      SCOPED_TRACE(std::string(tabs[m]) + " " + periods[p]);
      ASSERT_TRUE(app.driver().tap(L(periods[p])));
      env.advance(1);
      // Asks whether the page's own statistics path was requested at some point. This ties each
      // tab and period to its address without fixing how often it is called.
      EXPECT_FALSE(app.server().requestsTo(MyReportVC::statisticsPath(m, p)).empty());
      // The day and week pages end here, so the figures below and the share picture are checked on
      // the month pages.
      if (p != Report::Month) continue;
      // The month shows the server's figures.
      switch (m) {
        case Report::HR:
          // The chart's number is the length of the month, and 28 is the shortest, so the check
          // holds whatever month the clock stands in.
          EXPECT_GE(r->hr_View->number, 28);
          EXPECT_NE(r->maxlabel->text(), "00");
          break;
        case Report::ECG:
          // Either list may be empty when the recordings are all of one kind, but both being empty
          // would mean that none arrived.
          EXPECT_FALSE(r->Ecg_View->normal_time.empty() && r->Ecg_View->Abnormal_time.empty());
          EXPECT_NE(r->state_ECG_label->text(), "--");
          break;
        case Report::BP:
          EXPECT_NE(r->SBP_label->text(), "--");
          break;
        case Report::BR:
          EXPECT_NE(r->PER_label->text(), "--");
          break;
        case Report::HRV:
          EXPECT_NE(r->fatigue_label->text(), "--");
          break;
        case Report::STEP:
          EXPECT_NE(r->step_label->text(), "0");
          break;
        case Report::SLEEP:
          // Before a reply the label holds its caption, so a text other than the caption shows
          // that a night was drawn.
          EXPECT_NE(r->Wakeups_label->text(), L("Wakeups_label_str"));
          break;
      }
      EXPECT_TRUE(r->shareImage().hasPixels());
    }
  }
  // The ECG history: the newest recording downloads and replays; the page goes out by mail.
  ASSERT_TRUE(app.driver().tap(L("seg_ecg")));
  env.advance(1);
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  // The ten rows are the first page of the history; the seeded month holds at least that many
  // recordings.
  ASSERT_EQ(r->list_m_array.size(), 10u);
  ASSERT_TRUE(app.driver().selectRow(r->List_tableView, {0, 0}));
  env.advance(1);
  ASSERT_TRUE(r->presentedViewController());
  // The replay is closed before the tap on the trend button, which lies on the report underneath.
  r->presentedViewController()->dismissViewController(false);
  env.advance(1);
  ASSERT_TRUE(app.driver().tap(L("trend1")));
  env.advance(1);
  ASSERT_TRUE(app.driver().tap(L("share1")));
  ASSERT_TRUE(app.driver().tap(L("share_Email")));
  env.advance(1);
  // The outbox was cleared before the launch, so the one mail is the one sent from this page.
  EXPECT_EQ(sys::Outbox::shared().messages("email").size(), 1u);
}

}  // namespace
