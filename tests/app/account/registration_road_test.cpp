// Registration on the whole app against the fake account and app servers: by e-mail and by
// phone through the PIN to the home screen, a new account to the link screen, a wrong PIN, the
// PIN sent again, an existing account, failures, and the environment chooser.
#include <gtest/gtest.h>

#include "app/account/KZRAcountvc.h"
#include "app/account/RegisterController.h"
#include "app/account/SendMessageController.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/UI.h"
#include "sim/servers/AccountRegistration.h"
#include "sim/servers/AppUsers.h"
#include "tests/support/AppHarness.h"

namespace {

using sim::AccountRegistration;
using sim::FakeAccountServer;
using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}

constexpr const char* kMail = "anna@zuvo.example";

// Each test gets its own harness, launched without a registration or a wearable, so it begins on
// the registration screen with the phone tab showing. The helpers fetch the controllers anew at
// each call and so follow the app as screens come and go.
class RegistrationRoad : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    app = std::make_unique<AppHarness>(env,
                                       AppHarness::Options{.registered = false, .wearable = false});
    app->launch();
  }
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
  FakeAccountServer& account() { return app->accountServer(); }
  ui::Driver& d() { return app->driver(); }
  std::shared_ptr<RegisterController> reg() { return app->app()->registerController; }
  // Null when nothing is presented and also when the presented controller is of another type, so
  // the tests use it both to reach the PIN screen and to ask whether it is up.
  std::shared_ptr<SendMessageController> pin() {
    return std::dynamic_pointer_cast<SendMessageController>(reg()->presentedViewController());
  }
  // Home is told by the window's root controller being the side menu, not by a text on the screen.
  // A screen presented over the registration therefore never counts as home.
  bool onHome() {
    auto delegate = app->app();
    return delegate->window->rootViewController() == delegate->sideMenuViewController;
  }
  std::string productionPage() { return AppConfig::shared()->productionSettings().accountPage; }
  static std::string pageFile(const std::string& page) { return page.substr(page.rfind('/') + 1); }

  // The e-mail tab has to be tapped first, as the app starts on the phone tab. typeInto adds to
  // the text already in a field, so these helpers expect empty fields.
  void typeEmail(const std::string& a, const std::string& b) {
    d().tap(L("reg_email"));
    d().typeInto(reg()->emailTF, a);
    d().typeInto(reg()->repeatEmailTF, b);
  }
  void typePhone(const std::string& a, const std::string& b) {
    d().typeInto(reg()->phoneView->phoneNumberTF, a);
    d().typeInto(reg()->phoneView->repeatPhoneTF, b);
  }
  // The second that passes lets the request be answered and the next screen appear. Tests that
  // look at the state in between tap the button themselves.
  void pressRegister() {
    d().tap(reg()->registerButton);
    env.advance(1);
  }
  // Types the latest PIN sent to the address and confirms it.
  void confirmPin(const std::string& to) {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but carries on
    // with its next line.
    ASSERT_TRUE(pin());
    // The PIN is read from the server at the moment of the call, so after a resend it is the
    // newest one. The address must be in the form the server sent to: the e-mail, or prefix and
    // number joined.
    d().typeInto(pin()->msgTF, AccountRegistration::lastPin(account(), to));
    d().tap(L("reg_confirm"));
    env.advance(1);
  }
  ui::HUDKind hud() { return ui::ProgressHUD::kind(); }

  // A member of the derived fixture is destroyed before the base fixture's members, so the harness
  // is gone before the environment it was built on.
  std::unique_ptr<AppHarness> app;
};

TEST_F(RegistrationRoad, ByEmailThroughThePinToTheHomeScreen) {
  // The maker already knows the address: after the PIN it goes straight home.
  AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, kMail, false, "1");
  typeEmail(kMail, kMail);
  pressRegister();

  auto sent = account().requestsFor("regist_zuvo");
  // An ASSERT, since the lines below index the first request and must not run on an empty list.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, pageFile(productionPage()));
  EXPECT_EQ(sent[0].field("email"), kMail);
  EXPECT_EQ(sent[0].field("deviceid"), AppHarness::kVendorIdentifier);
  // The token in the request has to be the one stored at the same press. A second token made for
  // sending would leave the stored one useless for the later requests.
  EXPECT_EQ(sent[0].field("key_check"), defaults().stringForKey(SettingsKey::orig_token));
  EXPECT_EQ(defaults().stringForKey(SettingsKey::registeredWith), kMail);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::URL),
            AppConfig::shared()->environmentBaseURL("PRODUCTION"));
  ASSERT_TRUE(pin());
  // The value comes from the "1" given to addAccount above. It decides where a confirmed PIN
  // leads: "1" goes home, while the "0" of a new account goes to the link screen.
  EXPECT_EQ(pin()->updateStr, "1");
  EXPECT_TRUE(pin()->prefixStr.empty());
  EXPECT_NE(pin()->infoLabel->text().find(L("reg_str_email") + kMail), std::string::npos);
  ASSERT_EQ(account().outbox().size(), 1u);
  EXPECT_EQ(account().outbox()[0].channel, "e-mail");

  confirmPin(kMail);
  EXPECT_TRUE(onHome());
  std::string makerId =
      AccountRegistration::account(account(), FakeAccountServer::kProductionPage, kMail)["id"]
          .dump();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::PlenzUserID), makerId);
  // Two ids are kept for one person: PlenzUserID is the account server's, UserIDZuvo the one the
  // app server gave when that first id was added there.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::UserIDZuvo),
            std::to_string(sim::AppUsers::idOf(app->server(), makerId)));
  EXPECT_TRUE(AppDelegate::isRegistered());
  // The secret travels in the form only; the log never shows it.
  for (const auto& line : env.logLines())
    EXPECT_EQ(line.find(defaults().stringForKey(SettingsKey::orig_token)), std::string::npos);
}

TEST_F(RegistrationRoad, ByPhoneWithAPickedCountryThroughThePinToTheHomeScreen) {
  // No account is added beforehand. This setting is what makes a new account end on the home
  // screen here, where by default it would end on the link screen.
  account().setState("newAccountUpdate", "2");
  auto list = reg()->countryList();
  auto uk =
      std::find_if(list.begin(), list.end(), [](auto& c) { return c.name == "United Kingdom"; });
  ASSERT_NE(uk, list.end());
  d().tap(reg()->phoneView->selectAction);
  ASSERT_TRUE(reg()->cityPopoverView && reg()->cityPopoverView->isShown());
  EXPECT_FALSE(reg()->scrollerView->scrollEnabled);
  // The row is the country's position in countryList, so the table must show the list unsorted and
  // unfiltered. The third country, for instance, is row 2 of section 0.
  ASSERT_TRUE(d().selectRow(reg()->tableView, {0, static_cast<int>(uk - list.begin())}));
  EXPECT_FALSE(reg()->cityPopoverView->isShown());
  // A code stored as "0044" shows as "+44", its first two characters replaced by a plus. One pick
  // has to change both labels, or the number and its repetition would stand under different codes.
  EXPECT_EQ(reg()->phoneView->areaLabel->text(), "+44");
  EXPECT_EQ(reg()->phoneView->repeatAreaLabel->text(), "+44");
  EXPECT_EQ(reg()->phoneView->selectAction->currentTitle(), "United Kingdom");
  // Scrolling comes back with the next tap that is not on a row.
  EXPECT_FALSE(reg()->scrollerView->scrollEnabled);

  typePhone("7700900123", "7700900123");
  pressRegister();
  auto sent = account().requestsFor("regist_zuvo");
  ASSERT_EQ(sent.size(), 1u);
  // Number and prefix travel apart, but registeredWith holds them joined: "+44" and "7700900123"
  // give "+447700900123". The same joined form is the address under which the server keeps the PIN
  // sent by sms.
  EXPECT_EQ(sent[0].field("number"), "7700900123");
  EXPECT_EQ(sent[0].field("prefix"), "+44");
  EXPECT_EQ(defaults().stringForKey(SettingsKey::registeredWith), "+447700900123");
  ASSERT_TRUE(pin());
  EXPECT_EQ(pin()->prefixStr, "+44");
  EXPECT_EQ(pin()->sendInfoStr, "7700900123");
  EXPECT_NE(pin()->infoLabel->text().find("+447700900123"), std::string::npos);
  EXPECT_EQ(account().outbox().back().channel, "sms");

  confirmPin("+447700900123");
  EXPECT_TRUE(onHome());
}

TEST_F(RegistrationRoad, ANewAccountGoesFromThePinToTheLinkScreen) {
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  EXPECT_EQ(pin()->updateStr, "0");
  confirmPin(kMail);
  // The link screen is presented by the PIN screen, inside a navigation controller of its own. The
  // PIN screen stays presented beneath it, which is why pin() still answers here.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(pin()->presentedViewController());
  ASSERT_TRUE(nav);
  auto link = std::dynamic_pointer_cast<KZRAcountvc>(nav->topViewController());
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->isModal);
  EXPECT_FALSE(onHome());
  // The app server has already given its id by now, so the user is added before the link screen
  // opens and not after linking.
  EXPECT_FALSE(defaults().stringForKey(SettingsKey::UserIDZuvo).empty());
  EXPECT_NE(hud(), ui::HUDKind::Waiting);
}

TEST_F(RegistrationRoad, AWrongPinIsRefusedAndTheRightOneThenAccepted) {
  AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, kMail, false, "1");
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  d().typeInto(pin()->msgTF, "000000");
  d().tap(L("reg_confirm"));
  env.advance(1);
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("reg_pin_wrong"));
  // The refusal leaves the PIN screen up and stores no app-server id, so another try needs no new
  // registration.
  EXPECT_TRUE(pin());
  EXPECT_FALSE(defaults().has(SettingsKey::UserIDZuvo));

  // Typing adds to the field's text. Without this the right PIN would stand behind the six zeros
  // and be refused as well.
  pin()->msgTF->setText("");
  confirmPin(kMail);
  EXPECT_TRUE(onHome());
}

TEST_F(RegistrationRoad, AnEmptyPinSendsNothing) {
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  // Typing nothing still starts editing the field. That gives the focus check at the end its
  // meaning: the press itself must have ended the editing.
  d().typeInto(pin()->msgTF, "");
  d().tap(L("reg_confirm"));
  env.advance(1);
  EXPECT_TRUE(account().requestsFor("confirm_reg_zuvo").empty());
  EXPECT_EQ(d().focusedView(), nullptr);
}

TEST_F(RegistrationRoad, ResendSendsANewPinAndShowsSuccessOnlyWhenTheServerAgrees) {
  AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, kMail, false, "1");
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  std::string first = AccountRegistration::lastPin(account(), kMail);
  d().tap(L("reg_click_link"));
  env.advance(1);
  auto sent = account().requestsFor("req_callback_email");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].field("mail"), kMail);
  EXPECT_EQ(hud(), ui::HUDKind::Success);
  EXPECT_EQ(ui::ProgressHUD::status(), L("net_success"));
  EXPECT_EQ(account().outbox().size(), 2u);
  EXPECT_NE(AccountRegistration::lastPin(account(), kMail), first);

  // A refusal is an error, not a success.
  account().setSalt("another salt");
  d().tap(L("reg_click_link"));
  env.advance(1);
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("net_faile"));

  // Here the request itself fails, whereas the changed salt above brought an answer that refused.
  // Both have to end in the error overlay.
  account().failAction("req_callback_email");
  d().tap(L("reg_click_link"));
  env.advance(1);
  EXPECT_EQ(hud(), ui::HUDKind::Error);

  // The new PIN confirms.
  account().setSalt(AppConfig::shared()->registrationSalt());
  // The failure set for the resend is still in force, but confirming is a different action and is
  // not touched by it. Only the salt had to be put back.
  confirmPin(kMail);
  EXPECT_TRUE(onHome());
}

TEST_F(RegistrationRoad, ResendByPhoneSendsPrefixAndNumberApart) {
  typePhone("3331234567", "3331234567");
  pressRegister();
  ASSERT_TRUE(pin());
  EXPECT_TRUE(pin()->resendButton->titleLabel()->isUnderlined());
  d().tap(L("reg_click_again_phone"));
  env.advance(1);
  auto sent = account().requestsFor("req_callback");
  ASSERT_EQ(sent.size(), 1u);
  // No country was picked, so the prefix is the one the phone view starts with.
  EXPECT_EQ(sent[0].field("prefix"), RegisterPhoneView::kInitialCode);
  EXPECT_EQ(sent[0].field("number"), "3331234567");
  EXPECT_EQ(hud(), ui::HUDKind::Success);
}

TEST_F(RegistrationRoad, AnExistingAccountGoesHomeWithoutAPin) {
  // The true marks an account that needs no PIN. The returned id is kept to compare with what the
  // app stores and sends, both as decimal text.
  auto id =
      AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, kMail, true);
  typeEmail(kMail, kMail);
  pressRegister();
  EXPECT_FALSE(pin());
  EXPECT_TRUE(account().outbox().empty());
  EXPECT_TRUE(onHome());
  EXPECT_EQ(defaults().stringForKey(SettingsKey::PlenzUserID), std::to_string(id));
  // Skipping the PIN does not skip the app server: the user is added there just as after a
  // confirmed PIN.
  ASSERT_EQ(app->server().requestsTo("addUser.do").size(), 1u);
  EXPECT_EQ(app->server().requestsTo("addUser.do")[0].field("userID"), std::to_string(id));
}

TEST_F(RegistrationRoad, AFailedRegistrationShowsTheErrorAndMayBeRepeated) {
  account().failAction("regist_zuvo");
  typeEmail(kMail, kMail);
  pressRegister();
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("net_faile"));
  EXPECT_FALSE(pin());
  // The base URL and the address are written at the press, before any answer, and a failure does
  // not take them back.
  EXPECT_TRUE(defaults().has(SettingsKey::URL));
  EXPECT_EQ(defaults().stringForKey(SettingsKey::registeredWith), kMail);

  account().clearFailures();
  // The fields still hold the address, so the second press needs no typing. It also shows that the
  // failed request has released the button.
  pressRegister();
  EXPECT_TRUE(pin());
}

// The server answered: the message says the registration was refused, not that the network
// failed.
TEST_F(RegistrationRoad, AnOutcomeOtherThanOneOrTwoSaysTheRegistrationWasRefused) {
  account().setSalt("not the app's salt");  // the server refuses: success "0"
  typeEmail(kMail, kMail);
  pressRegister();
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("reg_refused"));
  // Guards the check above: if the lookup gave back the key for a missing text, both sides would
  // be equal and the missing message would go unnoticed.
  EXPECT_NE(L("reg_refused"), "reg_refused");
  EXPECT_FALSE(pin());
  EXPECT_FALSE(reg()->isRequesting());
}

TEST_F(RegistrationRoad, AFailedAddUserShowsTheErrorOnEitherRoad) {
  // The failure stays set for the whole test, so it meets all three ways of reaching addUser.do
  // below.
  app->server().failPath("addUser.do");
  // Existing account, from the registration screen.
  AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, kMail, true);
  typeEmail(kMail, kMail);
  pressRegister();
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_FALSE(onHome());
  // The two ids part here. The account server's is stored as soon as it is known, the app server's
  // only once addUser.do has answered well.
  EXPECT_TRUE(defaults().has(SettingsKey::PlenzUserID));
  EXPECT_FALSE(defaults().has(SettingsKey::UserIDZuvo));

  // New account, from the PIN screen: the waiting overlay goes and the error shows.
  const std::string other = "ben@zuvo.example";
  reg()->emailTF->setText(other);
  reg()->repeatEmailTF->setText(other);
  pressRegister();
  confirmPin(other);
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("net_faile"));
  EXPECT_FALSE(pin()->isRequesting());

  // Existing account from the PIN screen: the error shows too.
  const std::string third = "carl@zuvo.example";
  AccountRegistration::addAccount(account(), FakeAccountServer::kProductionPage, third, false, "1");
  // The PIN screen of the second part is still up. It is taken away and the pending work run out,
  // so that the next press can present a new one.
  pin()->dismissViewController(false);
  env.runUntilIdle();
  reg()->emailTF->setText(third);
  reg()->repeatEmailTF->setText(third);
  pressRegister();
  // Clears the overlay, so that the error checked below can only come from the confirmation.
  ui::ProgressHUD::dismiss();
  confirmPin(third);
  EXPECT_EQ(hud(), ui::HUDKind::Error);
  EXPECT_FALSE(onHome());
}

TEST_F(RegistrationRoad, PressesDuringARequestSendNothingMore) {
  // With two seconds for each answer, the second tap falls while the first request is still under
  // way. Three seconds later its answer has arrived.
  app->httpClient().setLatency(base::seconds(2));
  typeEmail(kMail, kMail);
  d().tap(reg()->registerButton);
  d().tap(reg()->registerButton);
  env.advance(3);
  EXPECT_EQ(account().requestsFor("regist_zuvo").size(), 1u);
  ASSERT_TRUE(pin());

  d().typeInto(pin()->msgTF, AccountRegistration::lastPin(account(), kMail));
  d().tap(L("reg_confirm"));
  d().tap(L("reg_confirm"));
  d().tap(L("reg_click_link"));
  // Confirming and adding the user run one after the other, two seconds each, so both are done
  // after four of these five seconds.
  env.advance(5);
  EXPECT_EQ(account().requestsFor("confirm_reg_zuvo").size(), 1u);
  // The resend was tapped during the confirmation, so one running request holds back the other
  // button of the screen too.
  EXPECT_TRUE(account().requestsFor("req_callback_email").empty());
  EXPECT_EQ(app->server().requestsTo("addUser.do").size(), 1u);
}

TEST_F(RegistrationRoad, ASwipeToTheRightFlipsBackToTheRegistration) {
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  // Keeps the controller alive after its dismissal, when pin() gives null, so that its transition
  // style can still be read.
  auto screen = pin();
  ui::SwipeGestureRecognizer::swipe(*screen->msgTF, ui::SwipeDirection::Right);
  env.advance(1);
  EXPECT_FALSE(pin());
  EXPECT_EQ(screen->modalTransitionStyle, ui::ModalTransitionStyle::FlipHorizontal);
  // The registration screen is as the user left it.
  EXPECT_EQ(reg()->emailTF->text(), kMail);
}

TEST_F(RegistrationRoad, OnlyTheFirstPinScreenOfARunAnimatesItsPicture) {
  typeEmail(kMail, kMail);
  pressRegister();
  ASSERT_TRUE(pin());
  // A plain pointer into the picture's animations, so it is read before the screen is dismissed.
  const ui::Animation* move =
      pin()->secondImgView->animationForKey(SendMessageController::kAnimationKey);
  ASSERT_TRUE(move);
  EXPECT_DOUBLE_EQ(move->duration, 3);
  pin()->dismissViewController(false);
  env.runUntilIdle();
  pressRegister();
  ASSERT_TRUE(pin());
  // What remembers the first showing has to outlive that PIN screen, yet start afresh for each
  // launched app, since other tests in the same process open PIN screens too.
  EXPECT_FALSE(pin()->secondImgView->animationForKey(SendMessageController::kAnimationKey));
}

TEST_F(RegistrationRoad,
       StagingPickRegistersOnTheTestPageConfirmsOnTheFixedPageAndUsesTheStagingServer) {
  auto config = AppConfig::shared();
  auto staging = std::make_shared<sim::FakeAppServer>();
  // A second app server under the staging base lets the test tell which of the two received
  // addUser.do.
  app->httpClient().mount(config->environmentBaseURL("STAGING"), staging);
  std::string access = config->environmentAccessText();
  typeEmail(access, access);
  d().tap(reg()->registerButton);
  ASSERT_TRUE(d().screenContains(L("reg_choose_environment")));
  EXPECT_TRUE(account().requestLog().empty());
  env.advance(0.3);                // the chooser pops in
  // The button in the cancel place does not cancel: it is an answer like the others and picks
  // STAGING.
  d().tap(L("other_cancel_str"));  // staging
  EXPECT_EQ(reg()->LoginString, "STAGING");
  // The pick empties the field, so the address typed next does not land behind the access text.
  // The URL is not written until the next press that goes through.
  EXPECT_EQ(reg()->emailTF->text(), "");
  EXPECT_FALSE(defaults().has(SettingsKey::URL));

  // The account is added under the test page, because that is where a staging pick registers.
  // Under the production page this registration would not find it.
  AccountRegistration::addAccount(account(), FakeAccountServer::kTestPage, kMail, false, "1");
  typeEmail(kMail, kMail);
  pressRegister();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::URL), config->environmentBaseURL("STAGING"));
  std::string testPage = pageFile(config->testSettings().accountPage);
  ASSERT_EQ(account().requestsFor("regist_zuvo").size(), 1u);
  EXPECT_EQ(account().requestsFor("regist_zuvo")[0].path, testPage);

  d().tap(L("reg_click_link"));
  env.advance(1);
  confirmPin(kMail);
  ASSERT_EQ(account().requestsFor("confirm_reg_zuvo").size(), 1u);
  // The PIN requests go to the fixed page whatever the environment.
  std::string fixedPage = pageFile(config->fixedAccountPage());
  EXPECT_NE(fixedPage, testPage);
  EXPECT_EQ(account().requestsFor("confirm_reg_zuvo")[0].path, fixedPage);
  EXPECT_EQ(account().requestsFor("req_callback_email")[0].path, fixedPage);
  // The user is added on the server whose base was stored under URL at the press, so the pick
  // reaches beyond the registration request.
  EXPECT_EQ(staging->requestsTo("addUser.do").size(), 1u);
  EXPECT_TRUE(app->server().requestsTo("addUser.do").empty());
  EXPECT_TRUE(onHome());
}

}  // namespace
