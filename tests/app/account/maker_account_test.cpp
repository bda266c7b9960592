// The maker account from the settings screen on the whole app against the fake account
// server: the sign, linking (one encoding of the name, the sign in the secure store), the
// result popups, the look-up that opens the link or the unlink screen, unlinking with the
// password prompt, and the guards against a second press.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "app/account/KZRAcountvc.h"
#include "app/account/KZRKoView.h"
#include "app/account/KZROkVIew.h"
#include "app/account/MakerAccount.h"
#include "app/account/RegisteringZuvoVC.h"
#include "app/account/SettingsViewController.h"
#include "app/account/kzrPasswordView.h"
#include "app/account/kzrUnlinkController.h"
#include "app/account/kzrWebView.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "app/device/PairZuvoVC.h"
#include "app/shell/AppDelegate.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/SecureStore.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"
#include "sim/servers/MakerAccountLinks.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

// Expected texts are looked up by key when a check runs, so the assertions hold no copy of the
// wording.
std::string L(const char* key) {
  return text::localized(key);
}

// SetUp registers this name and password with the fake server. The sign test also holds their
// digest as a literal, so a change to either constant needs a new digest there.
constexpr const char* kMail = "anna@maker.example";
constexpr const char* kPassword = "blue-river-7";

TEST(MakerSign, IsTheDigestOfTheNameSaltAndPasswordAsTyped) {
  EXPECT_EQ(MakerAccount::sign("a", "c", "b"), "02cc8f08398a4f3113b554e8105ebe4c");
  testing_support::TestEnv env;
  EXPECT_EQ(MakerAccount::sign(kMail, kPassword), "638951417cab7f474ac99c65f222da67");
  // Case and blanks enter the digest as typed.
  EXPECT_NE(MakerAccount::sign("Anna@maker.example", kPassword),
            MakerAccount::sign(kMail, kPassword));
  EXPECT_NE(MakerAccount::sign(std::string(kMail) + " ", kPassword),
            MakerAccount::sign(kMail, kPassword));
}

// Each test gets a launched app without a wearable, an account server that knows two maker
// accounts, and the settings screen as the root of its own navigation controller. Screens are
// recognised by casting the top controller, requests by reading the server's log.
class MakerAccountRoad : public testing_support::EnvTest {
 protected:
  // The order matters: the account server is reached through the harness and the side menu through
  // the launched app, so both must exist before the accounts are added and the settings are
  // presented. The final idle run lets the presentation finish, so that a test can tap a row at
  // once.
  void SetUp() override {
    app = std::make_unique<AppHarness>(env, AppHarness::Options{.wearable = false});
    app->launch();
    sim::MakerAccountLinks::addMakerAccount(app->accountServer(), kMail, kPassword);
    // The blank in this name shows up a second encoding: encoded twice, it would reach the server
    // as something other than a blank.
    sim::MakerAccountLinks::addMakerAccount(app->accountServer(), "a b@maker.example", "pw");
    settings = std::make_shared<SettingsViewController>();
    nav = ui::NavigationController::make(settings);
    app->app()->sideMenuViewController->presentViewController(nav, false);
    env.runUntilIdle();
  }
  std::shared_ptr<ui::ViewController> top() { return nav->topViewController(); }
  // Linking, look-up and unlinking share the one server action and differ only in the task field:
  // setZuvo, getZuvo and unlinkZuvo. The result keeps the order of the log, which no test here
  // clears, so a count covers every such request since launch.
  std::vector<sim::RequestRecord> joins(const std::string& task) {
    std::vector<sim::RequestRecord> out;
    for (const auto& r : app->accountServer().requestsFor("joinzuvo"))
      for (const auto& [k, v] : r.fields)
        if (k == "task" && v == task) out.push_back(r);
    return out;
  }
  // A field that was not sent gives a marker instead of an empty text, so a check can tell
  // "absent" from "sent empty".
  static std::string field(const sim::RequestRecord& r, const std::string& name) {
    for (const auto& [k, v] : r.fields)
      if (k == name) return v;
    return "<none>";
  }
  // Popups are looked for among the window's direct subviews, not in the navigation stack. The
  // first one of the wanted type is returned, or null, so the same call also proves that a popup
  // has gone.
  template <class Popup>
  std::shared_ptr<Popup> popup() {
    for (const auto& v : app->app()->window->subviews())
      if (auto p = std::dynamic_pointer_cast<Popup>(v)) return p;
    return nullptr;
  }
  // Must start on the settings screen. The second lets the look-up's reply arrive, since the reply
  // decides which screen opens; the cast gives null if that is any other screen, such as the
  // unlink screen of an account already linked.
  std::shared_ptr<KZRAcountvc> openLinkScreen() {
    app->driver().tap(L("kzr"));
    env.advance(1);
    return std::dynamic_pointer_cast<KZRAcountvc>(top());
  }
  // Fills both fields and presses the button, then waits for the reply. The outcome is left to the
  // caller, as the same steps serve accepted, refused and incomplete input.
  void link(const std::shared_ptr<KZRAcountvc>& screen, const std::string& mail,
            const std::string& password) {
    screen->emailTextField->setText(mail);
    screen->passwordTextField->setText(password);
    app->driver().tap(screen->addAcountButton);
    env.advance(1);
  }

  std::unique_ptr<AppHarness> app;
  std::shared_ptr<SettingsViewController> settings;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(MakerAccountRoad, LinkingSendsTheSignOnceEncodedAndLeadsToTheUnlinkScreen) {
  auto screen = openLinkScreen();
  ASSERT_TRUE(screen) << "no link screen after a look-up that found no link";
  EXPECT_FALSE(screen->isModal);
  link(screen, "a b@maker.example", "pw");
  auto sent = joins("setZuvo");
  // Stops the test here if nothing was sent, because the checks below index the first request.
  ASSERT_EQ(sent.size(), 1u);
  // The name reaches the server as typed: the form encoding is the only encoding.
  EXPECT_EQ(field(sent[0], "username"), "a b@maker.example");
  EXPECT_EQ(field(sent[0], "sign"), MakerAccount::sign("a b@maker.example", "pw"));
  EXPECT_EQ(field(sent[0], "note"), "jion ZuvoID with KZR Id");
  EXPECT_EQ(field(sent[0], "UserIDZuvo"), AppHarness::kMakerId);
  // The marker appears only for a field that is missing altogether, so even an empty password
  // field in the request would fail here.
  EXPECT_EQ(field(sent[0], "password"), "<none>");
  // The attempt is kept: the e-mail in the settings, the sign only in the secure store.
  auto& defaults = store::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey(SettingsKey::kzrUserName), "a b@maker.example");
  EXPECT_FALSE(defaults.has(SettingsKey::kzrSign));
  EXPECT_EQ(sys::SecureStore::shared().get(SettingsKey::kzrSign),
            MakerAccount::sign("a b@maker.example", "pw"));
  struct stat st {};
  ASSERT_EQ(::stat((sys::SecureStore::folder() / SettingsKey::kzrSign).c_str(), &st), 0);
  // The mask drops the file type bits: a regular file with mode 0100600 gives 0600, which is read
  // and write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  auto ok = popup<KZROkVIew>();
  ASSERT_TRUE(ok);
  EXPECT_TRUE(app->driver().screenContains("a b@maker.example"));
  app->driver().tap(ok->btn);
  env.advance(1);
  auto unlink = std::dynamic_pointer_cast<kzrUnlinkController>(top());
  ASSERT_TRUE(unlink);
  EXPECT_EQ(unlink->infoLabel->text(), "a b@maker.example");
  // The link screen is still held by the test after the popup's button has led on, so its e-mail
  // field can be seen to have been emptied.
  EXPECT_EQ(screen->emailTextField->text(), "");
  EXPECT_FALSE(sim::MakerAccountLinks::link(app->accountServer(), AppHarness::kMakerId).is_null());
}

TEST_F(MakerAccountRoad, ARefusedLinkShowsTheFailurePopupWithoutTheServersMessage) {
  auto screen = openLinkScreen();
  ASSERT_TRUE(screen);
  link(screen, kMail, "wrong");
  auto ko = popup<KZRKoView>();
  ASSERT_TRUE(ko);
  // The popup keeps the server's text in a member but must not draw it, so the two checks belong
  // together: the reason did arrive, and it is not on the screen.
  EXPECT_EQ(ko->kzrErrorInfo, "wrong e-mail or password");
  EXPECT_FALSE(app->driver().screenContains("wrong e-mail or password"));
  // "Close" reads clearly on its button: at least 3:1 against the button's picture.
  auto close = std::dynamic_pointer_cast<ui::Button>(ko->viewWithTag(KZRKoView::kDismissTag));
  ASSERT_TRUE(close);
  draw::Image picture = close->snapshot(1.0);
  // At scale 1.0 the snapshot has one pixel per point. The sample is taken four pixels in from the
  // left edge at half height, to hit the button's picture and not its title.
  draw::Color ground = picture.pixel(4, picture.pixelHeight() / 2);
  // Relative luminance as WCAG defines it: each sRGB channel, from 0 to 1, is made linear and then
  // weighted. Black gives 0 and white gives 1.
  auto luminance = [](const draw::Color& c) {
    auto lin = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  double a = luminance(close->titleColorForState(ui::Normal)), b = luminance(ground);
  // Putting the lighter value on top makes the ratio independent of which colour is the title.
  // White on black gives (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1.
  EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0);
  EXPECT_TRUE(app->driver().tapTag(KZRKoView::kDismissTag));
  EXPECT_FALSE(popup<KZRKoView>());
  EXPECT_EQ(top(), screen);
  // The server's state may never have been created or may be an empty collection; both mean that
  // no link was recorded.
  EXPECT_TRUE(app->accountServer().state("makerLinks").is_null() ||
              app->accountServer().state("makerLinks").empty());
}

TEST_F(MakerAccountRoad, EmptyFieldsAndASecondPressSendNothingMore) {
  auto screen = openLinkScreen();
  ASSERT_TRUE(screen);
  struct Case {
    const char* mail;
    const char* password;
    const char* message;
  } cases[] = {{"", kPassword, "kzr_email_error"}, {kMail, "", "kzr_password_error"}};
  for (const auto& c : cases) {
    link(screen, c.mail, c.password);
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.message));
    // The button has to be usable again after a refusal, and the next case presses the same one.
    EXPECT_TRUE(screen->addAcountButton->isEnabled());
  }
  EXPECT_TRUE(joins("setZuvo").empty());
  // Input refused on the phone leaves no trace: the name is not stored for an attempt that was
  // never sent.
  EXPECT_FALSE(store::UserDefaults::standard().has(SettingsKey::kzrUserName));
  // Two presses before the reply: one request.
  screen->emailTextField->setText(kMail);
  screen->passwordTextField->setText(kPassword);
  // The handler is called directly instead of through the driver, so the second call reaches it
  // whatever state the first has left the button in. What is tested is the method's own guard.
  ui::Control& button = *screen->addAcountButton;
  screen->addAccountMethod(button);
  screen->addAccountMethod(button);
  env.advance(1);
  EXPECT_EQ(joins("setZuvo").size(), 1u);
}

TEST_F(MakerAccountRoad, UnlinkingAsksForThePasswordAndReturnsToTheSettings) {
  auto screen = openLinkScreen();
  ASSERT_TRUE(screen);
  link(screen, kMail, kPassword);
  app->driver().tap(popup<KZROkVIew>()->btn);
  env.advance(1);
  // Going back to the root and running viewWillAppear by hand makes the settings screen ready for
  // another tap, as when a person returns to it. The other tests that tap a row again use the same
  // three steps.
  nav->popToRootViewController(false);
  settings->viewWillAppear(false);
  env.runUntilIdle();
  // Now the look-up finds the link and opens the unlink screen with the stored name.
  app->driver().tap(L("kzr"));
  env.advance(1);
  auto unlink = std::dynamic_pointer_cast<kzrUnlinkController>(top());
  ASSERT_TRUE(unlink);
  // The name found by the look-up has a settings key of its own, apart from the one that keeps the
  // name typed on the link screen.
  EXPECT_EQ(store::UserDefaults::standard().stringForKey(SettingsKey::kzrUnlinkUserName), kMail);
  EXPECT_EQ(unlink->infoLabel->text(), kMail);

  app->driver().tap(unlink->unlinkButton);
  auto prompt = popup<kzrPasswordView>();
  ASSERT_TRUE(prompt);
  env.advance(0.3);  // popped in
  prompt->password->setText("wrong");
  app->driver().tap(prompt->btn);
  env.advance(1);
  // A wrong password leaves the prompt open with the failure in its name line and the OK button
  // still hidden, so the person can try again in the same prompt.
  EXPECT_EQ(prompt->magLabel->text(), L("unlink_failMsg"));
  EXPECT_TRUE(prompt->okViewBtn->isHidden());
  // The name line now holds a message; the name itself still goes with the next attempt.
  prompt->password->setText(kPassword);
  ui::Control& confirm = *prompt->btn;
  prompt->clickConfirmButton(confirm);
  prompt->clickConfirmButton(confirm);  // a second press while the first is under way
  env.advance(1);
  auto unlinks = joins("unlinkZuvo");
  // One request is the attempt with the wrong password, the other comes from the two presses just
  // made. A third would mean that the second press got through.
  ASSERT_EQ(unlinks.size(), 2u);
  EXPECT_EQ(field(unlinks[1], "username"), kMail);
  EXPECT_EQ(field(unlinks[1], "sign"), MakerAccount::sign(kMail, kPassword));
  EXPECT_FALSE(prompt->okViewBtn->isHidden());
  // Its OK stands in the middle of the popup.
  EXPECT_NEAR(prompt->okViewBtn->center().x, prompt->width() / 2, 0.5);
  // The success page says the link is gone, not that it is about to go.
  EXPECT_EQ(prompt->okMagLabel->text() + " " + prompt->okNameLabel->text(),
            "Maker account of this app: No longer linked");
  EXPECT_TRUE(sim::MakerAccountLinks::link(app->accountServer(), AppHarness::kMakerId).is_null());
  app->driver().tap(prompt->okViewBtn);
  env.advance(1);
  // The prompt's OK closes the popup and also leaves the unlink screen, back to the very settings
  // object the test started from.
  EXPECT_EQ(top(), settings);
  EXPECT_FALSE(popup<kzrPasswordView>());
}

TEST_F(MakerAccountRoad, AnUnknownNameIsRefusedBeforeAnyRequest) {
  auto unlink = std::make_shared<kzrUnlinkController>();
  // The unlink screen is pushed directly, without the look-up that would have stored a name, so
  // the prompt has none to send.
  nav->pushViewController(unlink, false);
  env.runUntilIdle();
  app->driver().tap(unlink->unlinkButton);
  auto prompt = popup<kzrPasswordView>();
  ASSERT_TRUE(prompt);
  env.advance(0.3);              // popped in
  prompt->unlinkFailViewShow();  // a message in the name line does not stand for a name
  prompt->password->setText(kPassword);
  app->driver().tap(prompt->btn);
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::status(), L("kzr_email_error"));
  EXPECT_TRUE(joins("unlinkZuvo").empty());
}

TEST_F(MakerAccountRoad, TheLookUpIsSentOnceAndALateReplyOrATransportFailureOpensNothing) {
  // Two taps before the reply: one request.
  app->driver().tap(L("kzr"));
  app->driver().tap(L("kzr"));
  env.advance(1);
  EXPECT_EQ(joins("getZuvo").size(), 1u);
  nav->popToRootViewController(false);
  settings->viewWillAppear(false);
  env.runUntilIdle();

  // Another row tapped before the reply (the waiting overlay lets touches through): the reply
  // is dropped.
  app->driver().tap(L("kzr"));
  // The row is chosen through the table's delegate method while the look-up is still out. The
  // second that follows lets the late reply come in, and it must not put the link screen on top.
  settings->tableView_didSelectRowAtIndexPath(*settings->tableView,
                                              ui::IndexPath{0, SettingsViewController::About});
  env.advance(1);
  EXPECT_FALSE(std::dynamic_pointer_cast<KZRAcountvc>(top()));
  nav->popToRootViewController(false);
  settings->viewWillAppear(false);
  env.runUntilIdle();

  // A transport failure: "no internet", and the row can be tapped again.
  app->accountServer().failAction("joinzuvo");
  app->driver().tap(L("kzr"));
  env.advance(1);
  EXPECT_EQ(top(), settings);
  EXPECT_EQ(ui::ProgressHUD::status(), L("wecare_No_Internet"));
  // With -1 no row counts as chosen; a row number left here would keep the screen waiting for a
  // reply that has already failed.
  EXPECT_EQ(settings->selectFlag, -1);
  app->accountServer().clearFailures();
}

TEST_F(MakerAccountRoad, ALookUpReplyThatIsNotALinkOpensTheLinkScreen) {
  struct Case {
    const char* what;
    // A function and not a value, so that each change is made when its case runs. The token
    // spoiled by the first case stays spoiled in the second, which does not matter there: the
    // replaced handler answers without looking at the request.
    std::function<void()> setUp;
  } cases[] = {
      {"refused token, no result",
       [&] { store::UserDefaults::standard().setString(SettingsKey::orig_token, "x"); }},
      {"result 2",
       [&] {
         app->accountServer().action("joinzuvo",
                                     [](const net::ServerRequest&, sim::FakeAccountServer&) {
                                       return sim::FakeAccountServer::json({{"result", 2}});
                                     });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    app->driver().tap(L("kzr"));
    env.advance(1);
    auto link = std::dynamic_pointer_cast<KZRAcountvc>(top());
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isModal);
    nav->popToRootViewController(false);
    settings->viewWillAppear(false);
    env.runUntilIdle();
  }
}

TEST_F(MakerAccountRoad, LinkAndPairAsksForTheLinkAndOpensTheWearableList) {
  auto screen = std::make_shared<RegisteringZuvoVC>();
  nav->pushViewController(screen, false);
  env.runUntilIdle();
  screen->emailTextField->setText(kMail);
  screen->passwordTextField->setText(kPassword);
  app->driver().tap(screen->addAcountButton);
  // Two calls follow one another here, first the link and then the query for it, so the wait is
  // longer than for a plain link.
  env.advance(2);
  EXPECT_EQ(joins("setZuvo").size(), 1u);
  EXPECT_EQ(joins("getZuvo").size(), 1u);
  auto list = std::dynamic_pointer_cast<PairZuvoVC>(top());
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->isSetting);
  // The list screen is handed the data of the query's reply, which is where the user name comes
  // from.
  EXPECT_EQ(list->ZuvoDataDic.value("username", ""), kMail);

  // The link taken but the query refused: the failure popup keeps the link's message.
  nav->popViewController(false);
  env.runUntilIdle();
  app->accountServer().action("joinzuvo", [](const net::ServerRequest& r, sim::FakeAccountServer&) {
    return sim::FakeAccountServer::json(
        {{"result", r.field("task") == "setZuvo" ? 1 : 0}, {"message", r.field("task")}});
  });
  app->driver().tap(screen->addAcountButton);
  env.advance(2);
  auto ko = popup<KZRKoView>();
  ASSERT_TRUE(ko);
  EXPECT_EQ(ko->kzrErrorInfo, "setZuvo");
  EXPECT_EQ(top(), screen);
}

TEST_F(MakerAccountRoad, TheLostPasswordPageCoversItselfWhileItLoads) {
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "no network" : "online");
    // The network state is set before the page exists, because loading begins when the page is
    // pushed. The cover must be there at that moment and gone once loading has ended, whether it
    // succeeded or not.
    app->httpClient().setOffline(offline);
    auto page = std::make_shared<kzrWebView>();
    nav->pushViewController(page, false);
    EXPECT_TRUE(page->view()->viewWithTag(kzrWebView::kCoverTag));
    env.runUntilIdle();
    EXPECT_FALSE(page->view()->viewWithTag(kzrWebView::kCoverTag));
    EXPECT_FALSE(page->activityIndicator->isAnimating());
    EXPECT_EQ(page->retrieveView->pageTitle(), offline ? "" : "Lost password");
    nav->popViewController(false);
  }
  app->httpClient().setOffline(false);
}

}  // namespace
