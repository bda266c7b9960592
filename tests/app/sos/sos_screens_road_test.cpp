// The road through the SOS screens on the whole app: from the side menu, a contact is added
// (the account server's look-up finds an app user), changed and deleted, and the fake app
// server's contact table follows each step; the guardian entry opens the guardian settings.
#include <gtest/gtest.h>

#include "app/shell/ZuvoLeftViewController.h"
#include "app/sos/TableViewCell.h"
#include "sim/servers/People.h"
#include "tests/app/sos/SosScreensWorld.h"

namespace sos_screens_test {
namespace {

class SosScreensRoad : public SosScreensWorld {
 protected:
  bool fixedLookup() const override { return false; }

  std::shared_ptr<ui::ViewController> openFromMenu(const char* key) {
    EXPECT_TRUE(d().tap("@mainMenu2"));
    env.advance(1);
    EXPECT_TRUE(d().tap(L(key))) << app.screen();
    env.advance(1);
    auto menu = app.app()->sideMenuViewController->leftMenuViewController();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(menu->presentedViewController());
    return nav ? nav->topViewController() : nullptr;
  }
  std::shared_ptr<TableViewCell> row(const std::shared_ptr<SOSViewController>& list, int i) {
    return std::dynamic_pointer_cast<TableViewCell>(
        list->myTableView->cellForRowAtIndexPath({0, i}));
  }
  base::Value serverContact(size_t i) {
    base::Value all = serverContacts();
    return i < all.size() ? all[i] : base::Value();
  }
};

TEST_F(SosScreensRoad, AddEditAndDeleteAContactFromTheSideMenu) {
  sim::Person ann;
  ann.id = 77;
  ann.name = "Ann";
  ann.prefix = "0039";
  ann.phone = "3331234567";
  ann.email = "ann@example.com";
  sim::People::addUser(server(), &app.accountServer(), ann);
  addServerContact("Bob", "3330000000", "bob@example.com");
  launch();

  // The list from the side menu shows what the server holds.
  auto list = std::dynamic_pointer_cast<SOSViewController>(openFromMenu("fuc_menu_sos"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(d().screenContains("Bob"));
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(1));

  // Add: the phone number belongs to an app user.
  ASSERT_TRUE(d().tap(list->addPeopleButton));
  env.advance(1);
  auto f = form(list);
  ASSERT_TRUE(f);
  d().typeInto(f->textFieldName, "Ann");
  ASSERT_TRUE(d().tap(f->counteyButton));
  ASSERT_TRUE(d().tap("Italy"));
  d().typeInto(f->textFieldphonenumber, "3331234567");
  ASSERT_TRUE(d().tap(L("set_urgent_adduser")));
  env.advance(2);
  EXPECT_FALSE(form(list));
  ASSERT_EQ(serverContacts().size(), 2u);
  EXPECT_EQ(serverContact(1).value("sosUserName", ""), "Ann");
  EXPECT_EQ(serverContact(1).value("isZuvo", -1), 1);
  EXPECT_EQ(serverContact(1).value("userIDZuvo", ""), "77");
  EXPECT_EQ(rowNames(list), (std::vector<std::string>{"Bob", "Ann"}));
  EXPECT_FALSE(row(list, 1)->haveZuvo->isHidden());

  // Edit: Ann gets an e-mail address.
  ASSERT_TRUE(tapInRow(row(list, 1)->editButton));
  env.advance(1);
  f = form(list);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->textFieldprefix->placeholder(), "+39");
  d().typeInto(f->textFieldemail, "ann@example.com");
  ASSERT_TRUE(d().tap(L("set_urgent_edituser")));
  env.advance(2);
  EXPECT_FALSE(form(list));
  EXPECT_EQ(serverContact(1).value("email", ""), "ann@example.com");
  EXPECT_EQ(contactFile()[1].value("email", ""), "ann@example.com");
  EXPECT_EQ(serverContacts().size(), 2u);

  // Delete Bob.
  ASSERT_TRUE(tapInRow(row(list, 0)->deleteButton));
  env.advance(0.4);  // the question is shown, and has popped in
  ASSERT_TRUE(d().tap(L("Measurement_buttonYES")));
  env.advance(1);
  ASSERT_EQ(serverContacts().size(), 1u);
  EXPECT_EQ(serverContact(0).value("sosUserName", ""), "Ann");
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(rowNames(list), std::vector<std::string>{"Ann"});

  // The start-up download of the next launch finds the same list.
  app.restart();
  env.advance(2);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Ann"});
}

TEST_F(SosScreensRoad, GuardianEntryOpensTheSettingsWithTheStoredLimits) {
  sim::SosEndpoints::setGuardian(server(), user(),
                                 {{"heartLower", "50"}, {"heartHighter", "120"}, {"isToMe", "1"}});
  launch();
  auto vc = std::dynamic_pointer_cast<GuandianVC>(openFromMenu("fuc_menu_guardian"));
  ASSERT_TRUE(vc);
  EXPECT_EQ(vc->tf_3_0->text(), "50");
  EXPECT_EQ(vc->tf_3_1->text(), "120");
  EXPECT_EQ(vc->tf_2_0->text(), "");
}

}  // namespace
}  // namespace sos_screens_test
