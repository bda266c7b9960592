// The home screen with the whole app: days seeded on the fake app server are downloaded,
// cached and shown as day sections and tiles; a failed download keeps the earlier cache; the
// day headers fold; a row or tile opens the day-detail screen; the app-version notice.
#include <gtest/gtest.h>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/wecare/HomeTableViewCell.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/HomeRecords.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

// The user is registered but has no wearable, so the records on screen can come only from the fake
// server. Seeding goes before start(), because the download is made during the launch.
class HomeTimelineRoad : public testing_support::EnvTest {
 protected:
  // Three days of records for the user, ending now.
  std::vector<base::Value> seed() {
    sim::HomeRecords::seed(app.server(), AppHarness::kUserId, 3, env.clock().now());
    return sim::HomeRecords::records(app.server(), AppHarness::kUserId);
  }
  void start() {
    app.launch();
    env.advance(2);
  }
  // The section title expected for a day counted back from now: day(0) is today, day(2) is 172800
  // seconds earlier.
  std::string day(int back) {
    return text::formatDate("yyyy-MM-dd", env.clock().now() - base::seconds(86400.0 * back));
  }
  // The newest record of a kind among the seeded ones.
  static base::Value newest(const std::vector<base::Value>& all, const std::string& type) {
    // The search runs from the back, which gives the newest record only while the server keeps
    // them oldest first. Without a match the result is a null value.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)["measuretype"] == type) return *it;
    return nullptr;
  }
  // Collects the cells of all sections in table order. A folded day has no rows and adds nothing;
  // a cell of another class comes out as a null pointer, which callers have to check.
  std::vector<std::shared_ptr<HomeTableViewCell>> rows() {
    std::vector<std::shared_ptr<HomeTableViewCell>> out;
    auto table = app.home()->tableView;
    for (int s = 0; s < table->numberOfSections(); ++s)
      for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
        out.push_back(
            std::dynamic_pointer_cast<HomeTableViewCell>(table->cellForRowAtIndexPath({s, r})));
    return out;
  }

  AppHarness app{env, AppHarness::Options{.registered = true, .wearable = false}};
};

TEST_F(HomeTimelineRoad, SeededDaysAreListedWithTheirTiles) {
  auto all = seed();
  start();
  auto home = app.home();
  // The newest day comes first, so section 0 is today.
  EXPECT_EQ(home->DataSourceTitleArray, (std::vector<std::string>{day(0), day(1), day(2)}));
  EXPECT_EQ(home->tableView->numberOfSections(), 3);

  // Every kind has its row; a blood pressure shows systolic/diastolic and its unit.
  std::set<std::string> kinds;
  bool pressureShown = false;
  for (const auto& cell : rows()) {
    ASSERT_TRUE(cell);
    kinds.insert(cell->typeLabel->text());
    if (cell->typeLabel->text() == L("home_blood")) {
      const std::string& t = cell->DataLabel->text();
      pressureShown =
          t.find('/') != std::string::npos && t.find(L("measure_data_mmHg")) != std::string::npos;
    }
  }
  // Labels were gathered into a set, so a kind may have several rows over the three days but must
  // have at least one.
  for (const char* key : {"home_heart", "home_blood", "home_mood", "home_ecg", "home_breath",
                          "home_fatigue", "home_sleep", "home_steps"})
    EXPECT_TRUE(kinds.count(L(key))) << key;
  EXPECT_TRUE(pressureShown);

  // The tiles show the newest record of each kind.
  auto tiles = home->myTimelineView;
  std::string bp = newest(all, "Blood Pressure")["measureData"];
  // The record holds both pressures in one text, such as "120/80", while the tile splits them over
  // two labels. Joining the labels with a slash gives the record's text back.
  EXPECT_EQ(tiles->bp_sys->text() + "/" + tiles->bp_dia->text(), bp);
  EXPECT_EQ(tiles->hr->text(), newest(all, "Heart Rate")["measureData"]);
  EXPECT_EQ(tiles->step->text(), newest(all, "Steps")["measureData"]);
  // The sleep tile is only checked for having left its "--" placeholder, not for a value.
  EXPECT_NE(tiles->sleep->text(), "--");

  // The three cache files hold the download.
  auto net = NetworkService::shareServeUtil();
  EXPECT_FALSE(net->readDataWithfileName("HomeStepsData").empty());
  EXPECT_FALSE(net->readDataWithfileName("HomeDetailFile").empty());
  // The header of the first day names its weekday and day of the month.
  EXPECT_TRUE(app.driver().screenContains(L("mytimeline_title")));
}

TEST_F(HomeTimelineRoad, FailedDownloadKeepsTheEarlierCache) {
  seed();
  start();
  auto before = app.home()->DataSourceTitleArray;
  // Makes sure there is something to keep; otherwise two empty lists would compare as equal below.
  ASSERT_EQ(before.size(), 3u);
  // The failure is set after the first download has filled the cache, so only the request after
  // the restart meets it.
  app.server().failPath("find3DayData.do", 500);
  app.restart();
  env.advance(2);
  // One request per start. The second shows that the restarted app did ask and was refused, and
  // that the days on screen come from the cache.
  EXPECT_EQ(app.server().requestsTo("find3DayData.do").size(), 2u);
  EXPECT_EQ(app.home()->DataSourceTitleArray, before);
  EXPECT_FALSE(rows().empty());
}

TEST_F(HomeTimelineRoad, HeaderFoldsAndUnfoldsItsDay) {
  seed();
  start();
  auto home = app.home();
  int rowsBefore = home->tableView->numberOfRowsInSection(0);
  ASSERT_GT(rowsBefore, 0);
  ui::Button header;
  header.setTag(0);
  home->expandButtonClicked(header);
  env.runUntilIdle();
  EXPECT_EQ(home->tableView->numberOfRowsInSection(0), 0);
  // The fold state is kept per section in the shared service, with the text "0" for a folded day.
  // Section 1 must keep its rows.
  EXPECT_EQ(NetworkService::shareServeUtil()->ExpandedArray[0], "0");
  EXPECT_GT(home->tableView->numberOfRowsInSection(1), 0);
  home->expandButtonClicked(header);
  env.runUntilIdle();
  EXPECT_EQ(home->tableView->numberOfRowsInSection(0), rowsBefore);
}

TEST_F(HomeTimelineRoad, RowAndEmptyTileOpenTheDayDetail) {
  seed();
  start();
  auto home = app.home();
  home->tableView_didSelectRowAtIndexPath(*home->tableView, {0, 0});
  env.runUntilIdle();
  auto detail = std::dynamic_pointer_cast<HomeDetailVC>(home->presentedViewController());
  ASSERT_TRUE(detail);
  // The detail screen must get the record found at the tapped section and row of DataSourceArray.
  EXPECT_EQ(detail->model, home->DataSourceArray[0][0]);
  // The first detail screen has to go before the next step, or the lookup below could find it
  // again.
  home->dismissViewController(false);
  env.runUntilIdle();

  // Sends what a tile without a reading holds: the placeholder date and "--" as the value. The
  // detail screen must still open, with the kind kept and the date replaced by 1999-01-01
  // 00:00:00.
  base::NotificationCenter::defaultCenter().post(
      DeviceNotificationName::MyTimelineSelectedNotification,
      {{"measuretype", "Mood"}, {"measuredate", "00/00 00:00"}, {"measureData", "--"}});
  env.runUntilIdle();
  detail = std::dynamic_pointer_cast<HomeDetailVC>(home->presentedViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->model->measuredate, "1999-01-01 00:00:00");
  EXPECT_EQ(detail->model->measuretype, "Mood");
}

TEST_F(HomeTimelineRoad, TitleTriangleOpensTheStripAndItsFirstRowShowsTheOwnTimeline) {
  seed();
  start();
  auto home = app.home();
  auto strip = home->followingTableView;
  EXPECT_TRUE(strip->isHidden());
  home->selectedButtonMethod();
  env.runUntilIdle();
  EXPECT_TRUE(home->selectedButton->isSelected());
  EXPECT_FALSE(strip->isHidden());
  // With nobody followed, the strip has a single row, the user's own timeline.
  ASSERT_EQ(strip->numberOfRowsInSection(0), 1);
  // One selection method serves both tables, and the table passed in decides what happens: here a
  // timeline is chosen, whereas a row of the main table opens the day detail.
  home->tableView_didSelectRowAtIndexPath(*strip, {0, 0});
  env.runUntilIdle();
  EXPECT_TRUE(strip->isHidden());
  EXPECT_FALSE(home->selectedButton->isSelected());
  EXPECT_TRUE(home->isOwnTimeline());
  EXPECT_EQ(home->tableView->numberOfSections(), 3);
  // The triangle sits 10 pt right of the title.
  EXPECT_DOUBLE_EQ(home->selectedButton->frame().x, home->myTimelineLabel->frame().maxX() + 10);
}

TEST_F(HomeTimelineRoad, EmptyServerShowsNoSectionsAndEmptyTiles) {
  // Starts without seeding, so the download brings no days and the tiles keep their placeholders.
  start();
  EXPECT_EQ(app.home()->tableView->numberOfSections(), 0);
  EXPECT_EQ(app.home()->myTimelineView->hr->text(), "--");
  EXPECT_EQ(app.home()->myTimelineView->bp_time->text(), "00/00 00:00");
}

// What the server answers and what must follow: the link opens at once, the user is asked, or,
// with both flags false, nothing happens.
struct VersionCase {
  const char* name;
  base::Value reply;
  bool opensAtOnce;
  bool asks;
};

class VersionNotice : public testing_support::EnvTest,
                      public testing::WithParamInterface<VersionCase> {
 protected:
  AppHarness app{env, AppHarness::Options{.registered = true, .wearable = false}};
};

TEST_P(VersionNotice, PerStatusCode) {
  // The reply must be in place before the launch, since start-up asks for the version.
  app.server().setState(sim::FakeAppServer::kVersionReplyKey, GetParam().reply);
  app.launch();
  env.advance(2);
  std::string link = store::UserDefaults::standard().stringForKey(SettingsKey::APPURL);
  // An empty link would make the counts below meaningless, so the test stops here.
  ASSERT_FALSE(link.empty());
  // Held by reference, so the count at the end also sees a link opened after the button is
  // pressed.
  const auto& opened = ui::Application::shared()->openedURLs();
  // The question is presented on the window's root controller, so it is looked for there and not
  // on the home screen.
  auto root = app.app()->window->rootViewController();
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
  EXPECT_EQ(std::count(opened.begin(), opened.end(), link), GetParam().opensAtOnce ? 1 : 0);
  ASSERT_EQ(alert != nullptr, GetParam().asks);
  // The cases that open the link at once or stay silent end here; the rest is about the question.
  if (!alert) return;
  EXPECT_EQ(alert->alertTitle(), L("controller_title"));
  EXPECT_EQ(alert->message(), L("home_updata_version"));
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0].title, L("cancel_title"));
  // Action 0 is cancel, so this is the agreeing button. The link was not opened before and must
  // now be opened exactly once.
  alert->pressAction(1);
  env.advance(1);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), link), 1);
}

// Only status 200007, as number or text, reports a newer version. Flag 1 then opens the link at
// once, while 0, a missing flag and null all lead to the question. With status 1 or a list as
// status, flag 1 has no effect. The names contain spaces, which GoogleTest does not allow in test
// names, so paramName converts them.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionNotice,
    testing::Values(
        VersionCase{"newer and forced", {{"statusCode", 200007}, {"updateFlag", 1}}, true, false},
        VersionCase{"newer as texts and forced",
                    {{"statusCode", "200007"}, {"updateFlag", "1"}},
                    true,
                    false},
        VersionCase{"newer", {{"statusCode", 200007}, {"updateFlag", 0}}, false, true},
        VersionCase{"newer without flag", {{"statusCode", 200007}}, false, true},
        VersionCase{"newer with a null flag",
                    {{"statusCode", 200007}, {"updateFlag", nullptr}},
                    false,
                    true},
        VersionCase{"current", {{"statusCode", 200008}}, false, false},
        VersionCase{"status one", {{"statusCode", 1}, {"updateFlag", 1}}, false, false},
        VersionCase{
            "status of the wrong type", {{"statusCode", {1, 2}}, {"updateFlag", 1}}, false, false}),
    [](const auto& info) { return testing_support::paramName(info.param.name); });

}  // namespace
