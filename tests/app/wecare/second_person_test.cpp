// The second followed-person screen: the days, all expanded at first and folded by their
// headers; the band of the kinds shared; the name edited on the screen (twelve characters at
// most, undone by the trash); and the switcher to another accepted person, whose detail
// replaces the head and the days only when the server gives it.
#include <gtest/gtest.h>

#include "app/core/BaseNavigationController.h"
#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/NewDetailVC.h"
#include "app/wecare/NewWeCare.h"
#include "app/wecare/TimeLineCell.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutCheck.h"
#include "sim/servers/HomeRecords.h"
#include "tests/app/wecare/WeCareWorld.h"

namespace wecare_test {
namespace {

using base::Value;
using sim::FriendsManage;

class SecondPersonTest : public WeCareWorld {
 protected:
  void SetUp() override {
    WeCareWorld::SetUp();
    if (app.home()->dd && app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
  }
  // Bob (with three days of data, remark "Brother") and Cleo (no data) followed; Bob opened
  // from the second WeCare screen.
  std::shared_ptr<NewDetailVC> openBob() {
    sim::HomeRecords::seed(app.server(), "2", 3, env.clock().now());
    int64_t bob = FriendsManage::follow(app.server(), 1, 2);
    auto r = *sim::People::relation(app.server(), bob);
    r.remarks = "Brother";
    sim::People::updateRelation(app.server(), r);
    FriendsManage::follow(app.server(), 1, 3);
    auto list = std::make_shared<NewWeCare>();
    nav = std::make_shared<BaseNavigationController>(list);
    app.app()->window->frontController()->presentViewController(nav, false, nullptr);
    env.advance(2);
    list->tableview->userSelectRow({0, 0});
    env.advance(2);
    return std::dynamic_pointer_cast<NewDetailVC>(nav->topViewController());
  }
  // The screen on its own with a given detail.
  std::shared_ptr<NewDetailVC> openWith(const Value& detail, const std::string& name = "Ann") {
    auto screen = std::make_shared<NewDetailVC>();
    screen->DetailModel = FollowingDetailModel::dictionaryToModel(detail);
    screen->FriendName = name;
    nav = std::make_shared<BaseNavigationController>(std::make_shared<ui::ViewController>());
    app.app()->window->frontController()->presentViewController(nav, false, nullptr);
    nav->pushViewController(screen, false);
    env.advance(1);
    return screen;
  }
  bool tapHeader(const std::shared_ptr<NewDetailVC>& p, int section) {
    auto header = p->tableview_2->headerViewForSection(section);
    if (!header) return false;
    for (auto& v : header->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) return app.driver().tap(b);
    return false;
  }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SecondPersonTest, DaysStartExpandedAndFoldByTheirHeaders) {
  auto p = openBob();
  ASSERT_TRUE(p) << app.screen();
  // The account name: the detail carries no remark.
  EXPECT_EQ(p->titleTextField->text(), L("weCare_UserInfo") + " > Bob");
  EXPECT_EQ(p->NameTextField->text(), "Bob");
  const int days = p->tableview_2->numberOfSections();
  ASSERT_EQ(days, static_cast<int>(p->DetailModel->dateArray.size()));
  ASSERT_GT(days, 1);
  for (int s = 0; s < days; ++s) {
    EXPECT_EQ(p->titleArray[static_cast<size_t>(s)],
              p->DetailModel->dateArray[static_cast<size_t>(s)][0]->measuredate.substr(0, 10));
    EXPECT_GT(p->tableview_2->numberOfRowsInSection(s), 0) << s;
  }
  auto first =
      std::dynamic_pointer_cast<HomeTableViewCell>(p->tableview_2->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->typeLabel->text().empty());
  EXPECT_TRUE(
      app.driver().screenContains(HomePublicMethod().weekdayStringFromDateStr(p->titleArray[0])));

  ASSERT_TRUE(tapHeader(p, 0));
  EXPECT_EQ(p->tableview_2->numberOfRowsInSection(0), 0);
  EXPECT_GT(p->tableview_2->numberOfRowsInSection(1), 0);
  ASSERT_TRUE(tapHeader(p, 0));
  EXPECT_GT(p->tableview_2->numberOfRowsInSection(0), 0);

  // Back goes one screen.
  p->dismiss();
  env.advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<NewWeCare>(nav->topViewController()));
}

struct BandCase {
  const char* name;
  Value flags;
  std::vector<const char*> kinds;
};

class ShareBand : public SecondPersonTest, public testing::WithParamInterface<BandCase> {};

TEST_P(ShareBand, ListsTheKindsSharedInItsOrder) {
  auto p = openWith(GetParam().flags);
  std::string expected = L("weCare_following_sharesWithYou") + ":";
  std::string kinds;
  for (const char* k : GetParam().kinds) kinds += L(k);
  if (!kinds.empty()) kinds.pop_back();
  expected += kinds;
  EXPECT_EQ(p->ShareLabel->text(), expected);
}

// The band says what the followed person shares with the user, the kinds parted by a comma and
// a blank; no blanks pad its start: it stands 15 in from both sides, its second line too.
TEST_F(SecondPersonTest, ShareBandReadsWhatThePersonSharesWithTheUser) {
  auto p = openWith({{"careBloodPressure", 1}, {"careSleepQuality", 1}});
  EXPECT_EQ(p->ShareLabel->text(), "Shares with you: Blood pressure, Sleep");
  EXPECT_EQ(p->ShareLabel->x(), 15);
  EXPECT_EQ(p->ShareLabel->right(), ui::Screen::width() - 15);
}

// A long name shrinks in the switcher and the head instead of being cut; the switcher stays 15
// in from the screen's sides.
TEST_F(SecondPersonTest, ALongNameShrinksToFit) {
  auto p = openWith({{"careBloodPressure", 1}}, "Maximiliana-Alessandra Bellincioni");
  EXPECT_GE(p->titleTextField->x(), 15 - 0.01);
  EXPECT_LE(p->titleTextField->right(), ui::Screen::width() - 15 + 0.01);
  for (const auto& f : ui::LayoutCheck::run(*ui::Application::shared()->keyWindow()))
    ADD_FAILURE() << f.line();
}

INSTANTIATE_TEST_SUITE_P(Table, ShareBand,
                         testing::Values(BandCase{"nothing", Value::object(), {}},
                                         BandCase{"fatigue_without_mood",
                                                  {{"careFatigue", "1"}, {"careHeartRate", 1}},
                                                  {"weCare_follower_HR"}},
                                         BandCase{"everything",
                                                  {{"careBloodPressure", 1},
                                                   {"careBreathRate", "1"},
                                                   {"careEcg", 1},
                                                   {"careFatigue", 1},
                                                   {"careMood", "1"},
                                                   {"careHeartRate", 1},
                                                   {"careSteps", 1},
                                                   {"careSleepQuality", 1}},
                                                  {"weCare_follower_BP", "weCare_follower_BR",
                                                   "weCare_follower_ECG", "weCare_follower_FM",
                                                   "weCare_follower_HR", "weCare_follower_Steps",
                                                   "weCare_follower_Sleep"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondPersonTest, NameIsEditedOnTheScreenOnlyAndTheTrashUndoesIt) {
  auto p = openWith({{"remarks", "Mum"}});
  EXPECT_EQ(p->NameTextField->text(), "Mum");
  // The trash before any edit changes nothing; a tap on the name starts no edit.
  ASSERT_TRUE(app.driver().tap(p->DeleteButton));
  EXPECT_EQ(p->NameTextField->text(), "Mum");
  app.driver().tap(p->NameTextField);
  EXPECT_FALSE(p->NameTextField->isEditing());

  ASSERT_TRUE(app.driver().tap(p->EditButton));
  ASSERT_TRUE(p->NameTextField->isEditing());
  app.driver().type("123456789");  // "Mum123456789": twelve characters
  EXPECT_EQ(p->NameTextField->text(), "Mum123456789");
  app.driver().type("0");
  EXPECT_EQ(p->NameTextField->text(), "Mum123456789");
  ASSERT_TRUE(app.driver().tap(p->EditButton));
  EXPECT_FALSE(p->NameTextField->isEditing());
  EXPECT_EQ(p->NameTextField->text(), "Mum123456789");

  // A pasted long text is undone whole; the trash restores the name from the start of the edit.
  ASSERT_TRUE(app.driver().tap(p->EditButton));
  p->NameTextField->setText("Mum");
  p->textFiledDidChange();
  p->NameTextField->insertText("-a-very-long-name");
  EXPECT_EQ(p->NameTextField->text(), "Mum");
  ASSERT_TRUE(app.driver().tap(p->DeleteButton));
  EXPECT_EQ(p->NameTextField->text(), "Mum123456789");
  EXPECT_FALSE(p->EditButton->isSelected());
  EXPECT_FALSE(p->NameTextField->isEditing());
  EXPECT_TRUE(requests(FriendsManage::kRemarks).empty());
}

TEST_F(SecondPersonTest, SwitcherChangesThePersonOnlyWhenTheServerGivesTheDetail) {
  auto p = openBob();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->friendArray.size(), 2u);
  const size_t bobDays = p->tableViewData.size();

  app.driver().tap(p->titleTextField);
  EXPECT_TRUE(p->titleTextField->isSelected());
  EXPECT_FALSE(p->tableview_1->isHidden());
  EXPECT_EQ(p->rightView->image().name(), "triangleYES");
  auto row0 =
      std::dynamic_pointer_cast<TimeLineCell>(p->tableview_1->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row0);
  EXPECT_EQ(row0->imageview->image().name(), "myTimelineHome");
  EXPECT_EQ(row0->label->text(), "Brother");
  p->tableview_1->userSelectRow({0, 0});
  EXPECT_FALSE(p->tableview_1->isHidden());

  // A refused detail: the title and name change, the rest stays.
  app.server().route(FriendsManage::kDetail, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json(
        {{"statusCode", 0}, {"info", Value::array({{{"careEcg", 1}}})}});
  });
  const std::string band = p->ShareLabel->text();
  p->tableview_1->userSelectRow({0, 1});
  EXPECT_TRUE(p->tableview_1->isHidden());
  EXPECT_EQ(p->titleTextField->text(), L("weCare_UserInfo") + " > Cleo");
  env.advance(2);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("Refresh_failed"));
  pressAlert(0);
  EXPECT_EQ(p->ShareLabel->text(), band);
  EXPECT_EQ(p->tableViewData.size(), bobDays);

  // A transport failure: the error overlay, the days stay.
  app.server().failPath(FriendsManage::kDetail);
  p->changeFriendTextFieldMethod();
  p->tableview_1->userSelectRow({0, 1});
  env.advance(2);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  EXPECT_EQ(p->tableViewData.size(), bobDays);

  // The server gives Cleo's detail: no measurements, so no days.
  app.server().clearFailures();
  FriendsManage::install(app.server());
  p->changeFriendTextFieldMethod();
  p->tableview_1->userSelectRow({0, 1});
  env.advance(2);
  EXPECT_EQ(p->NameTextField->text(), "Cleo");
  EXPECT_EQ(p->tableview_2->numberOfSections(), 0);
  EXPECT_EQ(p->lastUpdateTime->text(), L("weCare_UserInfo_UpDate") + " ");
}

// Nulls and values no reading can have are left out of the days, and a "T" between date and
// time reads like a blank.
TEST_F(SecondPersonTest, DaysLeaveOutNullsAndImpossibleValuesAndReadTheT) {
  auto row = [](const char* type, const char* when, Value data) {
    return Value{{"measureType", type}, {"measureData", data}, {"measureDateUtcToLocalStr", when}};
  };
  Value missing = row("Mood", "2026-12-16T09:00:00", "");
  missing.erase("measureData");
  auto p =
      openWith({{"date1", Value::array({row("Blood Pressure", "2026-12-16T08:00:00", nullptr),
                                        missing, row("Heart Rate", "2026-12-16T10:00:00", "300"),
                                        row("Mood", "2026-12-16T11:00:00", 1e300),
                                        row("Sleep", "2026-12-16T07:00:00", "07:10:00"),
                                        row("Heart Rate", "2026-12-16T12:00:00", "72")})},
                {"date2", Value::array({row("ECG", "2026-12-15T08:00:00", "1e300")})}});
  ASSERT_EQ(p->tableview_2->numberOfSections(), 1);
  EXPECT_EQ(p->titleArray[0], "2026-12-16");
  ASSERT_EQ(p->tableview_2->numberOfRowsInSection(0), 2);
  std::vector<std::string> values, times;
  for (int r = 0; r < 2; ++r) {
    auto cell =
        std::dynamic_pointer_cast<HomeTableViewCell>(p->tableview_2->cellForRowAtIndexPath({0, r}));
    ASSERT_TRUE(cell);
    values.push_back(cell->DataLabel->text());
    times.push_back(cell->dateLabel->text());
  }
  EXPECT_EQ(values, (std::vector<std::string>{"07:10:00", "72 " + L("measure_data_beats")}));
  EXPECT_EQ(times, (std::vector<std::string>{" 07:00", "12:00"}));
}

TEST_F(SecondPersonTest, DayWithoutADateHasAnEmptyHeader) {
  Value odd = {
      {"measureType", "Heart Rate"}, {"measureData", "70"}, {"measureDateUtcToLocalStr", "x"}};
  auto p = openWith({{"date1", Value::array({odd})}});
  ASSERT_EQ(p->tableview_2->numberOfSections(), 1);
  EXPECT_EQ(p->titleArray[0], "");
  EXPECT_EQ(p->tableview_2->numberOfRowsInSection(0), 1);
  EXPECT_TRUE(p->tableview_2->headerViewForSection(0));
}

}  // namespace
}  // namespace wecare_test
