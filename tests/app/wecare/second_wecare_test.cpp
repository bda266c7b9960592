// The second WeCare screen against the fake app server: both lists in one table, their rows,
// failed and refused loads, the person opened only for an accepted relation and only when the
// server gives the detail, the latest tap winning, removals through the endpoint of the row's
// own list, the answer popup of a follower row and the reload it causes.
#include <gtest/gtest.h>

#include "app/core/BaseNavigationController.h"
#include "app/wecare/NewDetailVC.h"
#include "app/wecare/NewWeCare.h"
#include "app/wecare/WeCareCell.h"
#include "platform/base/Log.h"
#include "sim/servers/HomeRecords.h"
#include "tests/app/wecare/WeCareWorld.h"

namespace wecare_test {
namespace {

using sim::FollowRelation;
using sim::FriendsManage;

// Fixture for the second WeCare screen. A test first writes relations into the fake server, then
// calls openSecond(), and reads or moves the screen with the other helpers. Replies come in as the
// test clock is advanced, so a check placed before env.advance() sees the screen while its request
// is still open, and one placed after it sees the result.
class SecondWeCareTest : public WeCareWorld {
 protected:
  // Wraps a new screen in its own navigation controller, kept in nav so that person() and the
  // stack checks can look at it. The clock is advanced before returning, so the first list has
  // loaded and tests can read rows at once. Relations must therefore be set up before this call.
  std::shared_ptr<NewWeCare> openSecond() {
    if (app.home()->dd && app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
    auto screen = std::make_shared<NewWeCare>();
    nav = std::make_shared<BaseNavigationController>(screen);
    app.app()->window->frontController()->presentViewController(nav, false, nullptr);
    env.advance(2);
    return screen;
  }
  // Reloads the table before asking for the row, so the cell is filled from the records the screen
  // holds now. The cast gives null for a cell of another class, and callers use the result without
  // a check.
  std::shared_ptr<WeCareCell> cell(const std::shared_ptr<NewWeCare>& s, int row) {
    s->tableview->reloadData();
    return std::dynamic_pointer_cast<WeCareCell>(s->tableview->cellForRowAtIndexPath({0, row}));
  }
  // Gives the names as shown, not as stored: a person with a remark appears under the remark, such
  // as "Brother" for Bob. An empty table gives an empty vector, which the removal tests rely on.
  std::vector<std::string> names(const std::shared_ptr<NewWeCare>& s) {
    std::vector<std::string> out;
    s->tableview->reloadData();
    for (int i = 0; i < s->tableview->numberOfRowsInSection(0); ++i)
      out.push_back(cell(s, i)->NameLabel->text());
    return out;
  }
  // Tab 0 is the following list and tab 1 the follower list. The advance lets the reply of the
  // chosen list arrive; a test that wants the rows before that reply must call selectSegment()
  // itself.
  void switchTab(const std::shared_ptr<NewWeCare>& s, int tab) {
    s->segmentControl->selectSegment(tab);
    env.advance(1);
  }
  // Null while anything other than a person's detail is on top, so a false result means that no
  // person was opened. It needs nav, so openSecond() must have run.
  std::shared_ptr<NewDetailVC> person() {
    return std::dynamic_pointer_cast<NewDetailVC>(nav->topViewController());
  }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SecondWeCareTest, BothListsWithTheirStatesAndNoRefusedFollowers) {
  FriendsManage::follow(app.server(), 1, 2);
  relation(1, 3, FollowRelation::kPending);
  sim::People::addUser(app.server(), {4, "Dan", "", "", "", "1"});
  // User 1 is the one signed in. A refused relation stays in the list of the person who asked, so
  // Dan is expected here, but it is left out of the list of the person who refused, so Cleo is
  // missing from the follower tab further down.
  relation(1, 4, FollowRelation::kRefused);
  auto screen = openSecond();
  EXPECT_TRUE(app.driver().screenContains(L("set_top_care")));
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Bob", "Cleo", "Dan"}));
  auto bob = cell(screen, 0);
  EXPECT_EQ(bob->SelectButton->backgroundImageForState(ui::Normal).name(), "zuvo-detail");
  EXPECT_EQ(bob->circleImVi->image().name(), "landian");
  EXPECT_EQ(bob->photoImVi->image().name(), "nan");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with". Whatever follows the prefix is left unchecked.
  EXPECT_EQ(bob->DetailLabel->text().rfind(L("refresh_last_update"), 0), 0u);
  auto cleo = cell(screen, 1);
  EXPECT_EQ(cleo->DetailLabel->text(), L("weCare_following_waitingForConfirmation"));
  EXPECT_EQ(cleo->SelectButton->backgroundImageForState(ui::Normal).name(), "cancel");
  EXPECT_EQ(cleo->backgroundColor(), ui::Color::rgb(236, 236, 237));
  EXPECT_EQ(cleo->photoImVi->image().name(), "nv");
  auto dan = cell(screen, 2);
  EXPECT_EQ(dan->DetailLabel->text(), L("weCare_following_notConfirmed"));
  EXPECT_EQ(dan->SelectButton->backgroundImageForState(ui::Normal).name(), "whiteCancel");
  EXPECT_EQ(dan->SelectButton->tag(), 2);
  EXPECT_FALSE(screen->addPeopleButton->isHidden());
  // Taken while the add button is still visible. The follower tab hides that button, and the table
  // is expected to be 70 higher there.
  const double tab0Height = screen->tableview->height();

  relation(2, 1, FollowRelation::kPending);
  relation(3, 1, FollowRelation::kRefused);
  FriendsManage::follow(app.server(), 4, 1);
  switchTab(screen, 1);
  EXPECT_TRUE(screen->addPeopleButton->isHidden());
  EXPECT_DOUBLE_EQ(screen->tableview->height(), tab0Height + 70);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Bob", "Dan"}));
  auto pending = cell(screen, 0);
  EXPECT_EQ(pending->DetailLabel->text(), L("weCare_follower_pendingRequest"));
  EXPECT_EQ(pending->SelectButton->backgroundImageForState(ui::Normal).name(), "提示");
  EXPECT_EQ(pending->backgroundColor(), ui::Color::rgb(210, 247, 247));
  EXPECT_TRUE(pending->circleImVi->image().name().empty());
  auto shares = cell(screen, 1);
  EXPECT_EQ(shares->DetailLabel->text().rfind(L("weCare_follower_youShare") + ":", 0), 0u);
  EXPECT_EQ(shares->SelectButton->backgroundImageForState(ui::Normal).name(), "cancel");

  // Back on a tab, its last rows show at once, before the new reply.
  sim::People::removeRelation(app.server(), sim::People::following(app.server(), 1)[0].id);
  // The segment is chosen directly, because switchTab() would advance the clock and let the new
  // reply in. Bob is already gone on the server, yet the three kept rows are expected first, and
  // two only after the advance.
  screen->segmentControl->selectSegment(0);
  ASSERT_TRUE(screen->shownFollowing());
  EXPECT_EQ(screen->shownFollowing()->size(), 3u);
  env.advance(1);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Cleo", "Dan"}));
}

// One row is loaded properly, then three unusable replies follow: a transport failure, a refusal
// and a list in place of a dictionary. None may change the row count. A usable reply ends the
// test, to show that rows are still replaced when they should be.
TEST_F(SecondWeCareTest, FailedRefusedAndMalformedLoadsKeepTheRows) {
  FriendsManage::follow(app.server(), 1, 2);
  auto screen = openSecond();
  ASSERT_EQ(screen->TabViewData_1.size(), 1u);

  app.server().failPath(FriendsManage::kFollowing);
  // This load goes through the pull control, so that the test can also see the control stop
  // spinning after a failure. The later loads call refreshTableView() directly.
  screen->Refresh->beginRefreshing();
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  EXPECT_FALSE(screen->Refresh->isRefreshing());
  EXPECT_EQ(screen->TabViewData_1.size(), 1u);

  app.server().clearFailures();
  // Here the transport works and the server itself says no with statusCode 0. That brings up an
  // alert instead of the progress message, and the empty "info" must not be taken for an empty
  // list.
  app.server().route(FriendsManage::kFollowing, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json({{"statusCode", 0}, {"info", base::Value::array()}});
  });
  screen->refreshTableView();
  env.advance(1);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->alertTitle(), L("alert_prompt"));
  EXPECT_EQ(alert()->message(), L("Refresh_failed"));
  // The alert has to be closed here, or the check for no alert after the next reply would find
  // this one.
  pressAlert(0);
  EXPECT_EQ(screen->TabViewData_1.size(), 1u);

  // A reply that is not a dictionary is dropped; rows that are not dictionaries are skipped.
  app.server().route(FriendsManage::kFollowing, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json(base::Value::array({1, 2}));
  });
  screen->refreshTableView();
  env.advance(1);
  EXPECT_FALSE(alert());
  EXPECT_EQ(screen->TabViewData_1.size(), 1u);
  app.server().route(FriendsManage::kFollowing, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json(
        {{"statusCode", 1},
         {"info", base::Value::array({nullptr, {{"name", "Eve"}, {"appstatus", "1"}}, "x"})}});
  });
  screen->refreshTableView();
  env.advance(1);
  // Of the three entries null, Eve and "x", one is a dictionary, so one row remains. Bob's row is
  // gone, which shows that the reply was used and not dropped as a whole.
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Eve"}));
}

TEST_F(SecondWeCareTest, AcceptedRowOpensThePersonWithTheAcceptedPeople) {
  // Gives user 2 measurements, so that the detail reply has days to fill dateArray, which is
  // checked below.
  sim::HomeRecords::seed(app.server(), "2", 3, env.clock().now());
  int64_t bob = FriendsManage::follow(app.server(), 1, 2);
  // This is a copy of the relation. The remark reaches the server only through updateRelation(),
  // and it must do so before the screen loads its list.
  auto r = *sim::People::relation(app.server(), bob);
  r.remarks = "Brother";
  sim::People::updateRelation(app.server(), r);
  relation(1, 3, FollowRelation::kPending);
  auto screen = openSecond();
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Brother", "Cleo"}));

  screen->tableview->userSelectRow({0, 0});
  // Checked before the clock moves, while the detail request is still open. The waiting sign must
  // be gone again once the person is shown.
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Waiting);
  env.advance(2);
  auto p = person();
  ASSERT_TRUE(p) << app.screen();
  // FriendName carries the person's own name although the row showed the remark. The list has two
  // rows, but friendArray gets one entry because Cleo's relation is still pending.
  EXPECT_EQ(p->FriendName, "Bob");
  ASSERT_EQ(p->friendArray.size(), 1u);
  EXPECT_EQ(p->friendArray[0]->remarks, "Brother");
  EXPECT_FALSE(p->DetailModel->dateArray.empty());
  EXPECT_TRUE(ui::ProgressHUD::status().empty());
  auto sent = requests(FriendsManage::kDetail).back();
  EXPECT_EQ(sent.field("friendsTableId"), std::to_string(bob));
  EXPECT_EQ(sent.field("showDays"), "3");

  // Coming back clears the mark, so the row opens again.
  p->dismiss();
  env.advance(1);
  // The value -1 means that no row is marked. A mark left on row 0 would make the next tap on that
  // row do nothing, as the pending row test shows.
  EXPECT_EQ(screen->didSelectRow, -1);
  // The button of an accepted row must lead to the same detail as a tap on the row itself.
  ASSERT_TRUE(tapInCell(cell(screen, 0)->SelectButton));
  env.advance(2);
  EXPECT_TRUE(person());
}

// A pending relation has no detail to show, so the tap ends in an alert without a request. The row
// stays marked after the alert is closed, which is why the second tap is silent.
TEST_F(SecondWeCareTest, PendingRowAsksToWaitAndSendsNothing) {
  relation(1, 3, FollowRelation::kPending);
  auto screen = openSecond();
  screen->tableview->userSelectRow({0, 0});
  env.advance(1);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("Alert_Waiting_agree"));
  pressAlert(0);
  EXPECT_TRUE(requests(FriendsManage::kDetail).empty());
  // The same row again: nothing, until the screen comes into view again.
  screen->tableview->userSelectRow({0, 0});
  env.advance(1);
  EXPECT_FALSE(alert());
  // Called by hand in place of a real return to the screen. It clears the mark, so the same row
  // answers again.
  screen->viewWillAppear(false);
  screen->tableview->userSelectRow({0, 0});
  env.advance(1);
  EXPECT_TRUE(alert());
}

// Covers three ways of not getting a detail, none of which may open a person. They differ in what
// is shown: a refusal gives an alert, a reply without a person gives no alert, and a transport
// failure gives a progress message.
TEST_F(SecondWeCareTest, PersonIsOpenedOnlyWhenTheServerGivesTheDetail) {
  FriendsManage::follow(app.server(), 1, 2);
  auto screen = openSecond();
  // The server refuses (the relation ended meanwhile), with a person in "info" all the same.
  app.server().route(FriendsManage::kDetail, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json(
        {{"statusCode", 0}, {"info", base::Value::array({{{"friendsTableId", 1}}})}});
  });
  screen->tableview->userSelectRow({0, 0});
  env.advance(2);
  EXPECT_FALSE(person());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("Refresh_failed"));
  pressAlert(0);
  // The mark must be cleared after a refusal, because the next step taps the same row without the
  // screen coming into view in between.
  EXPECT_EQ(screen->didSelectRow, -1);

  // No person in the reply: nothing opened.
  app.server().route(FriendsManage::kDetail, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json({{"statusCode", 1}, {"info", base::Value::array()}});
  });
  screen->tableview->userSelectRow({0, 0});
  env.advance(2);
  EXPECT_FALSE(person());
  EXPECT_FALSE(alert());

  // Transport failure: the error, and the row can be tapped again.
  app.server().failPath(FriendsManage::kDetail);
  // The mark is not checked after the empty reply, so it is cleared here to make sure the next tap
  // sends a request.
  screen->viewWillAppear(false);
  screen->tableview->userSelectRow({0, 0});
  env.advance(2);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  EXPECT_EQ(screen->didSelectRow, -1);
  EXPECT_FALSE(person());
}

// Both taps happen without moving the clock, so the second comes before Bob's detail can be shown.
// Bob's reply must then be ignored.
TEST_F(SecondWeCareTest, OnlyTheLastTappedPersonOpens) {
  FriendsManage::follow(app.server(), 1, 2);
  FriendsManage::follow(app.server(), 1, 3);
  auto screen = openSecond();
  screen->tableview->userSelectRow({0, 0});
  screen->tableview->userSelectRow({0, 1});
  env.advance(2);
  auto p = person();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->FriendName, "Cleo");
  // Two controllers are the list and one person. If Bob had been opened beneath Cleo, the top
  // would look right but the count would be 3.
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// Whichever tab the row is in, the removal goes to kDeleteFollower with the relation id, and
// kDeleteFollowing must stay unused. Button 0 of the question confirms and button 1 cancels.
TEST_F(SecondWeCareTest, RemovalOfAFollowingAndOfAFollowerUseTheOneRemovalRequest) {
  int64_t cleo = relation(1, 3, FollowRelation::kPending);
  int64_t follower = FriendsManage::follow(app.server(), 2, 1);
  auto screen = openSecond();

  // Cancel sends nothing.
  ASSERT_TRUE(tapInCell(cell(screen, 0)->SelectButton));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("weCare_follower_whether"));
  pressAlert(1);
  EXPECT_TRUE(requests(FriendsManage::kDeleteFollower).empty());

  // A transport failure keeps the rows and reloads nothing.
  app.server().failPath(FriendsManage::kDeleteFollower);
  // Opening the screen has already loaded the list, so the test compares with a count taken now
  // instead of a fixed number.
  size_t loads = requests(FriendsManage::kFollowing).size();
  ASSERT_TRUE(tapInCell(cell(screen, 0)->SelectButton));
  pressAlert(0);
  env.advance(1);
  EXPECT_EQ(requests(FriendsManage::kFollowing).size(), loads);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Cleo"}));

  // Withdrawing a following: the removal request with the row's relation id; it goes.
  app.server().clearFailures();
  // The count so far is the base for the two removals that follow, expected at failed + 1 and
  // failed + 2, however the failed attempt was counted.
  size_t failed = requests(FriendsManage::kDeleteFollower).size();
  ASSERT_TRUE(tapInCell(cell(screen, 0)->SelectButton));
  pressAlert(0);
  env.advance(1);
  auto sent = requests(FriendsManage::kDeleteFollower);
  ASSERT_EQ(sent.size(), failed + 1);
  EXPECT_EQ(sent.back().field("friendsTableId"), std::to_string(cleo));
  EXPECT_EQ(sent.back().field("userId"), "1");
  EXPECT_TRUE(requests(FriendsManage::kDeleteFollowing).empty());
  EXPECT_FALSE(sim::People::relation(app.server(), cleo));
  EXPECT_TRUE(names(screen).empty());

  // Removing a follower: the same request.
  switchTab(screen, 1);
  ASSERT_TRUE(tapInCell(cell(screen, 0)->SelectButton));
  pressAlert(0);
  env.advance(1);
  // The earlier value was a copy taken before this removal, so the requests have to be read again.
  sent = requests(FriendsManage::kDeleteFollower);
  ASSERT_EQ(sent.size(), failed + 2);
  EXPECT_EQ(sent.back().field("friendsTableId"), std::to_string(follower));
  EXPECT_TRUE(requests(FriendsManage::kDeleteFollowing).empty());
  EXPECT_FALSE(sim::People::relation(app.server(), follower));
  EXPECT_TRUE(names(screen).empty());
}

// The question is asked for Cleo in row 1. After the reload she is in row 0 and row 1 no longer
// exists, so the answer must use the relation remembered when the question was raised, not the row
// number.
TEST_F(SecondWeCareTest, ConfirmationRemovesTheRowItWasAskedFor) {
  relation(1, 2, FollowRelation::kPending);
  int64_t cleo = relation(1, 3, FollowRelation::kPending);
  auto screen = openSecond();
  ASSERT_TRUE(tapInCell(cell(screen, 1)->SelectButton));
  // While the question is shown the list reloads without the first row.
  sim::People::removeRelation(app.server(), sim::People::following(app.server(), 1)[0].id);
  screen->refreshTableView();
  env.advance(1);
  pressAlert(0);
  env.advance(1);
  ASSERT_EQ(requests(FriendsManage::kDeleteFollower).size(), 1u);
  EXPECT_EQ(requests(FriendsManage::kDeleteFollower)[0].field("friendsTableId"),
            std::to_string(cleo));
}

TEST_F(SecondWeCareTest, FollowerRowOpensThePresetPopupAndTheAnswerReloads) {
  int64_t id = FriendsManage::request(app.server(), 2, 1);
  auto screen = openSecond();
  switchTab(screen, 1);
  auto r = *sim::People::relation(app.server(), id);
  // The flags are set on a copy and written back, and the list is loaded again before the tap, so
  // that the popup can open with the new choice.
  r.care = {"1", "0", "0", "0", "0", "0", "0", "1"};  // heart rate; fatigue without mood
  sim::People::updateRelation(app.server(), r);
  screen->refreshTableView();
  env.advance(1);
  screen->tableview->userSelectRow({0, 0});
  // Lets everything the tap started finish before the popups are counted.
  env.runUntilIdle();
  auto shown = popups();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->isOn(0));
  EXPECT_FALSE(shown[0]->isOn(1));
  EXPECT_EQ(shown[0]->frStr, std::to_string(id));

  size_t loads = requests(FriendsManage::kFollower).size();
  tapButton(shown[0], WCCustomView::kAcceptTag);
  env.advance(1);
  EXPECT_EQ(sim::People::relation(app.server(), id)->appstatus, FollowRelation::kAccepted);
  // At least one more load is required; the exact number of reloads after an answer is left open.
  EXPECT_GT(requests(FriendsManage::kFollower).size(), loads);
  EXPECT_EQ(cell(screen, 0)->DetailLabel->text().rfind(L("weCare_follower_youShare"), 0), 0u);
}

TEST_F(SecondWeCareTest, AddButtonOnlyWritesALine) {
  std::vector<std::string> lines;
  // setLogSink() hands back the sink it replaces, which is kept so that it can be restored. The
  // lambda refers to the local vector, so it must not stay installed after this test.
  auto previous = base::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
  auto screen = openSecond();
  ASSERT_TRUE(app.driver().tap(screen->addPeopleButton));
  env.advance(1);
  base::setLogSink(previous);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "addPeopleButtonMethod"), lines.end());
  // Only the list itself is on the stack, so the button opened no further screen.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(screen->addPeopleButton->isEnabled());
}

}  // namespace
}  // namespace wecare_test
