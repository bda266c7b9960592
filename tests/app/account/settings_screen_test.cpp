// The settings screen on the whole app: log-out (what it erases and keeps, the queued
// measurements sent first or counted in the question), calibration reset, power off and
// unpair, and the about page's versions and documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/account/AboutZuvoController.h"
#include "app/account/MakerAccount.h"
#include "app/account/RegisterController.h"
#include "app/account/SettingsViewController.h"
#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/SecureStore.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

// Row titles and expected texts both come from this lookup, so a test finds a row by its key and
// does not depend on the wording behind it.
std::string L(const char* key) {
  return text::localized(key);
}

// Only the time varies between records; the other fields are constants, so a test tells its queued
// measurements apart by the time it passed in.
base::Value record(const std::string& time) {
  return {{"cmd", "Heart Rate"}, {"time", time},       {"value", "72"},
          {"rating", "100"},     {"latitude", "1000"}, {"longitude", "1000"}};
}

// Each test calls open itself instead of using a SetUp, because the wearable has to be chosen
// before the app is launched. The tests keep the settings controller at hand so they can read its
// current dialog directly.
class SettingsScreen : public testing_support::EnvTest {
 protected:
  // The order matters: the app is launched, the wearable is bound if wanted, and only then is the
  // settings screen built and presented, so it starts out with the binding in place. The function
  // returns void because ASSERT_TRUE leaves its function with a plain return.
  void open(bool wearable) {
    app = std::make_unique<AppHarness>(env, AppHarness::Options{.wearable = wearable});
    app->launch();
    if (wearable) {
      ASSERT_TRUE(app->bindWearable());
    }
    settings = std::make_shared<SettingsViewController>();
    nav = ui::NavigationController::make(settings);
    app->app()->sideMenuViewController->presentViewController(nav, false);
    env.runUntilIdle();
  }
  // Taps the row by its title, then answers by calling the dialog's callback on the controller
  // with index 1, the confirming button, instead of tapping that button. It needs a row that
  // raises a dialog; one that only shows a message stops at the second assertion.
  void confirm(const char* row) {
    ASSERT_TRUE(app->driver().tap(L(row))) << row;
    env.runUntilIdle();
    ASSERT_TRUE(settings->dialog);
    settings->customViewDidDismiss(*settings->dialog, 1);
    env.runUntilIdle();
  }
  // Log-out is recognised by the type of the window's root controller. The cast yields null for
  // another type as well as for a missing root, so both count as not logged out.
  bool onRegistration() {
    return std::dynamic_pointer_cast<RegisterController>(
               app->app()->window->rootViewController()) != nullptr;
  }
  std::unique_ptr<AppHarness> app;
  std::shared_ptr<SettingsViewController> settings;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SettingsScreen, LogOutErasesTheAccountAndKeepsTheServerWearableAndCounters) {
  open(false);
  auto& defaults = store::UserDefaults::standard();
  // These values go in before the snapshot below, so the kept ones are compared with what was
  // stored here and the erased ones really existed before log-out.
  defaults.setString(SettingsKey::IDENTIFIER, "wearable-1");
  defaults.setInteger(SettingsKey::SosSendMessageCount, 3);
  defaults.setString(SettingsKey::Calibration, "1");
  defaults.setString(SettingsKey::kzrUserName, "anna@maker.example");
  // A fixed login time, because the same number must come back in the session entry that log-out
  // writes.
  defaults.setInteger(SettingsKey::LoginTime, 1765000000);
  // Guards the check at the end: if this key were missing already, finding it gone after log-out
  // would prove nothing.
  ASSERT_TRUE(defaults.has(SettingsKey::registeredWith));
  ASSERT_TRUE(sys::SecureStore::shared().set(SettingsKey::kzrSign, "abc"));
  auto docs = store::Sandbox::documents();
  // A file two folders down next to one at the top level makes the emptiness check cover nested
  // folders as well as plain files.
  std::filesystem::create_directories(docs / "deep" / "er");
  std::ofstream(docs / "deep" / "er" / "file.txt") << "x";
  std::ofstream(docs / "1-HomeFile") << "[]";
  // Holds only the kept keys that have a value now. A key missing here is expected to be missing
  // afterwards too, so log-out may not invent values.
  std::map<std::string, base::Value> before;
  for (const char* key : SettingsKey::keptAtLogOut)
    if (defaults.has(key)) before[key] = defaults.objectForKey(key);
  // Read before log-out, which erases this key; the expected session entry needs it.
  const std::string user = defaults.stringForKey(SettingsKey::UserIDZuvo);
  // Whole seconds on the test clock, taken just before log-out. The expected LogoutTime matches
  // because confirm only runs pending work and does not advance the clock itself.
  const auto loggedOutAt = static_cast<int64_t>(base::toSeconds(env.clock().now()));
  // Who was logged in until now is added to what the phone keeps of earlier accounts.
  before[SettingsKey::LoggedOutSessions] = base::Value::array(
      {{{"UserIDZuvo", user}, {"LoginTime", 1765000000}, {"LogoutTime", loggedOutAt}}});

  confirm("set_exit");
  EXPECT_TRUE(onRegistration());
  EXPECT_TRUE(std::filesystem::is_empty(docs));
  EXPECT_FALSE(sys::SecureStore::shared().get(SettingsKey::kzrSign));
  for (const char* key : SettingsKey::keptAtLogOut) {
    SCOPED_TRACE(key);
    if (before.count(key))
      EXPECT_EQ(defaults.objectForKey(key), before[key]);
    else
      EXPECT_FALSE(defaults.has(key));
  }
  // Nothing of the account stays, not even the address it registered with.
  for (const char* gone :
       {SettingsKey::UserIDZuvo, SettingsKey::PlenzUserID, SettingsKey::orig_token,
        SettingsKey::Calibration, SettingsKey::kzrUserName, SettingsKey::ITALYURL,
        SettingsKey::registeredWith, SettingsKey::LoginTime})
    EXPECT_FALSE(defaults.has(gone)) << gone;
  // The Bluetooth tool is a shared instance that outlives the settings screen, so log-out has to
  // mark the exit on it as well.
  EXPECT_TRUE(ZuvoBLETool::shareInstance()->exit);
}

TEST_F(SettingsScreen, LogOutSendsQueuedMeasurementsFirstWhileOnline) {
  open(false);
  auto net = NetworkService::shareServeUtil();
  // Type 0 is offline and 1 is online. The records are queued while offline and the network comes
  // back only afterwards, so it is the log-out that finds them waiting.
  net->netType = 0;
  net->addOffLineData(record("1000"));
  net->addOffLineData(record("2000"));
  net->netType = 1;
  confirm("set_exit");
  // Gives the upload time to be answered; the registration screen is expected only after that.
  env.advance(2);
  EXPECT_TRUE(onRegistration());
  auto uploads = app->server().requestsTo("bleOffData.do");
  // Both records must travel in a single request, not one request each.
  ASSERT_EQ(uploads.size(), 1u);
  std::string data;
  for (const auto& [k, v] : uploads[0].fields)
    if (k == "data") data = v;
  EXPECT_NE(data.find("1000"), std::string::npos);
  EXPECT_NE(data.find("2000"), std::string::npos);
  // An accepted upload also empties the local queue, so the records cannot be sent a second time.
  EXPECT_TRUE(net->offLineDataArray().empty());
}

TEST_F(SettingsScreen, UnsentMeasurementsAreCountedBeforeTheyAreLost) {
  open(false);
  auto net = NetworkService::shareServeUtil();
  net->netType = 0;
  for (const char* t : {"1000", "2000", "3000"}) net->addOffLineData(record(t));
  // Puts 3 in place of the two characters of %d. The position comes from a second lookup of the
  // same text, which must contain %d, since replace throws when given npos.
  std::string counted =
      L("set_unsent_measurements").replace(L("set_unsent_measurements").find("%d"), 2, "3");

  // The whole warning shows on the dialog: nothing of its message is cut.
  auto fits = [&] {
    ASSERT_TRUE(settings->dialog);
    // The layout check covers the whole window, but only findings about the dialog's message label
    // fail here; those about other views are ignored.
    for (const auto& f : ui::LayoutCheck::run(*app->driver().window()))
      EXPECT_NE(f.view, settings->dialog->msgLabel.get()) << f.line();
    EXPECT_NE(settings->dialog->msgLabel->text().find(counted), std::string::npos);
  };

  // Offline: the question itself says how many are lost.
  app->driver().tap(L("set_exit"));
  env.runUntilIdle();
  EXPECT_TRUE(app->driver().screenContains(counted));
  fits();
  // Closes the question without answering it, so the three records are still queued for the online
  // half of the test.
  settings->dialog->hide();

  // Online, but the server refuses them: a second question, and nothing is erased until then.
  net->netType = 1;
  sim::MeasurementUploads::setMode(app->server(), sim::MeasurementUploads::Mode::Refuse);
  // This answers the first question, which starts the upload attempt; the refusal is what brings
  // up the second dialog checked below.
  confirm("set_exit");
  env.advance(2);
  EXPECT_FALSE(onRegistration());
  ASSERT_TRUE(settings->dialog);
  // Both questions use the same dialog member, so the tag is what shows that this is the second
  // one.
  EXPECT_EQ(settings->dialog->tag(), SettingsViewController::kUnsentTag);
  EXPECT_TRUE(app->driver().screenContains(counted));
  fits();
  EXPECT_EQ(net->offLineDataArray().size(), 3u);
  // Confirming the second question accepts the loss, and log-out goes through although the server
  // took nothing.
  settings->customViewDidDismiss(*settings->dialog, 1);
  env.runUntilIdle();
  EXPECT_TRUE(onRegistration());
}

// One unsent measurement reads in the singular: "1 measurement", not "1 measurements".
TEST_F(SettingsScreen, OneUnsentMeasurementReadsInTheSingular) {
  open(false);
  auto net = NetworkService::shareServeUtil();
  net->netType = 0;
  net->addOffLineData(record("1000"));
  app->driver().tap(L("set_exit"));
  env.runUntilIdle();
  std::string one = L("set_unsent_measurements_one");
  // The wording is pinned as a literal because the singular is the point here. It is compared
  // first, since the replace on the next line changes the string in place.
  EXPECT_EQ(one, "%d measurement not yet sent will be lost.");
  EXPECT_TRUE(app->driver().screenContains(one.replace(one.find("%d"), 2, "1")));
}

TEST_F(SettingsScreen, CalibrationResetRemovesBothKeysAndWrites120Over80ToABoundWearable) {
  open(true);
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::Calibration, "1");
  defaults.setObject(SettingsKey::CalibrationDict, {{"Systolic", "130"}, {"Diastolic", "85"}});
  // Binding may already have written to the wearable, so only growth beyond this count shows that
  // the reset sent something.
  size_t before = app->wearable().received().size();
  confirm("set_reset");
  env.advance(1);
  EXPECT_FALSE(defaults.has(SettingsKey::Calibration));
  EXPECT_FALSE(defaults.has(SettingsKey::CalibrationDict));
  const auto& got = app->wearable().received();
  ASSERT_GT(got.size(), before);
  // The two pressures are readable in the frame: 0x78 is 7 * 16 + 8 = 120 and 0x50 is 5 * 16 = 80.
  EXPECT_EQ(got.back().bytes, (std::vector<uint8_t>{0x12, 0x34, 0x0B, 0x19, 0x08, 0x78, 0, 0, 0,
                                                    0x50, 0, 0, 0, 0xF4, 0, 0, 0, 0x43, 0x21}));
  // The side menu is still the root, so a calibration reset does not log the user out.
  EXPECT_EQ(app->app()->window->rootViewController(), app->app()->sideMenuViewController);
}

TEST_F(SettingsScreen, PowerOffNeedsAConnectedWearableAndUnpairForgetsIt) {
  open(false);
  app->driver().tap(L("set_Zuvo_off"));
  env.runUntilIdle();
  // With no wearable connected the row answers with a message in the overlay and never asks its
  // question.
  EXPECT_FALSE(settings->dialog);
  EXPECT_EQ(ui::ProgressHUD::status(), L("set_svpStr"));

  // Storing an identifier by hand is enough to have something to unpair; no connection is needed
  // for it.
  store::UserDefaults::standard().setString(SettingsKey::IDENTIFIER, "wearable-1");
  // Drops the notifications recorded so far, so the count of one below belongs to the unpairing
  // alone.
  app->clearPosted();
  confirm("set_unpair_zuvo");
  EXPECT_FALSE(store::UserDefaults::standard().has(SettingsKey::IDENTIFIER));
  EXPECT_FALSE(ZuvoBLETool::shareInstance()->isBind);
  EXPECT_EQ(app->count("isBind"), 1u);
  EXPECT_FALSE(app->app()->sideMenuViewController->presentedViewController());
}

TEST_F(SettingsScreen, TheNoteUnderTheRowsShowsWholeWithoutScrolling) {
  open(false);
  auto note = app->driver().findByText(L("set_string"));
  ASSERT_TRUE(note);
  ui::Rect onScreen = note->convertRect(note->bounds(), nullptr);
  EXPECT_LE(onScreen.maxY(), ui::Screen::height()) << "the note's last line is cut at rest";
  // The bound is 64 + 44 + 9 * 55 = 603 points, so the note has to fit between there and the
  // bottom of the screen.
  EXPECT_GE(onScreen.y, 64 + 44 + 9 * 55);  // under the title and the nine rows
}

TEST_F(SettingsScreen, AboutShowsTheVersionsAndOpensEachDocument) {
  open(false);
  app->driver().tap(L("set_about_zuvo"));
  env.runUntilIdle();
  auto about = std::dynamic_pointer_cast<AboutZuvoController>(nav->topViewController());
  ASSERT_TRUE(about);
  EXPECT_EQ(about->firmVewsionLabel->text(), L("firmware_str") + " : --");
  EXPECT_EQ(about->versionLavel->text(),
            L("version_str") + " " + AppConfig::shared()->appVersion());
  // Setting the code alone is not what the test relies on: the notification that follows makes the
  // open page show it.
  ZuvoBLETool::shareInstance()->versionCode = "23";
  base::NotificationCenter::defaultCenter().post("isBind");
  EXPECT_EQ(about->firmVewsionLabel->text(), L("firmware_str") + " : 23");
  // Each link's title is underlined over its own width: no line of a fixed width beside it.
  for (const auto& link : {about->userPolicyBtn, about->userLicenseBtn, about->privatePolicyBtn,
                           about->termsServiceBtn}) {
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->titleLabel()->isUnderlined());
    for (const auto& v : link->subviews()) EXPECT_NE(v->height(), 1) << link->currentTitle();
  }
  for (const auto& doc : AboutZuvoController::kDocuments) {
    ASSERT_TRUE(app->driver().tap(L(doc.titleKey))) << doc.titleKey;
    // The last opened address is compared inside the loop, so each tap is matched with its own
    // document.
    EXPECT_EQ(ui::Application::shared()->openedURLs().back(),
              AppConfig::shared()->documentsHost() + doc.path);
  }
}

}  // namespace
