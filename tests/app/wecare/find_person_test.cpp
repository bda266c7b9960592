// Finding a person and asking to follow them, with the whole app against the fake servers:
// by e-mail and by phone with a picked country, the cases that send nothing or find nobody,
// the server's refusals, a late reply of an earlier search, and the road from the home
// screen's add button to the request the server keeps.
#include <gtest/gtest.h>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/wecare/careFindController.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/FriendsEndpoints.h"
#include "sim/servers/People.h"
#include "sim/servers/WeCareLookup.h"
#include "tests/support/AppHarness.h"

namespace {

using sim::People;
using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

class FindPerson : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    People::addUser(app.server(), &app.accountServer(),
                    {2, "Anna", "0039", "3331234567", "anna@zuvo.example", "2"});
    app.launch();
    env.advance(2);
    // The user's own profile: the request goes in this name.
    store::UserDefaults::standard().setObject(SettingsKey::PersonInfomation,
                                              {{"name", "Bea"}, {"surname", "Neri"}});
    NetworkService::shareServeUtil()->netType = 1;
    home = app.home();
    home->addFriendButtonMethod();
    env.advance(1);
    find = std::dynamic_pointer_cast<careFindController>(
        home->navigationController()->topViewController());
    ASSERT_TRUE(find);
  }
  void pickCountry(const std::string& name) {
    find->countryButtonMenth();
    const auto& names = find->tableArray;
    auto it = std::find(names.begin(), names.end(), name);
    ASSERT_NE(it, names.end());
    find->tableView_didSelectRowAtIndexPath(*find->myTableView,
                                            {0, static_cast<int>(it - names.begin())});
  }
  void searchMail(const std::string& mail) {
    find->changEmailClick();
    find->mailSearch->setText(mail);
    find->clickFound();
  }
  std::vector<sim::RequestRecord> lookups() { return app.accountServer().requestsFor("we-care"); }
  size_t saved() { return app.server().requestsTo(sim::FriendsEndpoints::kSaveRequest).size(); }

  AppHarness app{env, AppHarness::Options{.registered = true, .wearable = false}};
  std::shared_ptr<HomeViewController> home;
  std::shared_ptr<careFindController> find;
};

TEST_F(FindPerson, SearchByPhoneOrEmail) {
  struct Case {
    const char* name;
    const char* country;  // "" : none picked
    const char* number;
    const char* mail;
    bool looksUp;
    bool found;
    const char* message;
  };
  const Case cases[] = {
      {"phone with its country", "Italy", "3331234567", "", true, true, "net_success"},
      {"phone without a country", "", "3331234567", "", false, false, "error_input"},
      {"phone with a blank", "Italy", "333 1234567", "", false, false, "error_input"},
      {"phone of another country", "China", "3331234567", "", true, false, "alert_friend_failed"},
      {"e-mail", "", "", "anna@zuvo.example", true, true, "net_success"},
      {"unknown e-mail", "", "", "nobody@zuvo.example", true, false, "alert_friend_failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = lookups().size();
    if (*c.mail) {
      searchMail(c.mail);
    } else {
      find->changEmailClick();  // forgets any earlier pick
      find->changPhoneClick();
      if (*c.country) pickCountry(c.country);
      find->searchPeople->setText(c.number);
      find->clickFound();
    }
    env.advance(1);
    auto sent = lookups();
    ASSERT_EQ(sent.size(), before + (c.looksUp ? 1 : 0));
    if (c.looksUp && !*c.mail) {
      EXPECT_EQ(sent.back().field("prefix"), std::string(c.country) == "Italy" ? "0039" : "0086");
      EXPECT_EQ(sent.back().field("number"), c.number);
    }
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.message));
    EXPECT_EQ(find->userView->isHidden(), !c.found);
    EXPECT_TRUE(find->foundButton->isEnabled());
    if (c.found) {
      EXPECT_EQ(find->userName->text(), "Anna");
      EXPECT_EQ(find->userInfo->text(), *c.mail ? c.mail : c.number);
      ASSERT_EQ(find->userAryInfo.size(), 1u);
      EXPECT_EQ(find->userAryInfo.back().id, "2");
    }
  }
}

// Searching for oneself says so: the address the account registered with is not looked up,
// and an answer that names the user's own account shows no card to follow oneself.
TEST_F(FindPerson, SearchingForOneselfSaysSo) {
  const std::string own = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  People::addUser(app.server(), &app.accountServer(),
                  {std::stoll(own), "Bea", "0039", "3330000001", AppHarness::kRegisteredWith, "2"});
  const auto records = [&] {
    return app.server().requestsTo(sim::FriendsEndpoints::kFindUserInfo).size();
  };
  struct Case {
    const char* name;
    bool byMail;
    bool looksUp;
  };
  for (const Case& c :
       {Case{"the registered address", true, false}, Case{"the own number", false, true}}) {
    SCOPED_TRACE(c.name);
    size_t before = lookups().size();
    if (c.byMail) {
      searchMail(AppHarness::kRegisteredWith);
    } else {
      find->changEmailClick();
      find->changPhoneClick();
      pickCountry("Italy");
      find->searchPeople->setText("3330000001");
      find->clickFound();
    }
    env.advance(1);
    EXPECT_EQ(lookups().size(), before + (c.looksUp ? 1 : 0));
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(ui::ProgressHUD::status(), L("find_yourself"));
    EXPECT_TRUE(find->userView->isHidden());
    EXPECT_TRUE(find->foundButton->isEnabled());
  }
}

// The message of a search never covers the Search button that was tapped.
TEST_F(FindPerson, TheSearchMessageLeavesTheSearchButtonInSight) {
  app.driver().tap(L("btn_close"));  // the waiting dialog of a phone without a wristband
  for (const char* mail : {"anna@zuvo.example", "nobody@zuvo.example", "not an address"}) {
    SCOPED_TRACE(mail);
    find->changEmailClick();
    find->mailSearch->setText(mail);
    ASSERT_TRUE(app.driver().tap(find->foundButton)) << app.screen();
    env.advance(1);
    ASSERT_TRUE(ui::ProgressHUD::isVisible());
    const ui::Rect button =
        find->foundButton->superview()->convertRect(find->foundButton->frame(), nullptr);
    EXPECT_FALSE(ui::ProgressHUD::cardFrame().intersects(button)) << app.screen();
    ui::ProgressHUD::dismiss();
  }
}

TEST_F(FindPerson, RequestIsRefusedWhenAlreadyFollowedOrAtTheLimit) {
  struct Case {
    const char* name;
    int otherFollows;  // relations the user already has with other people
    bool already;      // a pending request to Anna exists
    bool sent;
  };
  const Case cases[] = {
      {"first request", 0, false, true},
      {"already asked", 0, true, false},
      {"nineteen others", 19, false, true},
      {"twenty others", 20, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& r : People::relations(app.server()))
      People::removeRelation(app.server(), r.id);
    for (int i = 0; i < c.otherFollows; ++i) {
      People::addUser(app.server(), {100 + i, "P", "", "", "", "1"});
      sim::FollowRelation r;
      r.userId = 1;
      r.friendId = 100 + i;
      People::addRelation(app.server(), r);
    }
    if (c.already) {
      sim::FollowRelation r;
      r.userId = 1;
      r.friendId = 2;
      People::addRelation(app.server(), r);
    }
    searchMail("anna@zuvo.example");
    env.advance(1);
    find->addfrinendPeople();
    env.advance(0.5);
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.sent ? "alert_succeed" : "alert_failed"));
    EXPECT_TRUE(find->addButton->isEnabled());
    if (c.sent) break;  // the screen leaves after a sent request
  }
}

TEST_F(FindPerson, AnAccountWithoutAppUserCannotBeAsked) {
  sim::WeCareLookup::addAccount(app.accountServer(), {9, "", "", "", "ghost@zuvo.example", "1"});
  searchMail("ghost@zuvo.example");
  env.advance(1);
  EXPECT_FALSE(find->userView->isHidden());
  EXPECT_EQ(find->userName->text(), L("no_name"));
  find->addfrinendPeople();
  env.advance(1);
  EXPECT_EQ(saved(), 0u);
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(find->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("alert_not_found"));
}

// The first search's record arrives after a second search started: it is not the person the
// add button asks for.
TEST_F(FindPerson, LateReplyOfAnEarlierSearchIsIgnored) {
  sim::WeCareLookup::addAccount(app.accountServer(),
                                {9, "Ghost", "", "", "ghost@zuvo.example", "1"});
  app.httpClient().setLatency(base::seconds(2));
  searchMail("anna@zuvo.example");
  env.advance(3);  // the look-up answered; Anna's record is on its way
  searchMail("ghost@zuvo.example");
  env.advance(5);
  EXPECT_EQ(find->userName->text(), "Ghost");
  EXPECT_TRUE(find->userAryInfo.empty());
  EXPECT_TRUE(env.logContains("the record of an earlier search is dropped"));
  find->addfrinendPeople();
  env.advance(3);
  EXPECT_EQ(saved(), 0u);
}

// User 1 finds user 2 by e-mail and asks to follow; the server keeps the pending request, the
// screen leaves and the home screen reloads its strip.
TEST_F(FindPerson, RoadFromTheAddButtonToThePendingRequest) {
  searchMail("anna@zuvo.example");
  env.advance(1);
  size_t listsBefore = app.server().requestsTo("friends/findfollowingbycondition.action").size();
  find->addfrinendPeople();
  env.advance(0.5);
  auto pending = People::pendingRequests(app.server(), 2);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].userId, 1);
  EXPECT_EQ(pending[0].friendName, "Anna");
  // The person asked reads who asks: the sender's name, in the text and in "userName".
  EXPECT_EQ(pending[0].msgContent, "Bea" + L("msgContent"));
  EXPECT_EQ(pending[0].userName, "Bea");
  EXPECT_EQ(home->navigationController()->topViewController(), find);
  env.advance(1);
  EXPECT_EQ(home->navigationController()->topViewController(), home);
  // The home screen reloads its strip on appearing and again on the find screen's call.
  EXPECT_EQ(app.server().requestsTo("friends/findfollowingbycondition.action").size(),
            listsBefore + 2);
}

}  // namespace
