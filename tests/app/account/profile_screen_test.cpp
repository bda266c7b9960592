// The profile screen on the whole app: from the side menu the profile is fetched, edited and
// saved, and fetched again from the account server with the edit; the back arrow, "skip" in the
// sign-up mode, a failed save, and the view moved up for the keyboard.
#include <gtest/gtest.h>

#include "app/account/UserInfoController.h"
#include "app/core/MMDateView.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UI.h"
#include "sim/servers/AccountProfiles.h"
#include "tests/support/AppHarness.h"

namespace {

using sim::AccountProfiles;
using sim::FakeAccountServer;
using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

class ProfileScreen : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    AccountProfiles::setProfile(app.accountServer(), FakeAccountServer::kProductionPage,
                                AppHarness::kMakerId,
                                {{"name", "Anna"},
                                 {"surname", "Rossi"},
                                 {"datebirth", "1984-05-17"},
                                 {"email", "anna@example.com"},
                                 {"phoneNumber", "333"},
                                 {"weight", "70.9"},
                                 {"height", "170"},
                                 {"um_weight", "KG"},
                                 {"um_height", "CM"},
                                 {"race", "asian"},
                                 {"bloodPressureMax", "124"},
                                 {"bloodPressureMin", "80"}});
    app.launch();
    env.advance(1);
    if (app.home()->dd->isShown()) app.driver().tap(L("btn_close"));
  }
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
  std::shared_ptr<ZuvoLeftViewController> menu() {
    return std::dynamic_pointer_cast<ZuvoLeftViewController>(
        app.app()->sideMenuViewController->leftMenuViewController());
  }
  // The profile screen opened from the side menu's row.
  std::shared_ptr<UserInfoController> openFromMenu() {
    // The menu button, unless the menu is open already.
    if (app.driver().tap("@mainMenu2")) env.advance(1);
    app.driver().selectRow(menu()->tableView, {1, 1});
    env.advance(1);
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(menu()->presentedViewController());
    return nav ? std::dynamic_pointer_cast<UserInfoController>(nav->topViewController()) : nullptr;
  }
  // The profile screen from the menu (its form kept in `form`), and the date picker that a tap
  // on the birth-date field opens (the field itself is not edited).
  std::shared_ptr<UserInfoView> form;
  std::shared_ptr<MMDateView> birthDatePicker() {
    auto screen = openFromMenu();
    if (!screen) return nullptr;
    form = screen->userinfoView;
    app.driver().tap(form->brithdayTF);
    env.advance(1);
    EXPECT_FALSE(form->brithdayTF->isEditing());
    return app.driver().find<MMDateView>();
  }
  base::Value serverProfile() {
    return AccountProfiles::profile(app.accountServer(), FakeAccountServer::kProductionPage,
                                    AppHarness::kMakerId);
  }
  static base::Notification keyboard(double height) {
    return {ui::Keyboard::kWillShow,
            {{ui::Keyboard::kFrameEndKey,
              {{"x", 0}, {"y", ui::Screen::height() - height}, {"width", 375}, {"height", height}}},
             {ui::Keyboard::kDurationKey, 0.25},
             {ui::Keyboard::kCurveKey, 7}}};
  }

  AppHarness app{env, {.wearable = false}};
};

TEST_F(ProfileScreen, FetchEditSaveAndFetchAgainFromTheSideMenu) {
  // The home screen fetched the profile at start; the screen shows the stored copy.
  ASSERT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["name"], "Anna");
  auto screen = openFromMenu();
  ASSERT_TRUE(screen) << app.screen();
  EXPECT_FALSE(screen->isModal);
  EXPECT_TRUE(app.driver().screenContains("{Anna}")) << app.screen();
  EXPECT_TRUE(app.driver().screenContains("{Rossi}"));
  auto form = screen->userinfoView;
  EXPECT_EQ(form->flg, UserInfoView::kFromMenu);

  app.driver().typeInto(form->surNameTF, "-Bianchi");
  app.driver().tap(form->lbBtn);
  ASSERT_TRUE(app.driver().tap(form->completedButton));
  env.advance(1);
  // Saved, and the screen closed.
  EXPECT_FALSE(menu()->presentedViewController());
  auto kept = serverProfile();
  EXPECT_EQ(kept["surname"], "Rossi-Bianchi");
  EXPECT_EQ(kept["weight"], "156.31");
  EXPECT_EQ(kept["um_weight"], L("info_lb"));
  EXPECT_EQ(kept["race"], "asian");
  EXPECT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["surname"], "Rossi-Bianchi");

  // Without the phone's copy the form asks the server again and shows the edit.
  defaults().removeObjectForKey(SettingsKey::PersonInfomation);
  app.accountServer().clearLog();
  screen = openFromMenu();
  ASSERT_TRUE(screen);
  env.advance(1);
  EXPECT_EQ(app.accountServer().requestsFor("get_profile").size(), 1u);
  EXPECT_EQ(screen->userinfoView->surNameTF->text(), "Rossi-Bianchi");
  EXPECT_EQ(screen->userinfoView->weightNumber->text(), "156.31");
  EXPECT_TRUE(screen->userinfoView->lbBtn->isSelected());
}

TEST_F(ProfileScreen, TheBirthDateComesFromTheDatePicker) {
  auto picker = birthDatePicker();
  ASSERT_TRUE(picker) << app.screen();
  picker->datePicker->setDate(base::fromSeconds(641347200));  // 1990-04-29 UTC
  picker->comfirmAction();
  env.advance(1);
  EXPECT_EQ(form->brithdayTF->text(), "1990-04-29");
  EXPECT_FALSE(app.driver().find<MMDateView>());
}

// As a person does it: the wheels turned to 17 May 1980, Confirm, then the save sends it.
TEST_F(ProfileScreen, ABirthDateTurnedOnTheWheelsIsSavedAndSent) {
  auto picker = birthDatePicker();
  ASSERT_TRUE(picker) << app.screen();
  auto wheels = picker->datePicker;
  // The wheels, left to right: month, day, year; each turned by the rows between what it
  // shows ("YYYY-MM-DD") and what is wanted.
  auto shown = [&](size_t at) { return std::stoi(wheels->shownText().substr(at)); };
  wheels->turnWheel(2, 1980 - shown(0));
  wheels->turnWheel(0, 5 - shown(5));
  wheels->turnWheel(1, 17 - shown(8));
  EXPECT_TRUE(app.driver().screenContains("<date 1980-05-17>")) << app.screen();
  ASSERT_TRUE(app.driver().tap(L("weCare_follower_confirm")));
  env.advance(1);
  EXPECT_EQ(form->brithdayTF->text(), "1980-05-17");
  app.accountServer().clearLog();
  ASSERT_TRUE(app.driver().tap(form->completedButton));
  env.advance(1);
  auto sent = app.accountServer().requestsFor("personal_info");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].field("datebirth"), "1980-05-17");
  EXPECT_EQ(serverProfile()["datebirth"], "1980-05-17");
}

TEST_F(ProfileScreen, TheBackArrowClosesWithoutSaving) {
  auto screen = openFromMenu();
  ASSERT_TRUE(screen);
  screen->userinfoView->userNameTF->setText("Changed");
  app.accountServer().clearLog();
  ASSERT_TRUE(app.driver().tap("@leftArrow"));
  env.advance(1);
  EXPECT_FALSE(menu()->presentedViewController());
  EXPECT_TRUE(app.accountServer().requestsFor("personal_info").empty());
  EXPECT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["name"], "Anna");
}

TEST_F(ProfileScreen, AFailedSaveLeavesTheScreenOpenWithTheInput) {
  auto screen = openFromMenu();
  ASSERT_TRUE(screen);
  app.accountServer().failAction("personal_info");
  screen->userinfoView->userNameTF->setText("Changed");
  ASSERT_TRUE(app.driver().tap(screen->userinfoView->completedButton));
  env.advance(1);
  EXPECT_EQ(menu()->presentedViewController(), screen->navigationController());
  EXPECT_EQ(screen->userinfoView->userNameTF->text(), "Changed");
  EXPECT_EQ(ui::ProgressHUD::status(), L("net_faile"));
  EXPECT_EQ(defaults().objectForKey(SettingsKey::PersonInfomation)["name"], "Anna");
}

TEST_F(ProfileScreen, SignUpModeSkipsToTheHomeScreenWithoutSaving) {
  auto screen = std::make_shared<UserInfoController>();
  screen->setIsModal(true);
  app.home()->presentViewController(ui::NavigationController::make(screen), false);
  env.advance(1);
  EXPECT_TRUE(screen->userinfoView->flg.empty());
  EXPECT_FALSE(screen->batteryItem);
  app.clearPosted();
  app.accountServer().clearLog();
  ASSERT_TRUE(app.driver().tap(L("skip"))) << app.screen();
  env.advance(1);
  EXPECT_EQ(app.count("loginHomePage"), 1u);
  EXPECT_TRUE(app.accountServer().requestsFor("personal_info").empty());
}

TEST_F(ProfileScreen, TheViewMovesUpOnlyForACoveredFieldAndAfterAZeroHeightFrame) {
  auto screen = openFromMenu();
  ASSERT_TRUE(screen);
  auto view = screen->view();
  // The name field is clear of a 216-point keyboard...
  app.driver().tap(screen->userinfoView->userNameTF);
  env.advance(1);
  EXPECT_EQ(view->frame().y, 0);
  // ... the e-mail field is not: the view moves up by the overlap.
  auto email = screen->userinfoView->emailTF;
  double bottom = email->superview()->convertRect(email->frame(), nullptr).maxY();
  app.driver().tap(email);
  env.advance(1);
  double overlap = bottom - (ui::Screen::height() - 216);
  ASSERT_GT(overlap, 0);
  EXPECT_EQ(view->frame().y, -overlap);
  screen->keyboardWillHide(keyboard(216));
  EXPECT_EQ(view->frame().y, 0);
  EXPECT_EQ(screen->totalYOffset, 0);
  // A zero-height frame: it and the next notification are ignored, the third is handled.
  screen->keyboardWillShow(keyboard(0));
  screen->keyboardWillShow(keyboard(216));
  EXPECT_EQ(view->frame().y, 0);
  screen->keyboardWillShow(keyboard(216));
  EXPECT_EQ(view->frame().y, -overlap);
}

}  // namespace
