// The firmware update as the user meets it on the home screen: the version report asks the
// app server, the offer is answered, the transfer and restart dialogs show the progress, and
// only a success result followed by the new version shows the completion dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/CustomAlertView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/FirmwareServer.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;
using Fault = sim::SimulatedWearable::FirmwareFault;

std::string L(const char* key) {
  return text::localized(key);
}

std::vector<uint8_t> imageOf(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + 5);
  return b;
}

class HomeFirmwareTest : public testing_support::EnvTest {
 protected:
  AppHarness app{env};
  std::vector<uint8_t> image = imageOf(2000);  // 100 slices

  void publish(const std::string& digest = "", int flag = 0) {
    sim::publishFirmware(app.server(), {"10300", image, "zuvo-fw.bin", digest, flag},
                         AppHarness::kAppBase);
    app.wearable().setNextFirmwareVersion(10300);
  }
  // Launch and bind; the battery and version reports follow the binding.
  void launchBound() {
    app.launch();
    env.advance(1);
    ASSERT_TRUE(app.bindWearable()) << app.screen();
    env.advance(2);
  }
  std::shared_ptr<ui::AlertController> frontAlert() {
    std::shared_ptr<ui::ViewController> s = app.home();
    std::shared_ptr<ui::AlertController> found;
    while (s && (s = s->presentedViewController()))
      if (auto a = std::dynamic_pointer_cast<ui::AlertController>(s)) found = a;
    return found;
  }
  bool offerShown() {
    auto a = frontAlert();
    return a && a->alertTitle() == L("alertCtrl_title");
  }
  bool successShown() {
    auto d = ZuvoBLETool::shareInstance()->FirewareUpdataSuccessAlerm;
    return d && d->isShown();
  }
  std::shared_ptr<CustomAlertView> progressDialog() {
    auto d = ZuvoBLETool::shareInstance()->FirewareProgressAlerm;
    return d && d->isShown() ? d : nullptr;
  }
};

// With no firmware published the fake server answers as a server with nothing newer does: the
// check succeeds, nothing is offered and nothing is logged as failed.
TEST_F(HomeFirmwareTest, NothingPublishedIsAnsweredAsCurrent) {
  launchBound();
  ASSERT_EQ(app.server().requestsTo("getFirmwarepath.do").size(), 1u);
  EXPECT_FALSE(offerShown()) << app.screen();
  EXPECT_TRUE(env.logContains("firmware: update check answered 200008"));
  EXPECT_FALSE(env.logContains("failed"));
}

TEST_F(HomeFirmwareTest, OfferedUpdateRunsToTheNewVersion) {
  publish();
  launchBound();
  ASSERT_TRUE(offerShown()) << app.screen();
  EXPECT_EQ(app.server().requestsTo("getFirmwarepath.do").at(0).field("versionCode"), "10203");
  EXPECT_TRUE(app.server().requestsTo("firmware/zuvo-fw.bin").empty());  // not before yes

  ASSERT_TRUE(app.driver().tap(L("confirm_title")));
  env.advance(0.5);
  // The transfer dialog: the download and the three announcements are through, the slices
  // wait for their 3 s pause.
  auto transfer = progressDialog();
  ASSERT_TRUE(transfer && transfer->progressView) << app.screen();
  EXPECT_TRUE(app.driver().screenContains(L("Friwaremessage")));
  EXPECT_NEAR(transfer->progressView->progress(), 3.0 / 104, 1e-9);
  env.advance(3.5);  // half of the slices
  EXPECT_GT(transfer->progressView->progress(), 0.3);
  EXPECT_LT(transfer->progressView->progress(), 0.9);

  env.advance(1);  // the last slices and the sum: the restart dialog replaces the transfer
  EXPECT_FALSE(transfer->isShown());
  auto restart = progressDialog();
  ASSERT_TRUE(restart && restart->progressTimeView) << app.screen();
  EXPECT_TRUE(app.driver().screenContains(L("activate_ble")));
  EXPECT_FALSE(successShown());
  double bar = restart->progressTimeView->progress();
  env.advance(1);
  EXPECT_NEAR(restart->progressTimeView->progress() - bar, 1.0 / 120, 1e-9);

  // The wearable restarts, the scan finds it again, it reports its new version.
  env.advance(10);
  EXPECT_EQ(app.wearable().firmwareVersion(), 10300u);
  EXPECT_EQ(ZuvoBLETool::shareInstance()->versionCode, "10300");
  EXPECT_EQ(store::UserDefaults::standard().stringForKey(SettingsKey::oldVersionCode), "10300");
  ASSERT_TRUE(successShown()) << app.screen();
  EXPECT_FALSE(restart->isShown());
  EXPECT_TRUE(app.driver().screenContains(L("zuvo_replace")));
  EXPECT_FALSE(FirmwareUpdate::current());
  ASSERT_TRUE(app.driver().tap(L("cou_completed")));
  EXPECT_FALSE(successShown());
  // The new version is current: the next report offers nothing.
  env.advance(130);
  EXPECT_FALSE(offerShown());
  EXPECT_EQ(app.server().requestsTo("firmware/zuvo-fw.bin").size(), 1u);
}

TEST_F(HomeFirmwareTest, DeclinedOfferSendsNothingAndTheNextReportOffersAgain) {
  publish();
  launchBound();
  ASSERT_TRUE(offerShown());
  ASSERT_TRUE(app.driver().tap(L("cancel_title")));
  env.advance(1);
  EXPECT_FALSE(ZuvoBLETool::shareInstance()->haveShowFirewareUpdateAlerm);
  EXPECT_FALSE(FirmwareUpdate::current());
  app.wearable().setInRange(false);  // the link drops; the wearable comes back and reports
  env.advance(3);
  app.wearable().setInRange(true);
  env.advance(12);
  EXPECT_TRUE(offerShown()) << app.screen();
  EXPECT_TRUE(app.server().requestsTo("firmware/zuvo-fw.bin").empty());
}

TEST_F(HomeFirmwareTest, ForcedUpdateStartsWithoutAQuestion) {
  publish("", 1);
  launchBound();
  EXPECT_FALSE(offerShown());
  EXPECT_TRUE(progressDialog()) << app.screen();
  env.advance(20);
  EXPECT_TRUE(successShown()) << app.screen();
}

struct FailureCase {
  const char* name;
  Fault fault;
  bool badDigest;
  int battery;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class HomeFirmwareFailureTest : public HomeFirmwareTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HomeFirmwareFailureTest, ShowsTheFailureAndNoSuccess) {
  const auto& c = GetParam();
  publish(c.badDigest ? std::string(32, 'a') : "");
  app.wearable().setFirmwareFault(c.fault, 20);
  app.wearable().setBattery(c.battery);
  launchBound();
  if (c.battery < FirmwareUpdate::kMinimumBattery) {
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(ui::ProgressHUD::status(), L("zuvo_battery_low"));
    EXPECT_TRUE(ZuvoBLETool::shareInstance()->haveShowFirewareUpdateAlerm);
    env.advance(4);  // the guard clears 4 s later
    EXPECT_FALSE(ZuvoBLETool::shareInstance()->haveShowFirewareUpdateAlerm);
    EXPECT_TRUE(app.server().requestsTo("firmware/zuvo-fw.bin").empty());
    return;
  }
  ASSERT_TRUE(offerShown());
  ASSERT_TRUE(app.driver().tap(L("confirm_title")));
  env.advance(60);  // past every step's time-out, the restart and the reconnection
  bool failed = false;
  for (auto s = app.home()->presentedViewController(); s; s = s->presentedViewController()) {
    auto a = std::dynamic_pointer_cast<ui::AlertController>(s);
    if (a && a->alertTitle() == L("Friwaretitle") && a->message() == L("fri_Failure"))
      failed = true;
  }
  EXPECT_TRUE(failed) << app.screen();
  EXPECT_FALSE(successShown());
  EXPECT_FALSE(progressDialog()) << app.screen();
  EXPECT_FALSE(ZuvoBLETool::shareInstance()->SendFirewareFileOver);
  if (c.badDigest) {
    EXPECT_TRUE(app.wearable().firmwareImage().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeFirmwareFailureTest,
    ::testing::Values(FailureCase{"DigestMismatch", Fault::None, true, 80},
                      FailureCase{"StartNotAcknowledged", Fault::RefuseStart, false, 80},
                      FailureCase{"ResultZero", Fault::ResultZero, false, 80},
                      FailureCase{"DisconnectWhileSending", Fault::DropMidway, false, 80},
                      FailureCase{"OldVersionAfterRestart", Fault::KeepOldVersion, false, 80},
                      FailureCase{"LowBattery", Fault::None, false, 29}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeFirmwareTest, BluetoothOffDuringTheTransferEndsItWithTheFailure) {
  publish();
  launchBound();
  ASSERT_TRUE(app.driver().tap(L("confirm_title")));
  env.advance(4);
  ASSERT_TRUE(progressDialog());
  app.radio().setPoweredOn(false);
  env.advance(1);
  EXPECT_FALSE(progressDialog());
  auto alert = frontAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("fri_Failure"));
  EXPECT_FALSE(FirmwareUpdate::current());
  EXPECT_FALSE(successShown());
}

}  // namespace
