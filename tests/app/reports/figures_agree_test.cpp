// One reading, one number: over an account seeded as the demo seeds it (a night and steps from
// the wearable, then three days, then a month), each kind's figure of one day reads the same on
// the home tile, on the day detail the tile opens and on the report's day page.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/HR_View.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/reports/MyReportVC.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/app/reports/ReportFixture.h"
#include "tests/support/AppHarness.h"

namespace {

using report_tests::L;
using report_tests::numbersIn;
using testing_support::AppHarness;

// The hour of a record's "yyyy-MM-dd HH:mm:ss" date: its bucket on the report's day chart.
size_t hourOf(const EachModel& r) {
  return r.measuredate.size() >= 13 ? static_cast<size_t>(std::stoi(r.measuredate.substr(11, 2)))
                                    : 0;
}

class FiguresAgree : public report_tests::ReportFixture {
 protected:
  void SetUp() override {
    // Late on the day, so every kind has a record of it.
    env.advance(14 * 3600);
    const auto now = env.clock().now();
    // Last night and the morning's steps came from the wearable through the app, before the
    // account was seeded.
    const std::string today = text::formatDate("yyyy-MM-dd", now);
    base::Value uploads = base::Value::array();
    const std::tuple<const char*, const char*, const char*> night[] = {
        {"SLEEP LIGHT", "01:10:00", "45"}, {"SLEEP DEEP", "01:55:00", "60"},
        {"TURN OVER", "02:55:00", ""},     {"SLEEP LIGHT", "02:55:00", "90"},
        {"SLEEP DEEP", "04:25:00", "50"},  {"SLEEP LIGHT", "05:15:00", "75"},
        {"Steps", "09:30:00", "812"}};
    for (const auto& [type, time, value] : night) {
      auto t = text::parseDate("yyyy-MM-dd HH:mm:ss", today + " " + time);
      ASSERT_TRUE(t);
      uploads.push_back({{"cmd", type},
                         {"time", std::to_string(t->time_since_epoch().count() / 1000)},
                         {"value", value}});
    }
    net::ServerRequest up;
    up.method = "POST";
    up.path = sim::MeasurementUploads::kPath;
    up.fields = {{"userID", AppHarness::kUserId}, {"data", uploads.dump()}};
    ASSERT_EQ(app.server().handle(up).status, 200);
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 3, now);
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 30, now);
    launchWith({});
    env.advance(2);
    tiles = app.home()->myTimelineView;
    ASSERT_TRUE(tiles);
  }

  // Taps the tile and gives the day detail it opens; the record it shows in `shown`.
  std::shared_ptr<HomeDetailVC> openTile(int tag) {
    auto home = app.home();
    closeDetail();
    auto b = std::make_shared<ui::Button>();
    b->setTag(tag);
    tiles->buttonMethod(*b);
    env.advance(1);
    auto d = std::dynamic_pointer_cast<HomeDetailVC>(home->presentedViewController());
    EXPECT_TRUE(d) << tag;
    if (d) shown = d->model;
    detail = d;
    return d;
  }

  // Leaves the open day detail by its back arrow.
  void closeDetail() {
    if (!detail) return;
    detail->left();
    env.advance(1);
    detail.reset();
  }

  std::shared_ptr<MyReportVC> reportDay(int measure) {
    closeDetail();
    if (!report) {
      // Opened over the home as the side menu opens it.
      report = std::make_shared<MyReportVC>();
      app.app()->window->frontController()->presentViewController(
          ui::NavigationController::make(report), false);
      env.advance(1);
    }
    if (!report) return nullptr;
    report->first_segmentedControl->selectSegment(measure);
    report->second_segmentedControl->selectSegment(MyReportVC::Day);
    env.advance(1);
    return report;
  }

  // A label on screen whose whole text is this.
  bool shownExactly(const std::string& text) {
    for (const auto& v : app.driver().findAllByText(text))
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->text() == text) return true;
    return false;
  }

  std::shared_ptr<MyTimelineView> tiles;
  std::shared_ptr<MyReportVC> report;
  std::shared_ptr<HomeDetailVC> detail;
  EachModelPtr shown;
};

TEST_F(FiguresAgree, EveryKindReadsTheSameOnTheTileTheDetailAndTheReportsDay) {
  // Day detail first for every kind (the report is opened over the home afterwards).
  struct Read {
    std::string tile, detail;
    EachModelPtr record;
  };
  const std::string day = tiles->recordForTag(0)->measuredate.substr(0, 10);
  Read bp{tiles->bp_sys->text() + "/" + tiles->bp_dia->text()}, hr{tiles->hr->text()},
      br{tiles->br->text()}, mood{tiles->mood->text()}, fatigue{tiles->energy->text()};
  const std::pair<int, Read*> plain[] = {{0, &bp}, {1, &hr}, {2, &br}, {3, &mood}, {4, &fatigue}};
  for (auto [tag, read] : plain) {
    SCOPED_TRACE(tag);
    auto d = openTile(tag);
    ASSERT_TRUE(d && d->valueLabel);
    read->detail = d->valueLabel->text();
    read->record = shown;
    EXPECT_EQ(shown->measuredate.substr(0, 10), day) << "every tile shows the same day";
    EXPECT_EQ(read->detail, read->tile);
  }

  // Sleep: the tile's length and deep-sleep word, the detail's rows.
  const std::string tileSleep = tiles->sleep_detail->text(), tileDeepWord = tiles->sleep->text();
  auto sleepDetail = openTile(5);
  ASSERT_TRUE(sleepDetail);
  ASSERT_EQ(sleepDetail->sleepValueLabels.size(), 4u);
  std::vector<long long> detailNight;
  for (const auto& l : sleepDetail->sleepValueLabels) {
    auto n = numbersIn(l->text());
    detailNight.insert(detailNight.end(), n.begin(), n.end());
  }
  ASSERT_EQ(detailNight.size(), 7u);  // hours and minutes of three rows, the wake-ups
  EXPECT_EQ(numbersIn(tileSleep), (std::vector<long long>{detailNight[0], detailNight[1]}));
  // The night is the wearable's (5 h 20 min, one wake-up), seeded nights left out.
  EXPECT_EQ(detailNight, (std::vector<long long>{5, 20, 1, 50, 3, 30, 1}));
  EXPECT_EQ(tileDeepWord,
            L(MyTimelineView::sleepWordKey(static_cast<int>(sleepDetail->deepSleepTime)).c_str()));
  EXPECT_EQ(detailNight[0] * 60 + detailNight[1],
            detailNight[2] * 60 + detailNight[3] + detailNight[4] * 60 + detailNight[5]);

  // Steps: the tile's count and distance, the detail's count, distance and calories.
  const std::string tileSteps = tiles->step->text();
  const std::string tileMetric = tiles->distance->text(),
                    tileImperial = tiles->distance_detail->text();
  auto stepsDetail = openTile(7);
  ASSERT_TRUE(stepsDetail);
  ASSERT_EQ(stepsDetail->stepsValueLabels.size(), 4u);
  EXPECT_EQ(numbersIn(stepsDetail->stepsValueLabels[0]->text()), numbersIn(tileSteps));
  EXPECT_EQ(tileSteps, "812");  // the wearable's count of the day, no second counter
  const std::string detailCalories = stepsDetail->stepsValueLabels[3]->text();
  // 812 steps of 0.762 m are 618.7 m: 619 m and 2031 ft on every screen.
  EXPECT_EQ(stepsDetail->stepsValueLabels[1]->text(), "619 " + L("step_m"));
  EXPECT_EQ(stepsDetail->stepsValueLabels[2]->text(), "2031 " + L("step_ft"));
  EXPECT_EQ(tileMetric, stepsDetail->stepsValueLabels[1]->text());
  EXPECT_EQ(tileImperial, stepsDetail->stepsValueLabels[2]->text());

  // The report's day page of that day.
  auto r = reportDay(MyReportVC::BP);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->bp_1_view);
  const size_t bpHour = hourOf(*bp.record);
  ASSERT_LT(bpHour, r->bp_1_view->red_arr.size());
  EXPECT_EQ(r->bp_1_view->red_arr[bpHour] + "/" + r->bp_1_view->blue_arr[bpHour], bp.tile);
  // The page's big reading is the tile's reading, under that reading's own time, not the mean
  // of the day.
  EXPECT_EQ(r->SBP_label->text() + "/" + r->DBP_label->text(), bp.tile);
  EXPECT_EQ(r->date_label_2->text(), bp.record->measuredate);

  r = reportDay(MyReportVC::HR);
  ASSERT_TRUE(r && r->hr_View);
  // The big heart rate and breathing rate are the day's means under the newest reading's time:
  // each says it is an average.
  EXPECT_TRUE(shownExactly("Average")) << app.screen();
  ASSERT_LT(hourOf(*hr.record), r->hr_View->mu_arr.size());
  EXPECT_EQ(r->hr_View->mu_arr[hourOf(*hr.record)], hr.tile);

  r = reportDay(MyReportVC::BR);
  ASSERT_TRUE(r && r->br_View);
  EXPECT_TRUE(shownExactly("per minute on average")) << app.screen();
  ASSERT_LT(hourOf(*br.record), r->br_View->mu_arr.size());
  EXPECT_EQ(r->br_View->mu_arr[hourOf(*br.record)], br.tile);

  r = reportDay(MyReportVC::HRV);
  EXPECT_EQ(r->general_label->text(), mood.tile);
  EXPECT_EQ(r->tired_label->text(), fatigue.tile);

  r = reportDay(MyReportVC::STEP);
  EXPECT_EQ(numbersIn(r->step_label->text()), numbersIn(tileSteps));
  EXPECT_EQ(r->calories_calories->text(), detailCalories);
  EXPECT_EQ(r->distance_steps1->text(), tileMetric);
  EXPECT_EQ(r->distance_steps2->text(), tileImperial);

  r = reportDay(MyReportVC::SLEEP);
  std::vector<long long> reportNight;
  for (const auto& l :
       {r->Duration_label, r->Deep_sleep_label, r->Light_sleep_label, r->Wakeups_label}) {
    auto n = numbersIn(l->text());
    reportNight.insert(reportNight.end(), n.begin(), n.end());
  }
  EXPECT_EQ(reportNight, detailNight);
  // One format for one figure: each line reads as on the day detail ("2 times", not "02").
  const std::shared_ptr<ui::Label> reportLines[] = {r->Duration_label, r->Deep_sleep_label,
                                                    r->Light_sleep_label, r->Wakeups_label};
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(reportLines[k]->text(), sleepDetail->sleepValueLabels[k]->text()) << k;
}

}  // namespace
