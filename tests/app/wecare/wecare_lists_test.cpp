// The WeCare screen with its following and follower lists against the fake app server: load,
// states, the 20-person limit, withdrawing a follow and deleting a follower (success and
// failure), and the user id sent as it is stored.
#include <gtest/gtest.h>

#include "app/core/SettingsKeys.h"
#include "app/wecare/UserCell.h"
#include "app/wecare/UserCellFollower.h"
#include "app/wecare/careFindController.h"
#include "platform/store/UserDefaults.h"
#include "tests/app/wecare/WeCareWorld.h"

namespace wecare_test {
namespace {

using sim::FollowRelation;
using sim::FriendsManage;

// Fixture for the screen that keeps its two lists in separate views, followingV and followerV. The
// helpers read the tables as they stand and do not reload them first, so a passing check also
// shows that the screen refreshed its own table after a load or a removal.
class WeCareListsTest : public WeCareWorld {
 protected:
  std::shared_ptr<UserCell> followingCell(const std::shared_ptr<WeCareViewController>& s, int row) {
    return std::dynamic_pointer_cast<UserCell>(
        s->followingV->tableView->cellForRowAtIndexPath({0, row}));
  }
  // The follower view does not exist until its segment has been chosen once, so select segment 1
  // before calling this.
  std::shared_ptr<UserCellFollower> followerCell(const std::shared_ptr<WeCareViewController>& s,
                                                 int row) {
    return std::dynamic_pointer_cast<UserCellFollower>(
        s->followerV->tableView->cellForRowAtIndexPath({0, row}));
  }
  // Reads the following list only. It is also called from inside a server handler, to see the rows
  // at the moment a request is served.
  std::vector<std::string> names(const std::shared_ptr<WeCareViewController>& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s->followingV->tableView->numberOfRowsInSection(0); ++i)
      out.push_back(followingCell(s, i)->nameL->text());
    return out;
  }
};

// One relation in each of the three states, all made by user 1, so the button, text and picture of
// each state can be compared side by side. A refused request is still listed for the person who
// sent it.
TEST_F(WeCareListsTest, FollowingRowsShowTheirStates) {
  FriendsManage::follow(app.server(), 1, 2);
  relation(1, 3, FollowRelation::kPending);
  sim::People::addUser(app.server(), {4, "Dan", "", "", "", "1"});
  int64_t refused = relation(1, 4, FollowRelation::kRefused);
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(app.driver().screenContains(L("set_top_care")));
  ASSERT_EQ(screen->followingData.size(), 3u);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Bob", "Cleo", "Dan"}));

  auto accepted = followingCell(screen, 0);
  EXPECT_EQ(accepted->accessBtn->backgroundImageForState(ui::Normal).name(), "zuvo-detail");
  EXPECT_EQ(accepted->accessBtn->tag(), UserCell::kArrowTagBase);
  EXPECT_EQ(accepted->stateImage->image().name(), "landian");
  EXPECT_EQ(accepted->imageV->image().name(), "nan");
  auto pending = followingCell(screen, 1);
  EXPECT_EQ(pending->contentL->text(), L("weCare_following_waitingForConfirmation"));
  // The tag is a base number plus the row: the base tells a withdraw button from an arrow, and the
  // 1 is Cleo's row. For row 0 above, the tag is therefore the bare arrow base.
  EXPECT_EQ(pending->accessBtn->tag(), UserCell::kWithdrawTagBase + 1);
  auto no = followingCell(screen, 2);
  EXPECT_EQ(no->contentL->text(), L("weCare_following_notConfirmed"));
  // The button's title is the relation id as text, so the button itself says which relation it
  // belongs to.
  EXPECT_EQ(no->accessBtn->titleForState(ui::Normal), std::to_string(refused));

  // The arrow of an accepted row does nothing.
  tapInCell(accepted->accessBtn);
  EXPECT_FALSE(alert());
}

TEST_F(WeCareListsTest, FollowerTabLeavesRefusedOutAndSendsTheIdOnce) {
  relation(2, 1, FollowRelation::kPending);
  relation(3, 1, FollowRelation::kRefused);
  // The comma operator runs addUser() first and drops its result, then takes the id from follow().
  // The person must exist before the relation is made. The empty name is deliberate input for the
  // fallback text checked below.
  int64_t dan = (sim::People::addUser(app.server(), {4, "", "", "", "", "2"}),
                 FriendsManage::follow(app.server(), 4, 1));
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  // The follower view is made on the first visit to its tab, so at this point it must still be
  // empty.
  EXPECT_FALSE(screen->followerV);
  screen->sc->selectSegment(1);
  env.advance(1);
  ASSERT_TRUE(screen->followerV);
  EXPECT_TRUE(screen->followingV->isHidden());
  EXPECT_TRUE(screen->addButton->isHidden());
  // Three people have a relation to user 1, but the refused one is left out, so the accepted row
  // moves up to index 1.
  ASSERT_EQ(screen->followerData.size(), 2u);
  auto pending = followerCell(screen, 0);
  EXPECT_EQ(pending->nameL->text(), "Bob");
  EXPECT_EQ(pending->contentL->text(), L("weCare_follower_pendingRequest"));
  EXPECT_EQ(pending->backgroundColor(), ui::Color::rgb(210, 247, 247));
  auto accepted = followerCell(screen, 1);
  EXPECT_EQ(accepted->nameL->text(), L("weCare_follower_nameCell"));
  EXPECT_EQ(accepted->accessBtn->titleForState(ui::Normal), std::to_string(dan));
  EXPECT_EQ(accepted->contentL->text().rfind(L("weCare_follower_youShare") + ":", 0), 0u);

  // A stored id with characters the form must encode reaches the server unchanged.
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "a b+c/%");
  // Going to the other tab and back loads each list once with the new id, so both requests can be
  // checked after one advance.
  screen->sc->selectSegment(0);
  screen->sc->selectSegment(1);
  env.advance(1);
  EXPECT_EQ(requests(FriendsManage::kFollower).back().field("userId"), "a b+c/%");
  EXPECT_EQ(requests(FriendsManage::kFollowing).back().field("userId"), "a b+c/%");
}

// The row is taken away as soon as the user confirms, before the server has answered. A failed
// send must therefore put it back, in its old place after Bob.
TEST_F(WeCareListsTest, WithdrawingAFollowDropsTheRowAndBringsItBackWhenTheSendFails) {
  FriendsManage::follow(app.server(), 1, 2);
  int64_t cleo = relation(1, 3, FollowRelation::kPending);
  auto screen = openWeCare();
  ASSERT_TRUE(screen);

  // Cancel sends nothing.
  ASSERT_TRUE(tapInCell(followingCell(screen, 1)->accessBtn));
  EXPECT_EQ(alert()->alertTitle(), L("weCare_follower_prompt"));
  pressAlert(1);
  EXPECT_TRUE(requests(FriendsManage::kDeleteFollowing).empty());

  // Failure: the row is gone while the request is sent and comes back.
  std::vector<std::string> whileSent;
  // Runs when the removal request is served and notes the rows shown at that moment. It holds
  // references to whileSent and screen, so both must live as long as the route is in use.
  auto handler = [&](const net::ServerRequest&, sim::FakeAppServer&) {
    whileSent = names(screen);
    // An error status with an HTML body, so there is no JSON reply for the screen to read.
    return net::ServerResponse{500, "text/html", "<html></html>"};
  };
  app.server().route(FriendsManage::kDeleteFollowing, handler);
  ASSERT_TRUE(tapInCell(followingCell(screen, 1)->accessBtn));
  pressAlert(0);
  // Read before the clock is advanced, since the advance below brings Cleo back.
  EXPECT_EQ(whileSent, (std::vector<std::string>{"Bob"}));
  env.advance(2);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Bob", "Cleo"}));
  ASSERT_EQ(requests(FriendsManage::kDeleteFollowing).size(), 1u);
  EXPECT_EQ(requests(FriendsManage::kDeleteFollowing)[0].field("friendsTableId"),
            std::to_string(cleo));

  // Success: the relation goes and the list is loaded again without it.
  sim::FriendsManage::install(app.server());
  ASSERT_TRUE(tapInCell(followingCell(screen, 1)->accessBtn));
  pressAlert(0);
  env.advance(2);
  EXPECT_FALSE(sim::People::relation(app.server(), cleo));
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Bob"}));
}

// The same removal is tried twice, first with the endpoint failing and then with it working.
// Comparing the load count shows that the list is fetched again only after the success, and then
// exactly once.
TEST_F(WeCareListsTest, DeletingAFollowerReloadsOnlyWhenTheServerTookIt) {
  int64_t bob = FriendsManage::follow(app.server(), 2, 1);
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  screen->sc->selectSegment(1);
  env.advance(1);
  ASSERT_EQ(screen->followerData.size(), 1u);

  app.server().failPath(FriendsManage::kDeleteFollower);
  // Choosing the tab has already loaded the list, so the later checks are relative to this count.
  size_t loads = requests(FriendsManage::kFollower).size();
  ASSERT_TRUE(tapInCell(followerCell(screen, 0)->accessBtn));
  pressAlert(0);
  env.advance(1);
  EXPECT_EQ(requests(FriendsManage::kFollower).size(), loads);
  EXPECT_EQ(screen->followerV->arrayData.size(), 1u);

  app.server().clearFailures();
  ASSERT_TRUE(tapInCell(followerCell(screen, 0)->accessBtn));
  pressAlert(0);
  env.advance(1);
  EXPECT_FALSE(sim::People::relation(app.server(), bob));
  EXPECT_EQ(requests(FriendsManage::kFollower).size(), loads + 1);
  EXPECT_TRUE(screen->followerV->arrayData.empty());
}

TEST_F(WeCareListsTest, TwentyFollowsAtMost) {
  // Ids 10 to 28 make 19 people, one below the limit. Every id divisible by 3 is refused, which is
  // 6 of them (12, 15, 18, 21, 24 and 27), and the other 13 are pending. None is accepted, so the
  // test shows that the limit counts listed rows of any state.
  for (int64_t id = 10; id < 29; ++id) {
    sim::People::addUser(app.server(), {id, "P" + std::to_string(id), "", "", "", "1"});
    relation(1, id, id % 3 == 0 ? FollowRelation::kRefused : FollowRelation::kPending);
  }
  NetworkService::shareServeUtil()->netType = 1;
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->followingData.size(), 19u);
  EXPECT_DOUBLE_EQ(screen->addButton->alpha(), 1.0);
  // Without a network the add button does nothing; with one the twentieth may be asked.
  auto nav = screen->navigationController();
  // The tap itself must still succeed; what has to be missing is the new screen on the stack.
  NetworkService::shareServeUtil()->netType = 0;
  ASSERT_TRUE(app.driver().tap(screen->addButton));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  NetworkService::shareServeUtil()->netType = 1;
  ASSERT_TRUE(app.driver().tap(screen->addButton));
  env.advance(1);
  auto find = std::dynamic_pointer_cast<careFindController>(nav->topViewController());
  ASSERT_TRUE(find);
  // The delegate is a weak pointer, so the search screen does not keep the list alive and it has
  // to be locked to be compared.
  EXPECT_EQ(find->delegate.lock(), screen);
  // Goes back to the list, because the remaining steps need its add button in view.
  nav->popViewController(false);
  env.advance(1);

  sim::People::addUser(app.server(), {29, "P29", "", "", "", "1"});
  relation(1, 29, FollowRelation::kRefused);
  screen->HrefreshV();
  env.advance(1);
  ASSERT_EQ(screen->followingData.size(), 20u);
  // At twenty the button is only dimmed, not switched off. It still takes the tap, so that it can
  // explain why nobody can be added.
  EXPECT_DOUBLE_EQ(screen->addButton->alpha(), 0.2);
  ASSERT_TRUE(app.driver().tap(screen->addButton));
  EXPECT_EQ(ui::ProgressHUD::status(), L("WeCareVC_OnlyTwentyFriends"));
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Waiting);
}

// A broken connection and a refusal by the server are reported differently, the first as a
// progress message and the second as an alert, but both must leave the loaded row alone.
TEST_F(WeCareListsTest, FailedAndRefusedLoadsKeepTheRows) {
  FriendsManage::follow(app.server(), 1, 2);
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->followingData.size(), 1u);
  app.server().failPath(FriendsManage::kFollowing);
  screen->HrefreshV();
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  EXPECT_EQ(screen->followingData.size(), 1u);

  app.server().clearFailures();
  app.server().route(FriendsManage::kFollowing, [](const net::ServerRequest&, sim::FakeAppServer&) {
    return sim::FakeAppServer::json({{"statusCode", 0}});
  });
  screen->HrefreshV();
  env.advance(1);
  ASSERT_TRUE(alert());
  // This alert text is compared as a fixed English string and not through a localization key.
  EXPECT_EQ(alert()->message(), "Refresh buddy failed!");
  EXPECT_EQ(screen->followingData.size(), 1u);
}

// The push arrives while the follower tab is open. Even so, it is the following list that must be
// loaded once more, and the follower list must not be.
TEST_F(WeCareListsTest, FollowRequestPushReloadsTheFollowingList) {
  auto screen = openWeCare();
  ASSERT_TRUE(screen);
  screen->sc->selectSegment(1);
  env.advance(1);
  // Both counts are taken after the tab change, so the load it causes is not mistaken for one
  // caused by the push.
  size_t following = requests(FriendsManage::kFollowing).size();
  size_t followers = requests(FriendsManage::kFollower).size();
  pushRequest(2);
  env.advance(1);
  EXPECT_EQ(requests(FriendsManage::kFollowing).size(), following + 1);
  EXPECT_EQ(requests(FriendsManage::kFollower).size(), followers);
}

}  // namespace
}  // namespace wecare_test
