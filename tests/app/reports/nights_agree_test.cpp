// One night, one set of figures: one's own newest and oldest night of the three days, a night
// the wearable delivers after the download over hours a downloaded night already holds, and a
// followed person's night each read the same length, deep and light sleep and wake-ups on the
// timeline row, the tile, the day detail and the report, in each time zone of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/charts/SLEEP_View.h"
#include "app/core/NetworkService.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/reports/MyReportVC.h"
#include "app/wecare/HomeTableViewCell.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/People.h"
#include "tests/app/reports/ReportFixture.h"
#include "tests/support/AppHarness.h"

namespace {

using report_tests::numbersIn;
using testing_support::AppHarness;

// Minutes of an hours-and-minutes text ("07:35:00", "07 h 35 min", "7:35").
int64_t minutesIn(const std::string& text) {
  auto n = numbersIn(text);
  return n.size() >= 2 ? n[0] * 60 + n[1] : -1;
}

struct Night {
  int64_t total = -1, deep = -1, light = -1, wakes = -1;
};

struct Zone {
  const char* tz;
  double hoursToNoon;  // from the clock's start (09:00 UTC) to noon there
};

class NightsAgree : public ::testing::TestWithParam<Zone> {
 protected:
  testing_support::TestEnv env{GetParam().tz};
  AppHarness app{env};

  void SetUp() override {
    env.advance(GetParam().hoursToNoon * 3600);
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 3, env.clock().now());
    app.launch();
    ASSERT_TRUE(app.bindWearable());
    env.advance(2);
  }

  // The sleep records of the timeline shown, oldest first.
  EachModelList nights() {
    EachModelList out;
    for (const auto& day : app.home()->DataSourceArray)
      for (const auto& r : day)
        if (r && r->measuretype == EachModel::kSleep) out.push_back(r);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a->measuredate < b->measuredate; });
    return out;
  }

  // The figures of a night's day detail, opened from its timeline row.
  Night detailOf(const EachModelPtr& night) {
    auto home = app.home();
    const auto& days = home->DataSourceArray;
    for (size_t s = 0; s < days.size(); ++s)
      for (size_t r = 0; r < days[s].size(); ++r) {
        const auto& m = days[s][r];
        if (!m || m->measuretype != night->measuretype || m->measuredate != night->measuredate)
          continue;
        home->tableView_didSelectRowAtIndexPath(*home->tableView,
                                                {static_cast<int>(s), static_cast<int>(r)});
        env.advance(1);
        auto d = std::dynamic_pointer_cast<HomeDetailVC>(home->presentedViewController());
        if (!d || d->sleepValueLabels.size() != 4) return {};
        Night n{minutesIn(d->sleepValueLabels[0]->text()),
                minutesIn(d->sleepValueLabels[1]->text()),
                minutesIn(d->sleepValueLabels[2]->text())};
        auto w = numbersIn(d->sleepValueLabels[3]->text());
        if (!w.empty()) n.wakes = w[0];
        d->left();
        env.advance(1);
        return n;
      }
    ADD_FAILURE() << "no row of " << night->measuredate;
    return {};
  }

  // The report's sleep page for a period, opened over the home.
  std::shared_ptr<MyReportVC> report(int period) {
    if (!report_) {
      report_ = std::make_shared<MyReportVC>();
      app.app()->window->frontController()->presentViewController(
          ui::NavigationController::make(report_), false);
      env.advance(1);
    }
    report_->first_segmentedControl->selectSegment(MyReportVC::SLEEP);
    report_->second_segmentedControl->selectSegment(period);
    env.advance(1);
    return report_;
  }
  void closeReport() {
    if (!report_) return;
    report_->dismissViewController(false);
    env.advance(1);
    report_.reset();
  }

  // The night's bars on the report's week chart (deep and light; their sum is the length).
  Night weekOf(const EachModelPtr& night) {
    auto r = report(MyReportVC::Week);
    const auto bucket =
        static_cast<size_t>(ReportChartView::get_week_count(night->measuredate.substr(0, 10)));
    if (!r->sleep_View || bucket >= r->sleep_View->deep_arr.size()) return {};
    Night n;
    n.deep = static_cast<int64_t>(std::stod(r->sleep_View->deep_arr[bucket]));
    n.light = static_cast<int64_t>(std::stod(r->sleep_View->light_arr[bucket]));
    n.total = n.deep + n.light;
    return n;
  }

  // The report's day page (the newest night).
  Night dayPage() {
    auto r = report(MyReportVC::Day);
    Night n{minutesIn(r->Duration_label->text()), minutesIn(r->Deep_sleep_label->text()),
            minutesIn(r->Light_sleep_label->text())};
    auto w = numbersIn(r->Wakeups_label->text());
    if (!w.empty()) n.wakes = w[0];
    return n;
  }

  // Row, detail and week chart of one night read the same figures.
  void expectOneNight(const EachModelPtr& night, const char* which) {
    SCOPED_TRACE(std::string(which) + " " + night->measuredate);
    const int64_t row = minutesIn(HomeTableViewCell::lookOf(*night).value);
    const Night detail = detailOf(night);
    EXPECT_GT(row, 0);
    EXPECT_EQ(detail.total, row);
    EXPECT_EQ(detail.deep + detail.light, detail.total);
    const Night week = weekOf(night);
    closeReport();
    EXPECT_EQ(week.total, row);
    EXPECT_EQ(week.deep, detail.deep);
    EXPECT_EQ(week.light, detail.light);
  }

  std::shared_ptr<MyReportVC> report_;
};

TEST_P(NightsAgree, OwnNewestAndOldestNightAndOneThatArrivesAfterTheDownload) {
  auto own = nights();
  ASSERT_EQ(own.size(), 3u);
  expectOneNight(own.back(), "newest");
  // The oldest night began on the evening before the first day of the download.
  expectOneNight(own.front(), "oldest");
  const std::string oldestRow = HomeTableViewCell::lookOf(*own.front()).value;
  const int64_t downloaded = minutesIn(own.back()->measureData);

  // The wearable's night of 7 hours, ending now, over the morning of the downloaded one.
  const int64_t wearable = app.wearable().sendSleepNight();
  env.advance(200);
  auto after = nights();
  ASSERT_EQ(after.size(), 3u) << "the two nights over the same hours are one";
  const auto& newest = after.back();
  const Night detail = detailOf(newest);
  const int64_t row = minutesIn(HomeTableViewCell::lookOf(*newest).value);
  EXPECT_EQ(detail.total, row);
  EXPECT_EQ(minutesIn(app.home()->myTimelineView->sleep_detail->text()), row);
  EXPECT_EQ(app.home()->myTimelineView->sleep->text(),
            text::localized(MyTimelineView::sleepWordKey(static_cast<int>(detail.deep))));
  // Hours both hold count once: longer than either night, shorter than both together.
  EXPECT_GE(row, std::max(wearable, downloaded));
  EXPECT_LT(row, wearable + downloaded);
  // The nights the wearable did not add to keep their figures.
  EXPECT_EQ(HomeTableViewCell::lookOf(*after.front()).value, oldestRow);
}

// The night the wearable delivered after the download reaches the server, whose report reads
// it as the phone does.
class NightsAgreeOnTheServer : public NightsAgree {};

TEST_P(NightsAgreeOnTheServer, ANightThatArrivesAfterTheDownloadReadsAsOnThePhone) {
  app.wearable().sendSleepNight();
  env.advance(200);
  const auto newest = nights().back();
  const Night detail = detailOf(newest);
  const Night page = dayPage();
  EXPECT_EQ(page.total, detail.total);
  EXPECT_EQ(page.deep, detail.deep);
  EXPECT_EQ(page.light, detail.light);
  EXPECT_EQ(page.wakes, detail.wakes);
  closeReport();
  expectOneNight(newest, "after the download");
}

TEST_P(NightsAgree, AFollowedPersonsNightReadsAsOnTheirOwnReport) {
  sim::People::addUser(app.server(), {3, "Mum", "", "", "", "2"});
  sim::HomeRecords::seed(app.server(), "3", 3, env.clock().now());
  sim::FriendsManage::follow(app.server(), 1, 3);
  app.restart();
  env.advance(2);
  auto home = app.home();
  home->selectedButtonMethod();
  env.advance(1);
  home->tableView_didSelectRowAtIndexPath(*home->followingTableView, {0, 1});
  env.advance(1);
  ASSERT_FALSE(home->isOwnTimeline());
  auto theirs = nights();
  ASSERT_FALSE(theirs.empty());
  // The person's own report of the week, as the server gives it to them.
  net::ServerRequest ask;
  ask.method = "POST";
  ask.path = "getWeekSleepMyreport.do";
  ask.fields = {{"userID", "3"}};
  const base::Value week = base::Value::parse(app.server().handle(ask).body);
  for (const auto& night : {theirs.back(), theirs.front()}) {
    SCOPED_TRACE(night->measuredate);
    const base::Value* own = nullptr;
    for (const auto& r : week["info"])
      if (r["stopSleepTime"] == night->measuredate) own = &r;
    ASSERT_TRUE(own);
    const Night detail = detailOf(night);
    EXPECT_EQ(detail.total, minutesIn((*own)["measureData"].get<std::string>()));
    EXPECT_EQ(detail.deep, minutesIn((*own)["deepSleepTime"].get<std::string>()));
    EXPECT_EQ(detail.light, minutesIn((*own)["lightSleepTime"].get<std::string>()));
    EXPECT_GE(detail.wakes, 0);
    EXPECT_EQ(minutesIn(HomeTableViewCell::lookOf(*night).value), detail.total);
  }
  // The tile rates the newest night by its deep sleep, as the person's own tile does.
  const Night newest = detailOf(theirs.back());
  EXPECT_EQ(home->myTimelineView->sleep->text(),
            text::localized(MyTimelineView::sleepWordKey(static_cast<int>(newest.deep))));
}

std::string zoneName(const ::testing::TestParamInfo<Zone>& info) {
  return testing_support::paramName(info.param.tz);
}

const Zone kZones[] = {{"UTC", 3}, {"Asia/Kolkata", 21.5}, {"America/New_York", 8}};
INSTANTIATE_TEST_SUITE_P(Zones, NightsAgree, ::testing::ValuesIn(kZones), zoneName);
INSTANTIATE_TEST_SUITE_P(Zones, NightsAgreeOnTheServer, ::testing::ValuesIn(kZones), zoneName);

}  // namespace
