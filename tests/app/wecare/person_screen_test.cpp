// A followed person's data opened from the following list: the head, the folded days, the
// remark (success, failure, limit), unfollow, the person switcher and the way home; and the
// road of a pushed follow request accepted, after which each side lists the other.
#include <gtest/gtest.h>

#include "app/core/SettingsKeys.h"
#include "app/wecare/KTQUserCell.h"
#include "app/wecare/UserCellFollower.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutCheck.h"
#include "sim/servers/HomeRecords.h"
#include "tests/app/wecare/WeCareWorld.h"

namespace wecare_test {
namespace {

using sim::FollowRelation;
using sim::FriendsManage;

// Each test starts with the WeCare screen open for user 1, who follows two people: Bob (user 2) in
// row 0 and Cleo (user 3) in row 1. The tests address them by these rows, so the order of the two
// follows matters.
class PersonScreenTest : public WeCareWorld {
 protected:
  void SetUp() override {
    WeCareWorld::SetUp();
    // Only Bob gets records, three days of them; the tests of a person without data rely on Cleo
    // having none. Records and relations must exist before openWeCare, because the screen loads
    // its list on opening.
    sim::HomeRecords::seed(app.server(), "2", 3, env.clock().now());
    bob = FriendsManage::follow(app.server(), 1, 2);
    cleo = FriendsManage::follow(app.server(), 1, 3);
    screen = openWeCare();
    ASSERT_TRUE(screen);
  }
  // Taps the following row and waits for the person screen.
  std::shared_ptr<WCUserInfo> openPerson(int row) {
    screen->followingV->tableView->userSelectRow({0, row});
    env.advance(2);
    // The cast gives null when no person screen was pushed, so callers check the result before
    // using it.
    return std::dynamic_pointer_cast<WCUserInfo>(
        screen->navigationController()->topViewController());
  }
  // Runs a whole remark edit through taps, as a user would. A failed ASSERT here ends only this
  // helper, not the test that called it.
  void editRemark(const std::shared_ptr<WCUserInfo>& person, const std::string& text) {
    ASSERT_TRUE(app.driver().tap(person->btn));
    ASSERT_TRUE(person->nameTextF && person->nameTextF->isEditing());
    person->nameTextF->setText("");
    app.driver().type(text);
    ASSERT_TRUE(app.driver().tap(person->upName));
  }

  // Ids of the follow relations, not of the users: the server's records are read, changed and
  // removed by them, and the remark request carries one as "friendsTableId".
  int64_t bob = 0, cleo = 0;
  std::shared_ptr<WeCareViewController> screen;
};

TEST_F(PersonScreenTest, RowOpensThePersonWithFoldedDaysLatestFirst) {
  auto person = openPerson(0);
  ASSERT_TRUE(person) << app.screen();
  EXPECT_EQ(person->nameStr, "Bob");
  EXPECT_EQ(person->nameU->text(), "Bob");
  EXPECT_EQ(person->friendBtn->titleForState(ui::Normal), L("weCare_UserInfo") + " > Bob");
  EXPECT_FALSE(person->contentL->text().empty());
  EXPECT_EQ(screen->followingV->selectFlag, -1);
  ASSERT_EQ(person->arrayData3.size(), 3u);
  // A folded day keeps its section, and so its header, but reports no rows.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(person->tableView->numberOfRowsInSection(s), 0);

  person->expandButtonClicked(0);
  int rows = person->tableView->numberOfRowsInSection(0);
  // With a single row the loop below would have no order to check.
  ASSERT_GT(rows, 1);
  EXPECT_EQ(person->tableView->numberOfRowsInSection(1), 0);
  // Times are compared as text, with the first character of the previous one replaced by a blank.
  // The start value thus becomes " 9:99", which sorts after any time of day such as " 23:59";
  // after a row " 10:30" the next may be " 10:30" or earlier.
  std::string previous = "99:99";
  for (int r = 0; r < rows; ++r) {
    auto cell =
        std::dynamic_pointer_cast<KTQUserCell>(person->tableView->cellForRowAtIndexPath({0, r}));
    ASSERT_TRUE(cell);
    std::string time = cell->dateLabel->text();
    EXPECT_LE(time, " " + previous.substr(1)) << r;
    previous = time;
  }
  // The header of the first day names its weekday.
  std::string today = text::formatDate("yyyy-MM-dd", env.clock().now());
  EXPECT_TRUE(app.driver().screenContains(WCUserInfo::weekdayStringFromDateStr(today)));
}

// A person with no measurements shows no day headers (a header without data has no date); a
// long name shrinks in the switcher and the head, the switcher's arrow stays on the screen, and
// nothing is cut, covered or cramped.
TEST_F(PersonScreenTest, APersonWithoutDataOrWithALongNameReadsRight) {
  sim::People::addUser(app.server(), {4, "Maximiliana-Alessandra Bellincioni", "", "", "", "2"});
  FriendsManage::follow(app.server(), 1, 4);
  // The screen opened in SetUp loaded its list before user 4 was followed, so it is closed and
  // opened again to show the new row.
  screen->navigationController()->dismissViewController(false);
  env.advance(1);
  screen = openWeCare();
  ASSERT_TRUE(screen);
  struct Case {
    const char* name;
    size_t days;
  };
  for (const Case& c : {Case{"Cleo", 0}, Case{"Maximiliana-Alessandra Bellincioni", 0}}) {
    SCOPED_TRACE(c.name);
    // The tap looks for the name as text on the screen, so the row must show the long name too.
    ASSERT_TRUE(app.driver().tap(c.name)) << app.screen();
    env.advance(2);
    auto person =
        std::dynamic_pointer_cast<WCUserInfo>(screen->navigationController()->topViewController());
    ASSERT_TRUE(person) << app.screen();
    EXPECT_EQ(person->arrayData3.size(), c.days);
    EXPECT_EQ(person->tableView->numberOfSections(), static_cast<int>(c.days));
    auto arrow = person->friendBtn->imageView();
    ASSERT_TRUE(arrow);
    // The arrow's rectangle is in its own coordinates; converted to those of the person's view,
    // its right edge can be held against the screen's width.
    ui::Rect shown = arrow->convertRect(arrow->bounds(), person->view().get());
    EXPECT_LE(shown.maxX(), ui::Screen::width() - 5);
    for (const auto& f : ui::LayoutCheck::run(*ui::Application::shared()->keyWindow()))
      ADD_FAILURE() << f.line();
    // Back to the list without animation, so that the next name can be tapped there.
    person->navigationController()->popViewController(false);
    env.advance(1);
  }
}

TEST_F(PersonScreenTest, PendingPersonGivesThePromptAndNothingIsPushed) {
  // This is a copy: the server sees the new status only after updateRelation, and the screen only
  // after HrefreshV loads the list again.
  auto r = *sim::People::relation(app.server(), cleo);
  r.appstatus = FollowRelation::kPending;
  sim::People::updateRelation(app.server(), r);
  screen->HrefreshV();
  env.advance(1);
  screen->followingV->tableView->userSelectRow({0, 1});
  env.advance(2);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Waiting for the other party to agree!");
  // The one controller left is the WeCare screen itself.
  EXPECT_EQ(screen->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(screen->followingV->selectFlag, -1);
}

TEST_F(PersonScreenTest, RemarkIsKeptWhenTheServerTakesItAndRevertedWhenNot) {
  auto person = openPerson(0);
  ASSERT_TRUE(person);
  editRemark(person, "Brother");
  env.advance(1);
  EXPECT_EQ(person->nameU->text(), "Brother");
  EXPECT_EQ(sim::People::relation(app.server(), bob)->remarks, "Brother");
  // The request names the user who gives the remark and the relation it belongs to, not the
  // followed person's user id.
  auto sent = requests(FriendsManage::kRemarks).back();
  EXPECT_EQ(sent.field("userId"), "1");
  EXPECT_EQ(sent.field("friendsTableId"), std::to_string(bob));
  // The switcher's list is loaded again with the remark.
  ASSERT_FALSE(person->peopleAry.empty());
  EXPECT_EQ(person->peopleAry[0]->followerInfoDic["remarks"], "Brother");

  // The first pass loses the request in transport, the second gets an answer with status 0; both
  // must bring the old remark back. clearFailures ends the first fault before the second pass,
  // which comes last, so its replaced route disturbs no later step.
  for (bool transport : {true, false}) {
    if (transport)
      app.server().failPath(FriendsManage::kRemarks);
    else
      app.server().route(FriendsManage::kRemarks,
                         [](const net::ServerRequest&, sim::FakeAppServer&) {
                           return sim::FakeAppServer::status(0);
                         });
    editRemark(person, "Uncle");
    env.advance(1);
    // "Brother" is the remark saved above, not the account name "Bob": a failed edit returns to
    // the last remark the server took.
    EXPECT_EQ(person->nameU->text(), "Brother") << transport;
    EXPECT_EQ(person->friendBtn->titleForState(ui::Normal), L("weCare_UserInfo") + " > Brother");
    EXPECT_EQ(sim::People::relation(app.server(), bob)->remarks, "Brother");
    app.server().clearFailures();
  }
}

TEST_F(PersonScreenTest, RemarkOfTwelveCharactersAtMost) {
  auto person = openPerson(0);
  ASSERT_TRUE(person);
  ASSERT_TRUE(app.driver().tap(person->btn));
  person->nameTextF->setText("");
  app.driver().type("abcdefghijkl");
  EXPECT_EQ(person->nameTextF->text(), "abcdefghijkl");
  // The thirteenth character is dropped and the twelve before it stay.
  app.driver().type("m");
  EXPECT_EQ(person->nameTextF->text(), "abcdefghijkl");
  // A paste that passes the limit is undone whole; twelve characters of more bytes fit.
  person->nameTextF->setText("");
  // Called by hand after setText so that the screen takes the empty text as the last good one; the
  // twenty pasted characters then fall back to it.
  person->textFiledDidChange();
  person->nameTextF->insertText("abcdefghijklmnopqrst");
  EXPECT_EQ(person->nameTextF->text(), "");
  person->nameTextF->insertText(
      "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3"
      "\xa4");
  // The limit counts characters, not bytes: twelve letters of two bytes each make 24.
  EXPECT_EQ(person->nameTextF->text().size(), 24u);
  // A touch elsewhere ends the edit without sending.
  person->touchesBegan();
  EXPECT_FALSE(person->nameU->isHidden());
  EXPECT_TRUE(requests(FriendsManage::kRemarks).empty());
}

TEST_F(PersonScreenTest, UnfollowReturnsToTheListOnlyWhenTheServerTookIt) {
  auto person = openPerson(0);
  ASSERT_TRUE(person);
  ASSERT_TRUE(app.driver().tap(person->deleteButton));
  EXPECT_EQ(alert()->message(), L("weCare_follower_deleteInfo"));
  // Button 1 of the alert cancels and button 0 confirms.
  pressAlert(1);
  EXPECT_TRUE(requests(FriendsManage::kDeleteFollowing).empty());

  app.server().failPath(FriendsManage::kDeleteFollowing);
  ASSERT_TRUE(app.driver().tap(person->deleteButton));
  pressAlert(0);
  env.advance(1);
  // A failed request leaves the person screen on top, so the same button can be tried again.
  EXPECT_EQ(screen->navigationController()->topViewController(), person);

  app.server().clearFailures();
  ASSERT_TRUE(app.driver().tap(person->deleteButton));
  pressAlert(0);
  env.advance(2);
  EXPECT_EQ(screen->navigationController()->topViewController(), screen);
  EXPECT_FALSE(sim::People::relation(app.server(), bob));
  // The list under the person screen must have dropped Bob as well, leaving only Cleo.
  ASSERT_EQ(screen->followingData.size(), 1u);
  EXPECT_EQ(screen->followingData[0]->followerInfoDic["name"], "Cleo");
}

TEST_F(PersonScreenTest, SwitcherChangesThePersonAndLeadsHome) {
  auto person = openPerson(0);
  ASSERT_TRUE(person);
  ASSERT_TRUE(app.driver().tap(person->friendBtn));
  ASSERT_TRUE(person->v && person->v->superview());
  // The flag reads the other way round: false while the switcher is open, true once it is closed.
  EXPECT_FALSE(person->isExpand);
  EXPECT_EQ(person->v->arrayData.size(), 2u);
  // A touch outside closes it; the bar opens it again.
  person->touchesBegan();
  EXPECT_FALSE(person->v->superview());
  EXPECT_TRUE(person->isExpand);
  ASSERT_TRUE(app.driver().tap(person->friendBtn));

  person->v->tableView->userSelectRow({0, 1});
  env.advance(2);
  EXPECT_TRUE(person->isExpand);
  EXPECT_EQ(person->nameU->text(), "Cleo");
  EXPECT_EQ(person->friendBtn->titleForState(ui::Normal), L("weCare_UserInfo") + " > Cleo");
  EXPECT_EQ(person->HInfo->followerInfoDic["name"], "Cleo");
  // Cleo has no records: no day is shown (a header without rows would have no date).
  EXPECT_TRUE(person->arrayData3.empty());
  EXPECT_EQ(person->tableView->numberOfSections(), 0);

  // Forgets what was posted so far, so the count below covers only the switcher's title button.
  app.clearPosted();
  ASSERT_TRUE(app.driver().tap(person->friendBtn));
  person->v->titleBtnClicked();
  env.advance(1);
  EXPECT_EQ(app.count(AppDelegate::kLoginHomePage), 1u);
}

// The road: user 2 asks to follow user 1 by push, user 1 accepts sharing heart rate, sleep
// and steps, and each side's WeCare screen lists the other.
TEST_F(PersonScreenTest, PushedRequestAcceptedAndBothSidesListEachOther) {
  // The follows made in SetUp are cleared away, so the lists checked below can hold only the
  // relation made by the accepted request.
  closeWeCare();
  FriendsManage::request(app.server(), 2, 1);
  sim::People::removeRelation(app.server(), bob);
  sim::People::removeRelation(app.server(), cleo);
  int64_t id = pushRequest(2);
  ASSERT_EQ(popups().size(), 1u);
  // Three toggles choose the kinds to share. Accept is tapped last, since the popup is gone after
  // it.
  auto popup = popups()[0];
  for (int tag : {WCCustomView::kToggleTag, WCCustomView::kToggleTag + 3,
                  WCCustomView::kToggleTag + 4, WCCustomView::kAcceptTag})
    tapButton(popup, tag);
  env.advance(1);
  EXPECT_TRUE(popups().empty());

  auto mine = openWeCare();
  ASSERT_TRUE(mine);
  mine->sc->selectSegment(1);
  env.advance(1);
  ASSERT_EQ(mine->followerData.size(), 1u);
  auto cell = std::dynamic_pointer_cast<UserCellFollower>(
      mine->followerV->tableView->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(cell->nameL->text(), "Bob");
  // The expected line is built from the flags the server stored, so it shows that the toggled
  // choices reached the server and came back to the cell.
  EXPECT_EQ(cell->contentL->text(), UserCellFollower::shareLine(sim::People::careFlags(
                                        *sim::People::relation(app.server(), id))));
  closeWeCare();

  // Bob's phone: his following list has Ann, accepted, and her data opens.
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "2");
  // The stored user id now makes this Bob's phone. Ann, user 1, needs records of her own, or her
  // screen would show no days at the end.
  sim::HomeRecords::seed(app.server(), "1", 2, env.clock().now());
  auto theirs = openWeCare();
  ASSERT_TRUE(theirs);
  ASSERT_EQ(theirs->followingData.size(), 1u);
  EXPECT_EQ(theirs->followingData[0]->followerInfoDic["name"], "Ann");
  EXPECT_EQ(theirs->followingData[0]->followerInfoDic["appstatus"], 1);
  theirs->followingV->tableView->userSelectRow({0, 0});
  env.advance(2);
  auto person =
      std::dynamic_pointer_cast<WCUserInfo>(theirs->navigationController()->topViewController());
  ASSERT_TRUE(person);
  // Exactly the three kinds chosen in the popup are expected; one more or one less would give
  // another line.
  EXPECT_EQ(person->contentL->text(),
            WCUserInfo::ShareString(*WCUserInfoModel::fromRow(
                {{"careHeartRate", "1"}, {"careSleepQuality", "1"}, {"careSteps", "1"}})));
  EXPECT_FALSE(person->arrayData3.empty());
}

}  // namespace
}  // namespace wecare_test
