// Launch, the root rule, the rebuild on "loginHomePage", the network type with the offline
// flush, the life cycle and the status-bar layout.
#include <gtest/gtest.h>

#include "app/account/RegisterController.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/shell/AppDelegate.h"
#include "platform/net/Reachability.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/AudioSession.h"
#include "platform/system/BackgroundExecution.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;
namespace N = DeviceNotificationName;

std::string L(const char* key) {
  return text::localized(key);
}

// Each test makes its own AppHarness, because the options differ and some tests write settings
// between construction and launch(). defaults() fetches the shared store at each call instead of
// holding a reference across restart().
class LaunchTest : public testing_support::EnvTest {
 protected:
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
};

TEST_F(LaunchTest, FirstLaunchShowsTheRegistrationScreenThenLoginHomePageTheContainer) {
  AppHarness app(env, {.registered = false});
  app.launch();
  auto delegate = app.app();
  EXPECT_TRUE(
      std::dynamic_pointer_cast<RegisterController>(delegate->window->rootViewController()));
  EXPECT_TRUE(app.driver().screenContains(L("reg_registeration")));
  EXPECT_TRUE(delegate->registerController->homeBlock);
  // The container is built but its home screen does not run until it is shown.
  EXPECT_FALSE(delegate->home->isViewLoaded());
  EXPECT_TRUE(sys::AudioSession::shared().isActive());
  EXPECT_EQ(sys::AudioSession::shared().category(), sys::AudioSession::kCategoryPlayback);
  EXPECT_EQ(ui::Application::shared()->userNotificationTypes(), 7);

  AppHarness::registerUser();
  base::NotificationCenter::defaultCenter().post(AppDelegate::kLoginHomePage);
  env.runUntilIdle();
  EXPECT_EQ(delegate->window->rootViewController(), delegate->sideMenuViewController);
  EXPECT_TRUE(delegate->home->isLive());
}

TEST_F(LaunchTest, ASettingsFileWithOneBadByteKeepsTheUserLoggedIn) {
  AppHarness app(env);
  app.launch();
  env.advance(1);
  defaults().setObject(SettingsKey::PersonInfomation, {{"name", "Ada"}});
  // One byte of the stored name is damaged on disk.
  const auto path = store::UserDefaults::filePath();
  // A missing file becomes an empty text; the search then finds nothing and the ASSERT ends the
  // test before anything is written over the settings.
  std::string text = store::readFile(path).value_or("");
  const auto at = text.find("\"Ada\"");
  ASSERT_NE(at, std::string::npos);
  // at is the place of the opening quote, so at + 1 is 'A' and at + 2 is 'd'. The byte 0xff never
  // occurs in valid UTF-8, so the name is damaged while the quotes around it stay intact.
  text[at + 2] = '\xff';
  store::writeFileAtomically(path, text);
  app.restart();
  env.advance(1);
  auto delegate = app.app();
  // The damage must not spread past the value it hit: the settings of the root rule are in the
  // same store, and losing one of them would bring back the registration screen.
  EXPECT_EQ(delegate->window->rootViewController(), delegate->sideMenuViewController);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::UserIDZuvo), AppHarness::kUserId);
  EXPECT_EQ(store::readFile(store::UserDefaults::newestDamagedCopy()), text);
}

// A plain TEST, because every version needs a fresh environment: env and app are made inside the
// loop, and app, declared last, is destroyed before the env it was built from.
TEST(LaunchSystemVersion, BelowEightThePushRegistrationsAreSkippedAndThePushClientStillStarts) {
  for (const char* version : {"7.1", "8.0", "10.3"}) {
    SCOPED_TRACE(version);
    testing_support::TestEnv env;
    AppHarness app(env, {.wearable = false});
    auto application = ui::Application::shared();
    application->setSystemVersion(version);
    app.launch();
    env.advance(1);
    // Of the three listed versions only 7.1 is below 8. Comparing with that one text avoids
    // ordering versions as strings, where "10.3" would come before "8.0"; another version below 8
    // in the list would need this line changed too.
    bool eight = std::string(version) != "7.1";
    EXPECT_EQ(application->isRegisteredForRemoteNotifications(), eight);
    EXPECT_EQ(application->userNotificationTypes(), 7);  // the launch's last registration
    auto& push = sys::PushClient::shared();
    EXPECT_TRUE(push.isSetUp());
    EXPECT_EQ(push.alias(), AppHarness::kUserId);
    // The home screen's push start registers the types only from 8.0 on.
    application->registerUserNotificationSettings(0);
    // The types were just set to 0, so a 7 afterwards can only come from this call. On 7.1 the
    // call must leave the 0 alone.
    app.home()->RegisterPushClient();
    EXPECT_EQ(application->userNotificationTypes(), eight ? 7 : 0);
  }
}

struct RootCase {
  const char* name;
  bool user, maker, url;
  bool container;
};
// GoogleTest finds this by argument lookup and uses it in failure messages; without it a struct
// with no stream operator is printed as raw bytes.
void PrintTo(const RootCase& c, std::ostream* os) {
  *os << c.name;
}

class RootRuleTest : public LaunchTest, public testing::WithParamInterface<RootCase> {};

TEST_P(RootRuleTest, ContainerOnlyWithAllThreeSettingsEvenEmpty) {
  const auto& c = GetParam();
  AppHarness app(env, {.registered = false});
  // Empty texts count as present.
  if (c.user) defaults().setString(SettingsKey::UserIDZuvo, "");
  if (c.maker) defaults().setString(SettingsKey::PlenzUserID, "");
  if (c.url) defaults().setString(SettingsKey::URL, "");
  app.launch();
  auto delegate = app.app();
  EXPECT_EQ(delegate->window->rootViewController() == delegate->sideMenuViewController,
            c.container);
}

// The cases cover all three settings present, each one missing alone, and a single one present.
// The last argument builds the test name from name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, RootRuleTest,
                         testing::Values(RootCase{"all", true, true, true, true},
                                         RootCase{"noUser", false, true, true, false},
                                         RootCase{"noMaker", true, false, true, false},
                                         RootCase{"noUrl", true, true, false, false},
                                         RootCase{"makerOnly", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, LoginHomePageLeavesExactlyOneLiveHomeScreen) {
  AppHarness app(env);
  app.launch();
  env.advance(1);
  // Weak pointers watch the first home screen and container without keeping them alive; shared
  // ones would make the expired() checks below fail.
  std::weak_ptr<HomeViewController> first = app.home();
  std::weak_ptr<ui::SideMenuContainer> firstContainer = app.app()->sideMenuViewController;
  ASSERT_TRUE(first.lock()->isLive());

  for (int i = 0; i < 2; ++i) {
    base::NotificationCenter::defaultCenter().post(AppDelegate::kLoginHomePage);
    env.runUntilIdle();
  }
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(firstContainer.expired());
  auto home = app.home();
  EXPECT_TRUE(home->isLive());
  EXPECT_EQ(app.app()->window->rootViewController(), app.app()->sideMenuViewController);
  // A home screen left registered would show up here: with both earlier ones still observing, each
  // count would be 3 instead of 1.
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name :
       {N::bind_request, N::match_result, N::isBind, N::BLEisConnect, N::battery_state_result})
    EXPECT_EQ(center.observerCount(name), 1u) << name;
  // One question, from the one home screen.
  env.advance(5);
  size_t questions = 0;
  for (auto& d : app.driver().findAll<CustomAlertView>())
    if (d->tag() == HomeViewController::kBindDialogTag) ++questions;
  EXPECT_EQ(questions, 1u);
  // The question asked before the rebuilds is answered by the live home screen.
  ASSERT_TRUE(app.driver().tap(text::localized("Measurement_buttonYES")));
  env.advance(2);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_EQ(store::UserDefaults::standard().stringForKey(SettingsKey::IDENTIFIER),
            app.wearable().identityText());
}

TEST_F(LaunchTest, NetworkTypeFollowsTheInternetMonitorAndReachabilityFlushesTheQueue) {
  AppHarness app(env);
  auto reach = net::Reachability::shared();
  // Offline has to be set before the launch; otherwise the connection could already count as
  // online before the records are queued, and netType would not start at 0.
  reach->setStatus(net::Reachability::NotReachable);
  app.launch();
  auto service = NetworkService::shareServeUtil();
  EXPECT_EQ(service->netType, 0);

  base::Value record = {{"cmd", "Heart Rate"}, {"time", "1797498000000"}, {"value", "70"},
                        {"rating", "4"},       {"latitude", "1000"},      {"longitude", "1000"}};
  base::Value earlier = record;
  earlier["time"] = "1797497000000";
  // The later record stands first in the file, so the ascending times checked below can only come
  // from sorting, not from the order of writing.
  service->writeLocalfileArray(base::Value::array({record, earlier}), UserFile::offLineDataArray);

  reach->setStatus(net::Reachability::ReachableViaWWAN);  // cellular counts as online
  env.runUntilIdle();
  // netType is not a ranking: 0 means no connection, 1 Wi-Fi and 2 cellular, as the three status
  // changes in this test show.
  EXPECT_EQ(service->netType, 2);
  auto sent = app.server().requestsTo("bleOffData.do");
  ASSERT_EQ(sent.size(), 1u);
  auto data = base::Value::parse(sent[0].field("data"));
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0]["time"], "1797497000000");  // oldest first
  EXPECT_EQ(data[1]["time"], "1797498000000");

  reach->setStatus(net::Reachability::ReachableViaWiFi);
  env.runUntilIdle();
  EXPECT_EQ(service->netType, 1);
  reach->setStatus(net::Reachability::NotReachable);
  env.runUntilIdle();
  EXPECT_EQ(service->netType, 0);
}

TEST_F(LaunchTest, BackgroundScansEveryFiveSecondsUntilForeground) {
  // Registration root: the home screen does not scan, so every scan is the keep-alive's.
  AppHarness app(env, {.registered = false});
  app.launch();
  env.advance(10);
  EXPECT_FALSE(app.wearable().isConnected());

  app.enterBackground();
  EXPECT_EQ(ui::Application::shared()->applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(app.app()->bgTask->running());
  env.advance(5.1);
  EXPECT_TRUE(app.wearable().isConnected());  // the scan found it and connected

  defaults().setString(SettingsKey::localmeasure, "1");
  defaults().setString(SettingsKey::localSleep, "1");
  defaults().setString(SettingsKey::localStep, "5000");
  sys::LocalNotifications::shared().schedule({"hello", nullptr, "default", env.loop().now()});
  app.enterForeground();
  EXPECT_FALSE(app.app()->bgTask->running());
  EXPECT_FALSE(defaults().has(SettingsKey::localmeasure));
  EXPECT_FALSE(defaults().has(SettingsKey::localSleep));
  EXPECT_FALSE(defaults().has(SettingsKey::localStep));
  EXPECT_TRUE(sys::LocalNotifications::shared().scheduled().empty());
}

TEST_F(LaunchTest, BackgroundCallbackDoesNothingAfterLogOut) {
  AppHarness app(env, {.registered = false});
  app.launch();
  auto tool = app.tool();
  tool->exit = true;  // a log-out stopped reconnection
  app.enterBackground();
  // Twelve seconds span two scan periods, at 5 and 10 seconds. The test above connects within 5.1
  // seconds from the same start, so here it is the exit flag that prevents the connection.
  env.advance(12);
  EXPECT_FALSE(app.wearable().isConnected());
}

TEST_F(LaunchTest, TallStatusBarMovesTheTabBarUpAndShortensTheTimeline) {
  AppHarness app(env);
  app.launch();
  auto home = app.home();
  double h = ui::Screen::height();
  EXPECT_EQ(home->tabBarView->frame().y, h - 90);
  ui::Application::shared()->setStatusBarHeight(40);
  env.runUntilIdle();
  // The bar grows from 20 to 40, and the extra 20 comes off both values: h - 90 becomes h - 110
  // and h - 154 becomes h - 174. On a screen 667 high the tab bar moves from 577 to 557.
  EXPECT_EQ(home->tabBarView->frame().y, h - 110);
  EXPECT_EQ(home->TimelineScrollView->frame().height, h - 174);
  ui::Application::shared()->setStatusBarHeight(20);
  env.runUntilIdle();
  EXPECT_EQ(home->tabBarView->frame().y, h - 90);
  EXPECT_EQ(home->TimelineScrollView->frame().height, h - 154);
}

TEST_F(LaunchTest, HomeSetUpGivesEachAccountItsOwnTextCountersStartedAgainOnceTheirDayIsOver) {
  AppHarness app(env);
  const int64_t now = base::VirtualClock::kDefaultStart;
  const std::string user = AppHarness::kUserId;
  // The counts another account left (log-out keeps them), and user 1's own: its SOS texts'
  // window is over, its guardian texts' window still running.
  defaults().setString(SettingsKey::SosSendMessageCount, "3");
  defaults().setString(SettingsKey::GuardianSendMessageCount, "3");
  // The age of each window decides: the SOS one started 86400 seconds ago, exactly a day, and
  // counts as over; the guardian one started 3600 seconds ago and still runs. So the "2" must
  // become "0" and the guardian "3" must stay.
  defaults().setObject(SettingsKey::SmsCountsByUser,
                       {{user,
                         {{SettingsKey::SosSendMessageCount, "2"},
                          {SettingsKey::SendSosTime, std::to_string(now - 86400)},
                          {SettingsKey::GuardianSendMessageCount, "3"},
                          {SettingsKey::SendGuardianTime, std::to_string(now - 3600)}}}});
  app.launch();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SaveUserName), AppHarness::kRegisteredWith);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "0");
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "3");
  // Both accounts have a guardian count of "3", so the start time is what shows that user 1's own
  // entry was taken.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SendGuardianTime), std::to_string(now - 3600));

  // An account that sent nothing here starts from "0", with no window.
  defaults().setString(SettingsKey::UserIDZuvo, "77");
  // A stored name that differs from the account's makes the set-up treat the launch as a change of
  // account and load the counters of the current user id.
  defaults().setString(SettingsKey::SaveUserName, "someone else");
  app.restart();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::SosSendMessageCount), "0");
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "0");
  EXPECT_FALSE(defaults().has(SettingsKey::SendGuardianTime));

  // User 1 again: its counts come back; a restart of the same account leaves them.
  defaults().setString(SettingsKey::UserIDZuvo, user);
  defaults().setString(SettingsKey::SaveUserName, "someone else");
  app.restart();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "3");
  // The launch before stored the account's name again, so this one sees no change of account and
  // must leave the counts as they are.
  app.restart();
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "3");
}

}  // namespace
