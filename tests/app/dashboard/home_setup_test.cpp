// The home screen's set-up: the waiting dialog, the profile download and the calibration that
// waits for it, the measurement shortcuts, the location row and the reconnection flag.
#include <gtest/gtest.h>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Location.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;
namespace N = DeviceNotificationName;

// Expected texts are looked up by key with the same call the app's texts come from, so a change of
// wording does not break the tests.
std::string L(const char* key) {
  return text::localized(key);
}

constexpr const char* kAccountBase = "https://account.zuvo-maker.example/";

// Each test sets its profile reply and the wearable's range before it launches the app, because
// start-up already requests the profile and looks for a wearable. SetUp runs after both members
// are constructed, so the account server exists when it is mounted.
class HomeSetUpTest : public testing_support::EnvTest {
 protected:
  void SetUp() override { app.httpClient().mount(kAccountBase, account); }
  // The maker's account page answers the profile request with this reply.
  void profileReply(base::Value reply) {
    // The handler runs later, when the request arrives, so it captures the reply by value; a
    // reference would point at a parameter that is gone by then.
    account->route("registrationzuvo.php", [reply](const net::ServerRequest&, sim::FakeAppServer&) {
      return sim::FakeAppServer::json(reply);
    });
  }
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }

  AppHarness app{env};
  std::shared_ptr<sim::FakeAppServer> account = std::make_shared<sim::FakeAppServer>();
};

TEST_F(HomeSetUpTest, WaitingDialogAtStartWhileNoWearableIsBound) {
  // This has to come before the launch: with no wearable to find, the waiting dialog stays up.
  app.wearable().setInRange(false);
  app.launch();
  auto dd = app.home()->dd;
  ASSERT_TRUE(dd->isShown());
  EXPECT_EQ(dd->titleLabel->text(), L("home_zuvo"));
  EXPECT_EQ(dd->changeLabel->text(), L("home_new_wristband"));
  EXPECT_EQ(app.home()->topViewLbl->text(), L("ble_search_zuvo"));
}

TEST_F(HomeSetUpTest, StartUpAsksForTheAppVersionThenTheGuardiansThenTheUrgentContacts) {
  app.launch();
  std::vector<std::string> order;
  // Other requests may lie between these three without harm, since only their relative order is
  // compared. A repeated one would lengthen the list and fail the test.
  for (const auto& r : app.server().requestLog())
    if (r.path == "versionUpdateIOS.do" || r.path == "findGuardian.do" ||
        r.path == "getSosContact.do")
      order.push_back(r.path);
  EXPECT_EQ(order, (std::vector<std::string>{"versionUpdateIOS.do", "findGuardian.do",
                                             "getSosContact.do"}));
}

TEST_F(HomeSetUpTest, ProfileIsStoredWithEmptyTextsForNulls) {
  // A null, a text and a number in one reply show that only the null is replaced, by an empty
  // text; the number 1 is stored unchanged.
  profileReply({{"success", 1}, {"name", "Ada"}, {"bloodPressureMax", nullptr}});
  app.launch();
  auto requests = account->requestsTo("registrationzuvo.php");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].field("action"), "get_profile");
  EXPECT_EQ(requests[0].field("UserIDZuvo"), AppHarness::kMakerId);
  // The key and device id are compared with what the store holds after the launch, as the app
  // creates them itself.
  EXPECT_EQ(requests[0].field("key_check"), defaults().stringForKey(SettingsKey::orig_token));
  EXPECT_EQ(requests[0].field("deviceid"), defaults().stringForKey(SettingsKey::uuid));
  auto profile = defaults().objectForKey(SettingsKey::PersonInfomation);
  EXPECT_EQ(profile["name"], "Ada");
  EXPECT_EQ(profile["bloodPressureMax"], "");
  EXPECT_EQ(profile["success"], 1);
}

TEST_F(HomeSetUpTest, ProfileReplyWithoutSuccessStoresNothing) {
  // The name is valid, so nothing but the success value of 0 can keep the profile from being
  // stored.
  profileReply({{"success", 0}, {"name", "Ada"}});
  app.launch();
  EXPECT_FALSE(defaults().has(SettingsKey::PersonInfomation));
}

TEST_F(HomeSetUpTest, CalibrationWaitingForTheProfileIsSentWhenItArrives) {
  // Success is a text here and a number in the test above; both forms must count as success.
  profileReply({{"success", "1"}, {"bloodPressureMax", "118"}, {"bloodPressureMin", "76"}});
  // With this delay the profile request made at launch is still open when the wearable is bound,
  // so the calibration has no values yet and isSendCalibration stays set.
  app.httpClient().setLatency(base::seconds(10));  // the profile comes after the binding
  app.launch();
  ASSERT_TRUE(app.bindWearable());
  EXPECT_TRUE(app.home()->isSendCalibration);
  // Binding sends frames of its own. Remembering the count here leaves them out and keeps only
  // those sent after the profile arrives.
  size_t before = app.wearable().received().size();
  env.advance(10);
  std::vector<sim::WearableFrame> frames;
  for (size_t i = before; i < app.wearable().received().size(); ++i)
    if (auto f = sim::parseWearableFrame(app.wearable().received()[i].bytes)) frames.push_back(*f);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 0x19);
  // Each pressure takes four bytes, lowest byte first, systolic before diastolic: 118 becomes 118,
  // 0, 0, 0 and 76 becomes 76, 0, 0, 0.
  EXPECT_EQ(frames[0].payload, (std::vector<uint8_t>{118, 0, 0, 0, 76, 0, 0, 0}));
  EXPECT_FALSE(app.home()->isSendCalibration);
}

TEST_F(HomeSetUpTest, ShortcutsNeedABoundWearable) {
  app.wearable().setInRange(false);
  app.launch();
  // Closes the waiting dialog that start-up shows while no wearable is bound.
  ASSERT_TRUE(app.driver().tap(L("btn_close")));
  auto home = app.home();
  // The same control is tapped twice, before and after the binding, so the different outcome comes
  // from the binding alone.
  auto shortcut = std::dynamic_pointer_cast<ui::Control>(home->tabBarView->viewWithTag(102));
  ASSERT_TRUE(shortcut);
  ASSERT_TRUE(app.driver().tap(shortcut));
  EXPECT_EQ(ui::ProgressHUD::status(), L("home_tab_event"));
  EXPECT_FALSE(home->presentedViewController());

  app.wearable().setInRange(true);
  env.advance(5);
  ASSERT_TRUE(app.bindWearable());
  ASSERT_TRUE(app.driver().tap(shortcut));
  env.advance(1);
  // The measurement screen is presented inside a navigation controller, so its title is read from
  // the top screen of that controller.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController());
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->topViewController()->title(), L("Measurement_HC"));
}

TEST_F(HomeSetUpTest, LocationRowFollowsTheAuthorisationNotice) {
  app.launch();
  base::NotificationCenter::defaultCenter().post(N::MyTimelineLocalization, "1");
  // The label is read only after the queued work has run, as the notice need not be handled inside
  // the post call.
  env.runUntilIdle();
  EXPECT_EQ(app.home()->localizationLabel->text(), L("localization_activated"));
  base::NotificationCenter::defaultCenter().post(N::MyTimelineLocalization, "0");
  env.runUntilIdle();
  EXPECT_EQ(app.home()->localizationLabel->text(), L("localization_not_activated"));
}

// A home screen built after the permission notice went (the home rebuilt after an SOS or a
// log-in) shows the permission as it stands.
TEST_F(HomeSetUpTest, ARebuiltHomeShowsTheLocationPermissionAsItStands) {
  app.launch();
  struct Case {
    int permission;
    const char* text;
    const char* image;
  };
  for (const Case& c :
       {Case{sys::kAuthorizationWhenInUse, "localization_activated", "myTimelineLocalizationYes"},
        Case{sys::kAuthorizationAlways, "localization_activated", "myTimelineLocalizationYes"},
        Case{sys::kAuthorizationDenied, "localization_not_activated", "myTimelineLocalization"}}) {
    SCOPED_TRACE(c.text);
    sys::LocationSource::shared().setAuthorizationStatus(c.permission);
    // Lets the notice of this change go out before the new home screen is built. The label and
    // image can then come only from the permission read while its view is set up.
    env.runUntilIdle();
    auto rebuilt = std::make_shared<HomeViewController>();
    rebuilt->view();
    EXPECT_EQ(rebuilt->localizationLabel->text(), L(c.text));
    EXPECT_EQ(rebuilt->localizationImageView->image().name(), c.image);
  }
}

TEST_F(HomeSetUpTest, ComingBackToTheHomeScreenAllowsReconnectionAgain) {
  app.wearable().setInRange(false);
  app.launch();
  ASSERT_TRUE(app.driver().tap(L("btn_close")));
  // Both steps are needed: the flag keeps the app from reconnecting, and stopScan ends a search
  // that is already running.
  app.tool()->exit = true;  // a log-out stopped reconnection
  app.tool()->m_manger->stopScan();
  app.wearable().setInRange(true);
  env.advance(11);
  // Eleven seconds in range without a connection prove that the flag holds. Without this check the
  // connection at the end would show nothing.
  EXPECT_FALSE(app.wearable().isConnected());
  // A screen over the home screen, then back.
  app.home()->presentViewController(std::make_shared<ui::ViewController>(), false);
  env.advance(1);
  // IsSelfController is empty while another screen covers the home screen and becomes "2" on the
  // return, which also clears the exit flag.
  EXPECT_TRUE(app.home()->IsSelfController.empty());
  app.home()->dismissViewController(false);
  env.advance(1);
  EXPECT_EQ(app.home()->IsSelfController, "2");
  EXPECT_FALSE(app.tool()->exit);
  env.advance(5);
  EXPECT_TRUE(app.wearable().isConnected());
}

}  // namespace
