// Log-out while the first user's requests are still on their way: the second user who
// registers next gets none of the first user's data in files, settings, queue or screens, and
// the outbox of what the first user sent is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/account/RegisterController.h"
#include "app/account/SettingsViewController.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "app/wecare/WCCustomView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Outbox.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/AccountProfiles.h"
#include "sim/servers/AccountRegistration.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using sim::AccountProfiles;
using sim::FakeAccountServer;
using sim::HomeRecords;
using sim::MeasurementUploads;
using testing_support::AppHarness;

class LogOutInFlight : public testing_support::EnvTest {
 protected:
  AppHarness app{env, {.wearable = false}};

  void SetUp() override {
    HomeRecords::seed(app.server(), "1", 3, env.loop().now());
    AccountProfiles::setProfile(app.accountServer(), FakeAccountServer::kProductionPage, "1",
                                {{"name", "Anna"}, {"datebirth", "1970-01-02"}});
    AccountProfiles::setProfile(app.accountServer(), FakeAccountServer::kProductionPage, "2",
                                {{"name", "Bob"}});
  }

  // User 1's three-day download and profile are held by the servers; other requests go on.
  void holdUserDownloads() {
    app.httpClient().hold([](const net::ServerRequest& r) {
      return (r.path == HomeRecords::kPath && r.field("userID") == "1") ||
             (r.field("action") == "get_profile" && r.field("UserIDZuvo") == "1");
    });
  }

  void logOut() {
    settings = std::make_shared<SettingsViewController>();
    auto nav = ui::NavigationController::make(settings);
    app.app()->sideMenuViewController->presentViewController(nav, false);
    env.runUntilIdle();
    ASSERT_TRUE(app.driver().tap(text::localized("set_exit")));
    env.runUntilIdle();
    ASSERT_TRUE(settings->dialog);
    settings->customViewDidDismiss(*settings->dialog, 1);
    env.runUntilIdle();
  }

  // The app started and a measurement taken whose upload the server holds.
  void launchWithAnUploadHeld() {
    app.launch();
    env.advance(1);
    app.httpClient().hold([](const net::ServerRequest& r) { return r.path == "bleOffData.do"; });
    auto m = std::make_shared<EachModel>();
    m->measuretype = EachModel::kHeartRate;
    m->measureData = "72";
    m->measuredate = "2026-12-17 08:00:00";
    QDBaseView::shareInstance()->uploadDataInFileAndSverice(m, "5", 0, {}, {}, false);
    env.runUntilIdle();
  }

  void registerSecondUser() {
    AppHarness::registerUser("2", "2");
    base::NotificationCenter::defaultCenter().post("loginHomePage");
    env.advance(1);
  }

  std::shared_ptr<SettingsViewController> settings;

  static base::Value file(const std::string& name) {
    auto text = store::readFile(store::Sandbox::documents() / name);
    return text ? base::Value::parse(*text, nullptr, false) : base::Value();
  }
};

TEST_F(LogOutInFlight, RepliesForTheFirstUserNeverReachTheSecond) {
  holdUserDownloads();
  app.launch();
  env.advance(1);
  ASSERT_EQ(app.httpClient().heldCount(), 2u);
  sys::Outbox::shared().deliver({"sms", "+39333", "", "SOS from Anna at 39.9,116.4", ""});

  logOut();
  EXPECT_TRUE(sys::Outbox::shared().messages().empty());
  registerSecondUser();
  // User 1's two replies come after user 2's own.
  app.httpClient().release();
  env.advance(2);

  auto& defaults = store::UserDefaults::standard();
  EXPECT_EQ(defaults.objectForKey(SettingsKey::PersonInfomation).value("name", ""), "Bob");
  // User 2's own empty reply leaves no home list (none, or an empty one), and no steps or
  // sleep file either: an empty reply writes none of the three.
  EXPECT_TRUE(file("2-HomeFile").empty());
  EXPECT_TRUE(file("2-HomeStepsData").is_null());
  EXPECT_TRUE(file("2-HomeDetailFile").is_null());
  EXPECT_TRUE(NetworkService::shareServeUtil()->HomeData.empty());
  for (const auto& e : fs::directory_iterator(store::Sandbox::documents()))
    EXPECT_EQ(e.path().filename().string().rfind("2-", 0), 0u) << e.path();
  EXPECT_TRUE(env.logContains("request(s) in flight cancelled"));
  // Only user 2's own download was answered.
  auto homes = app.server().requestsTo(HomeRecords::kPath);
  ASSERT_EQ(homes.size(), 1u);
  EXPECT_EQ(homes[0].field("userID"), "2");
}

TEST_F(LogOutInFlight, AReplyForAUserWhoIsNoLongerStoredIsDropped) {
  // Even a reply that nothing cancelled is dropped once its user is gone.
  app.launch();
  env.advance(1);
  holdUserDownloads();
  bool called = false;
  NetworkService::requestWithUrl(
      std::string(AppHarness::kAppBase) + HomeRecords::kPath, "POST", {{"userID", "1"}},
      std::nullopt, [&](const base::Value&) { called = true; },
      [&](const net::NetError&) { called = true; });
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "2");
  app.httpClient().release();
  env.advance(1);
  EXPECT_FALSE(called);
  EXPECT_TRUE(env.logContains(
      "request find3DayData.do: the reply is for a user who is no longer logged in; dropped"));
}

TEST_F(LogOutInFlight, AnUploadInFlightIsWaitedForAndCountedAndNeverSentAsTheNextUsers) {
  launchWithAnUploadHeld();
  ASSERT_EQ(app.httpClient().heldCount(), 1u);

  logOut();
  // Log-out waits for the post; it ends without an answer (its time-out), so the question
  // counts the measurement that would be lost.
  EXPECT_FALSE(
      std::dynamic_pointer_cast<RegisterController>(app.app()->window->rootViewController()));
  env.advance(31);
  ASSERT_TRUE(settings->dialog);
  EXPECT_EQ(settings->dialog->tag(), SettingsViewController::kUnsentTag);
  EXPECT_NE(settings->dialog->msgLabel->text().find('1'), std::string::npos);
  settings->customViewDidDismiss(*settings->dialog, 1);
  env.runUntilIdle();
  registerSecondUser();
  app.httpClient().release();
  env.advance(2);
  NetworkService::shareServeUtil()->updateNetType(1);
  env.advance(2);

  EXPECT_TRUE(MeasurementUploads::records(app.server()).empty());
  EXPECT_FALSE(fs::exists(store::Sandbox::documents() / "-offLineDataArray"));
  EXPECT_FALSE(fs::exists(store::Sandbox::documents() / "2-offLineDataArray"));
}

TEST_F(LogOutInFlight, AFollowRequestDuringTheWaitLeavesWithTheAccount) {
  launchWithAnUploadHeld();

  logOut();  // waits for the held upload
  auto window = app.app()->window;
  auto popups = [&] {
    size_t n = 0;
    for (const auto& v : window->subviews())
      n += std::dynamic_pointer_cast<WCCustomView>(v) != nullptr;
    return n;
  };
  int64_t relation = sim::FriendsManage::request(app.server(), 7, 1);
  sys::PushClient::shared().deliverCustomMessage(
      sim::FriendsManage::requestPush(app.server(), relation));
  env.runUntilIdle();
  ASSERT_EQ(popups(), 1u);
  ASSERT_EQ(NetworkService::shareServeUtil()->wecareAddFriendArray.size(), 1u);

  env.advance(31);
  ASSERT_TRUE(settings->dialog);
  settings->customViewDidDismiss(*settings->dialog, 1);
  env.runUntilIdle();
  ASSERT_TRUE(std::dynamic_pointer_cast<RegisterController>(window->rootViewController()));
  EXPECT_EQ(popups(), 0u) << app.screen();
  auto dim = NetworkService::shareServeUtil()->We_CareBackView;
  EXPECT_FALSE(dim && dim->superview());
  EXPECT_TRUE(NetworkService::shareServeUtil()->wecareAddFriendArray.empty());

  // The old user's messages are no longer addressed to this phone, and one that still comes
  // before the next log-in is nobody's here.
  EXPECT_EQ(sys::PushClient::shared().alias(), "");
  sys::PushClient::shared().deliverCustomMessage(sim::FriendsManage::requestPush(
      app.server(), sim::FriendsManage::request(app.server(), 8, 1)));
  env.runUntilIdle();
  EXPECT_EQ(popups(), 0u) << app.screen();
  EXPECT_TRUE(NetworkService::shareServeUtil()->wecareAddFriendArray.empty());
}

}  // namespace

namespace {

// A night of sleep under way while user 1 logs out, and user 2 registering on the same phone
// at once: the wristband is still bound to the phone and delivers the rest of user 1's night.
class NightAtLogOut : public ::testing::Test {
 protected:
  // A zone whose clock differs from UTC: the wearable counts in local time.
  testing_support::TestEnv env{"Europe/Rome"};
  AppHarness app{env};
  std::shared_ptr<SettingsViewController> settings;

  void SetUp() override {
    app.launch();
    ASSERT_TRUE(app.bindWearable());
  }
  void askToLogOut() {
    settings = std::make_shared<SettingsViewController>();
    app.app()->sideMenuViewController->presentViewController(
        ui::NavigationController::make(settings), false);
    env.runUntilIdle();
    ASSERT_TRUE(app.driver().tap(text::localized("set_exit")));
    env.runUntilIdle();
    ASSERT_TRUE(settings->dialog);
  }
  void confirm() {
    ASSERT_TRUE(app.driver().tap(settings->dialog->confirmBtn));
    env.runUntilIdle();
  }
  // User 2 registers on the registration screen log-out left: an address the maker knows.
  std::string registerSecondUser() {
    const std::string mail = "bob@zuvo.example";
    sim::AccountRegistration::addAccount(app.accountServer(), FakeAccountServer::kProductionPage,
                                         mail, true);
    auto reg =
        std::dynamic_pointer_cast<RegisterController>(app.app()->window->rootViewController());
    EXPECT_TRUE(reg);
    if (!reg) return "";
    app.driver().tap(text::localized("reg_email"));
    app.driver().typeInto(reg->emailTF, mail);
    app.driver().typeInto(reg->repeatEmailTF, mail);
    app.driver().tap(reg->registerButton);
    env.advance(1);
    EXPECT_EQ(app.app()->window->rootViewController(), app.app()->sideMenuViewController);
    return store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  }
};

TEST_F(NightAtLogOut, TheRestOfTheNightNeverReachesTheNextUser) {
  app.wearable().sendSleepNight();  // 6 records now, the other 4 in 30 s
  env.advance(2);
  askToLogOut();
  confirm();
  std::string second = registerSecondUser();
  ASSERT_FALSE(second.empty());
  ASSERT_NE(second, "1");
  env.advance(10);  // the home screen finds the wearable again
  ASSERT_TRUE(app.tool()->isBind);
  // User 2's own measurement is theirs.
  app.wearable().sendTimed(sim::SimulatedWearable::kTimedHeartRate, 66);
  env.advance(40);  // the rest of user 1's night comes

  // Whose the dropped records were is said.
  EXPECT_TRUE(env.logContains(
      "measured while user 1 was logged in on this phone is theirs, not this user's; dropped"));
  // The part of the night that came before log-out was sent as user 1's; user 2 sent only
  // their own heart rate.
  std::map<std::string, std::vector<std::string>> sent;
  for (const auto& r : MeasurementUploads::records(app.server()))
    sent[r.value("userID", "")].push_back(r.value("cmd", ""));
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent["1"], (std::vector<std::string>{"SLEEP LIGHT", "SLEEP DEEP", "TURN OVER",
                                                 "SLEEP LIGHT", "SLEEP DEEP", "TURN OVER"}));
  EXPECT_EQ(sent[second], std::vector<std::string>{EachModel::kHeartRate});
  for (const auto& e : fs::directory_iterator(store::Sandbox::documents())) {
    std::string text = store::readFile(e.path()).value_or("");
    EXPECT_EQ(text.find("SLEEP"), std::string::npos) << e.path();
    EXPECT_EQ(text.find("Sleep"), std::string::npos) << e.path();
  }
  auto home = NetworkService::shareServeUtil()->HomeData;
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home[0]->measuretype, EachModel::kHeartRate);
}

// The sleep records the server got for a user, by type.
std::vector<std::string> sentFor(const AppHarness& app, const std::string& user) {
  std::vector<std::string> out;
  for (const auto& r : MeasurementUploads::records(const_cast<AppHarness&>(app).server()))
    if (r.value("userID", "") == user) out.push_back(r.value("cmd", ""));
  return out;
}

const std::vector<std::string> kWholeNight = {
    "SLEEP LIGHT", "SLEEP DEEP",  "TURN OVER",  "SLEEP LIGHT", "SLEEP DEEP",
    "TURN OVER",   "SLEEP LIGHT", "SLEEP DEEP", "TURN OVER",   "SLEEP LIGHT"};

// A night measured before the log-in while no other account was logged in on this phone (the
// wristband worn before registering) is the user's.
TEST_F(NightAtLogOut, ANightWornBeforeTheFirstLogInIsKept) {
  store::UserDefaults::standard().setInteger(
      SettingsKey::LoginTime, static_cast<int64_t>(base::toSeconds(env.clock().now())));
  app.wearable().sendSleepNight();  // the 7 hours before the log-in
  env.advance(60);
  EXPECT_EQ(sentFor(app, "1"), kWholeNight);
  EXPECT_FALSE(env.logContains("dropped"));
}

// The same account logging out and in again keeps the night it was measuring.
TEST_F(NightAtLogOut, TheSameAccountLoggingInAgainKeepsItsNight) {
  auto& defaults = store::UserDefaults::standard();
  const auto now = static_cast<int64_t>(base::toSeconds(env.clock().now()));
  defaults.setInteger(SettingsKey::LoginTime, now - 9 * 3600);
  askToLogOut();
  confirm();
  env.advance(60);
  AppHarness::registerUser("1");
  defaults.setInteger(SettingsKey::LoginTime, now + 60);
  app.restart();
  env.advance(10);  // the home screen finds the wearable again
  ASSERT_TRUE(app.tool()->isBind);
  app.wearable().sendSleepNight();  // measured while user 1 was logged in before
  env.advance(60);
  EXPECT_EQ(sentFor(app, "1"), kWholeNight);
  EXPECT_FALSE(env.logContains("dropped"));
}

TEST_F(NightAtLogOut, RecordsWaitingForTheirBatchAreCountedInTheQuestion) {
  // No network by the time the person logs out: the upload cannot go.
  app.httpClient().hold([](const net::ServerRequest& r) { return r.path == "bleOffData.do"; });
  int64_t now = *app.wearable().clockNow();
  for (int i = 0; i < 3; ++i) app.wearable().sendSleep(1, now - 3600 + i * 600, 10);
  env.advance(1);
  NetworkService::shareServeUtil()->netType = 0;
  askToLogOut();
  std::string counted = text::localized("set_unsent_measurements");
  counted.replace(counted.find("%d"), 2, "3");
  EXPECT_NE(settings->dialog->msgLabel->text().find(counted), std::string::npos)
      << settings->dialog->msgLabel->text();
  confirm();
  EXPECT_TRUE(
      std::dynamic_pointer_cast<RegisterController>(app.app()->window->rootViewController()));
}

}  // namespace
