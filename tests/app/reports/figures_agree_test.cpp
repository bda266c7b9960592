// One reading, one number: over an account seeded as the demo seeds it (a night and steps from
// the wearable, then three days, then a month), each kind's figure of one day reads the same on
// the home tile, on the day detail the tile opens and on the report's day page, and a reading
// shows the clock time it was measured at on each of them, in a zone east of UTC with a
// half-hour offset, in one west of it with daylight saving, and on the nights the clocks change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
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

constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";

// The phone's zone and the day the case looks at, from late that evening.
struct ZoneDay {
  const char* tz;
  const char* day;
};
void PrintTo(const ZoneDay& z, std::ostream* os) {
  *os << z.tz << " " << z.day;
}

// The hour of a record's "yyyy-MM-dd HH:mm:ss" date: its bucket on the report's day chart.
size_t hourOf(const EachModel& r) {
  return r.measuredate.size() >= 13 ? static_cast<size_t>(std::stoi(r.measuredate.substr(11, 2)))
                                    : 0;
}

class FiguresAgree : public report_tests::ReportFixture {
 protected:
  // The zone and day of the case: UTC on the demo's day unless a case says otherwise.
  virtual ZoneDay zoneDay() const { return {"UTC", "2026-12-17"}; }

  void SetUp() override {
    const ZoneDay z = zoneDay();
    testing_support::TestEnv::setTimeZone(z.tz);
    day = z.day;
    // Late on the day, so every kind has a record of it.
    const auto late = text::parseDate(kDateTime, day + " 23:00:00");
    ASSERT_TRUE(late);
    ASSERT_GT(*late, env.clock().now());
    env.loop().advance(*late - env.clock().now());
    const auto now = env.clock().now();
    // Last night and the morning's steps came from the wearable through the app, before the
    // account was seeded: the night's periods follow each other from 00:40, through the change
    // of the clocks where the day has one; each record is sent at the instant it was measured.
    const auto bedtime = text::parseDate(kDateTime, day + " 00:40:00");
    ASSERT_TRUE(bedtime);
    base::Value uploads = base::Value::array();
    auto upload = [&uploads](const char* type, base::TimePoint t, const char* value) {
      uploads.push_back({{"cmd", type},
                         {"time", std::to_string(t.time_since_epoch().count() / 1000)},
                         {"value", value}});
    };
    const std::tuple<const char*, int, const char*> night[] = {
        {"SLEEP LIGHT", 0, "45"},   {"SLEEP DEEP", 45, "60"},  {"TURN OVER", 105, ""},
        {"SLEEP LIGHT", 105, "90"}, {"SLEEP DEEP", 195, "50"}, {"SLEEP LIGHT", 245, "75"}};
    for (const auto& [type, minute, value] : night)
      upload(type, *bedtime + base::seconds(minute * 60.0), value);
    const auto steps = text::parseDate(kDateTime, day + " 09:30:00");
    ASSERT_TRUE(steps);
    upload("Steps", *steps, "812");
    net::ServerRequest up;
    up.method = "POST";
    up.path = sim::MeasurementUploads::kPath;
    up.fields = {{"userID", AppHarness::kUserId}, {"data", uploads.dump()}};
    ASSERT_EQ(app.server().handle(up).status, 200);
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 3, now);
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 30, now);
    launchWith({}, day);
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

  std::string day;
  std::shared_ptr<MyTimelineView> tiles;
  std::shared_ptr<MyReportVC> report;
  std::shared_ptr<HomeDetailVC> detail;
  EachModelPtr shown;
};

class FiguresAgreeInZones : public FiguresAgree, public testing::WithParamInterface<ZoneDay> {
 protected:
  ZoneDay zoneDay() const override { return GetParam(); }
};

TEST_P(FiguresAgreeInZones, EveryKindReadsTheSameOnTheTileTheDetailAndTheReportsDay) {
  // Day detail first for every kind (the report is opened over the home afterwards).
  struct Read {
    std::string tile, detail;
    EachModelPtr record;
  };
  Read bp{tiles->bp_sys->text() + "/" + tiles->bp_dia->text()}, hr{tiles->hr->text()},
      br{tiles->br->text()}, mood{tiles->mood->text()}, fatigue{tiles->energy->text()};
  const std::pair<int, Read*> plain[] = {{0, &bp}, {1, &hr}, {2, &br}, {3, &mood}, {4, &fatigue}};
  for (auto [tag, read] : plain) {
    SCOPED_TRACE(tag);
    auto d = openTile(tag);
    ASSERT_TRUE(d && d->valueLabel);
    read->detail = d->valueLabel->text();
    read->record = shown;
    EXPECT_EQ(shown->measuredate.substr(0, 10), day) << "every tile shows the case's day";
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

// A heart rate the wearable measures late in the evening: the tile, the day detail, the
// report's day page (its date line, its hour on the chart) and its history list show the clock
// time it was measured at, and so does the tile after the next start, from the server's copy.
TEST_P(FiguresAgreeInZones, AReadingShowsTheClockTimeItWasMeasuredAtOnEveryScreen) {
  app.wearable().setInRange(true);
  ASSERT_TRUE(app.bindWearable());
  env.advance(60);
  const auto measured = env.clock().now();
  ASSERT_TRUE(app.wearable().sendTimed(sim::SimulatedWearable::kTimedHeartRate, 91));
  env.advance(2);
  const std::string when = text::formatDate("yyyy-MM-dd HH:mm", measured);
  ASSERT_EQ(when.substr(0, 10), day);
  const std::string tileTime = when.substr(8, 2) + "/" + when.substr(5, 2) + "|" + when.substr(11);

  EXPECT_EQ(tiles->hr->text(), "91");
  EXPECT_EQ(tiles->hr_time->text(), tileTime);

  auto d = openTile(1);
  ASSERT_TRUE(d && d->dateLabel);
  const std::string detailTime = when.substr(8, 2) + " / " + when.substr(11);
  const std::string detailLine = d->dateLabel->text();
  EXPECT_EQ(detailLine.substr(detailLine.size() - std::min(detailLine.size(), detailTime.size())),
            detailTime);

  auto r = reportDay(MyReportVC::HR);
  ASSERT_TRUE(r && r->hr_View && r->date_label_0);
  EXPECT_EQ(r->date_label_0->text().substr(0, 16), when);
  const size_t hour = static_cast<size_t>(std::stoi(when.substr(11, 2)));
  ASSERT_LT(hour, r->hr_View->mu_arr.size());
  EXPECT_EQ(r->hr_View->mu_arr[hour], "91");
  ASSERT_TRUE(app.driver().tap(L("list1")));
  env.advance(1);
  ASSERT_FALSE(r->list_m_array.empty());
  EXPECT_EQ(r->list_m_array[0].value("measuredate", "").substr(0, 16), when);
  EXPECT_EQ(r->list_m_array[0].value("measureData", ""), "91");

  report.reset();
  app.restart();
  env.advance(2);
  tiles = app.home()->myTimelineView;
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->hr->text(), "91");
  EXPECT_EQ(tiles->hr_time->text(), tileTime);
}

INSTANTIATE_TEST_SUITE_P(Zones, FiguresAgreeInZones,
                         testing::Values(ZoneDay{"UTC", "2026-12-17"},
                                         ZoneDay{"Asia/Kolkata", "2026-12-17"},
                                         ZoneDay{"America/New_York", "2026-12-17"},
                                         // The night the clocks go forward.
                                         ZoneDay{"America/New_York", "2027-03-14"}),
                         [](const testing::TestParamInfo<ZoneDay>& info) {
                           return testing_support::paramName(std::string(info.param.tz) + "_" +
                                                             info.param.day);
                         });

}  // namespace
