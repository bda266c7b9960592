// The version screen's two checks, case by case: what is sent, and what the labels, the
// overlay, the install link and the firmware update do with each answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/account/CheckVersionController.h"
#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/device/FirmwareUpdate.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "tests/support/AppHarness.h"

namespace {

using testing_support::AppHarness;

std::string L(const char* key) {
  return text::localized(key);
}
// Builds a label text as the screen shows it: the localized caption, a colon with a space, then
// the version.
std::string line(const char* key, const std::string& version) {
  return L(key) + ": " + version;
}

// Shared by both tables. The app is launched anew for each case without a wearable, and the cases
// set the state of the Bluetooth tool by hand, so a bound device can be played without a
// connection.
class VersionChecksTest : public testing_support::EnvTest {
 protected:
  AppHarness app{env, {.registered = true, .wearable = false}};
  std::shared_ptr<CheckVersionController> screen;

  void SetUp() override {
    app.launch();
    env.advance(2);
    if (app.home()->dd) app.home()->dd->hide();  // no wearable: the waiting dialog is up
    // The address that the app check opens; the confirmed cases compare the opened link with this
    // exact text.
    store::UserDefaults::standard().setString(SettingsKey::APPURL, "https://install.example/app");
    screen = std::make_shared<CheckVersionController>();
    app.home()->navigationController()->pushViewController(screen, false);
    env.runUntilIdle();
    // Clears an overlay left from the launch, so that a status read later comes from the check
    // under test.
    ui::ProgressHUD::dismiss();
  }
  void TearDown() override {
    // The current update is reached through a static accessor and not through this fixture, so an
    // offer left open by one case is cancelled before the next one starts.
    if (auto run = FirmwareUpdate::current()) run->cancelOffer();
  }
  // Follows the chain of presented controllers and keeps the last alert found, which is the
  // topmost. It starts above the version screen and tries the home screen's chain only if that
  // gave nothing; the result is null when no alert is up.
  std::shared_ptr<ui::AlertController> alert() {
    std::shared_ptr<ui::AlertController> found;
    for (std::shared_ptr<ui::ViewController> s = screen; s && (s = s->presentedViewController());)
      if (auto a = std::dynamic_pointer_cast<ui::AlertController>(s)) found = a;
    if (!found)
      for (auto s = app.home()->presentedViewController(); s; s = s->presentedViewController())
        if (auto a = std::dynamic_pointer_cast<ui::AlertController>(s)) found = a;
    return found;
  }
  const std::vector<std::string>& opened() { return ui::Application::shared()->openedURLs(); }
};

// ---- the firmware check ----

struct FirmwareCase {
  const char* name;
  bool bound;
  // Percentage text as the network service holds it; empty stands for a battery level that has not
  // arrived yet.
  std::string battery;
  // A name containing VT adds a field to the request and changes the number at the end of the
  // error texts from 1 to 2.
  std::string deviceName;
  std::optional<base::Value> reply;  // nothing: the request fails
  bool otherRun;                     // an update is already running
  std::string overlay;               // key of the info message, or ""
  // False ends the case right after the request count and the empty latest-version line, so the
  // reply and the offer of such a row play no part.
  bool sent;
  std::string latest;  // the latest-version line
  bool offered;        // the update's offer is shown
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const FirmwareCase& c, std::ostream* os) {
  *os << c.name;
}

// The status is passed in as a value so that the same reply can carry it as a number or as text.
// The version offered, 10300, is above the installed 10203 that the test sets.
base::Value newer(base::Value status) {
  return {{"statusCode", std::move(status)},
          {"data",
           {{"updateFlag", 0},
            {"filepath", std::string(AppHarness::kAppBase) + "firmware/fw.bin"},
            {"description", std::string(32, 'a')},
            {"versionCode", 10300}}}};
}

class FirmwareCheckTable : public VersionChecksTest,
                           public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FirmwareCheckTable, AnswersAsTheCaseSays) {
  const auto& c = GetParam();
  auto tool = ZuvoBLETool::shareInstance();
  tool->isBind = c.bound;
  tool->versionCode = "10203";
  tool->DeviceName = c.deviceName;
  NetworkService::shareServeUtil()->Battery = c.battery;
  std::shared_ptr<FirmwareUpdate> running;
  if (c.otherRun) {
    // This run starts before the button is tapped, so the check meets an update already in
    // progress. The pointer is kept to compare identity at the end.
    running = std::make_shared<FirmwareUpdate>();
    ASSERT_TRUE(running->StartFirmwareUpdate(newer("200007")["data"], "80%"));
  }
  // Rows that expect no request still carry an empty value here, so they install a route that goes
  // unused; only a missing reply makes the request fail.
  if (c.reply) {
    app.server().route("getFirmwarepath.do",
                       [r = *c.reply](const net::ServerRequest&, sim::FakeAppServer&) {
                         return sim::FakeAppServer::json(r);
                       });
  } else {
    app.server().failPath("getFirmwarepath.do");
  }
  ASSERT_TRUE(app.driver().tap(screen->updateFirmBtn));
  env.advance(1);

  auto sent = app.server().requestsTo("getFirmwarepath.do");
  ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
  if (!c.overlay.empty()) {
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.overlay.c_str()));
  }
  // Without a request there is no first element to inspect, so these cases must return before the
  // checks below.
  if (!c.sent) {
    EXPECT_EQ(screen->lateVersionLabel->text(), "");
    return;
  }
  EXPECT_EQ(sent[0].field("versionCode"), "10203");
  bool vt = c.deviceName.find("VT") != std::string::npos;
  EXPECT_EQ(sent[0].field("appType"), vt ? "100" : "");
  // The field count tells an absent appType from an empty one, which the text comparison above
  // cannot do: two fields for a VT device, otherwise versionCode alone.
  EXPECT_EQ(sent[0].fields.size(), vt ? 2u : 1u);
  EXPECT_EQ(screen->versionLabel->text(), L("set_check_version"));
  EXPECT_EQ(screen->installVersionLabel->text(), line("check_installed", "10203"));
  EXPECT_EQ(screen->lateVersionLabel->text(), c.latest);
  auto a = alert();
  // A missing alert and an alert with another title both count as no offer.
  EXPECT_EQ(a && a->alertTitle() == L("alertCtrl_title"), c.offered);
  if (c.otherRun) {
    EXPECT_EQ(FirmwareUpdate::current(), running);  // the running update stays the only one
  } else {
    EXPECT_EQ(FirmwareUpdate::current() != nullptr, c.offered);
  }
}

// The 29% and 30% rows fix the battery limit from both sides: 29 is turned away with the
// low-battery message, 30 sends the request. The text after each name becomes part of a test name,
// so the names must be unique and made of letters and digits. As an example, NewerAsText runs with
// ZuvoVT, sends two fields with appType 100, shows 10300 as the latest version and ends with an
// offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareCheckTable,
    ::testing::Values(FirmwareCase{"NotBound", false, "80%", "ZuvoSolo", base::Value(), false,
                                   "set_svpStr", false, "", false},
                      FirmwareCase{"Battery29", true, "29%", "ZuvoSolo", base::Value(), false,
                                   "zuvo_battery_low", false, "", false},
                      FirmwareCase{"NoBatteryYet", true, "", "ZuvoSolo", base::Value(), false,
                                   "zuvo_battery_low", false, "", false},
                      FirmwareCase{"Battery30Current", true, "30%", "ZuvoSolo",
                                   base::Value{{"statusCode", "200008"}}, false, "set_check_svp",
                                   true, "Latest: 10203", false},
                      FirmwareCase{"NewerAsNumber", true, "80%", "ZuvoSolo", newer(200007), false,
                                   "", true, "Latest: 10300", true},
                      FirmwareCase{"NewerAsText", true, "80%", "ZuvoVT", newer("200007"), false, "",
                                   true, "Latest: 10300", true},
                      FirmwareCase{"NewerWhileAnUpdateRuns", true, "80%", "ZuvoSolo", newer(200007),
                                   true, "fri_running", true, "Latest: 10300", false},
                      FirmwareCase{"OtherStatusSolo", true, "80%", "ZuvoSolo",
                                   base::Value{{"statusCode", 1}}, false, "", true,
                                   "The version number is not correct 1", false},
                      FirmwareCase{"OtherStatusVT", true, "80%", "ZuvoVT",
                                   base::Value{{"statusCode", "x"}}, false, "", true,
                                   "The version number is not correct 2", false},
                      FirmwareCase{"RequestFails", true, "80%", "ZuvoVT", std::nullopt, false, "",
                                   true, "Request error 2", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the app check ----

struct AppCase {
  const char* name;
  std::optional<base::Value> reply;  // nothing: the request fails
  std::string latest;                // the latest-version line; "*" for the installed one
  // No row sets this together with asked: the test allows one opened link in total, either at once
  // or after the confirmation.
  bool openedAtOnce;
  bool asked;
  // An empty key means the overlay is not looked at, not that it must be absent.
  std::string overlay;
};
void PrintTo(const AppCase& c, std::ostream* os) {
  *os << c.name;
}

class AppCheckTable : public VersionChecksTest, public ::testing::WithParamInterface<AppCase> {};

TEST_P(AppCheckTable, AnswersAsTheCaseSays) {
  const auto& c = GetParam();
  if (c.reply) {
    // The reply is placed in the fake server's state, so its own handler for this request answers
    // with it; the firmware cases replace the route instead.
    app.server().setState(sim::FakeAppServer::kVersionReplyKey, *c.reply);
  } else {
    app.server().failPath("versionUpdateIOS.do");
  }
  // Both counts are taken before the tap and compared as differences, so links or version requests
  // from the launch do not disturb the result.
  size_t openedBefore = opened().size();
  size_t sentBefore = app.server().requestsTo("versionUpdateIOS.do").size();
  ASSERT_TRUE(app.driver().tap(screen->updateVersionBtn));
  env.advance(1);

  std::string installed = AppConfig::shared()->appVersion();
  auto sent = app.server().requestsTo("versionUpdateIOS.do");
  ASSERT_EQ(sent.size(), sentBefore + 1);
  EXPECT_EQ(sent.back().field("versionCode"), installed);
  EXPECT_EQ(screen->versionLabel->text(), L("set_check_label"));
  EXPECT_EQ(screen->installVersionLabel->text(), line("check_installed", installed));
  // The star stands for the installed version, which is known only at run time and so cannot be
  // written into the table.
  EXPECT_EQ(screen->lateVersionLabel->text(),
            c.latest == "*" ? line("check_lateset", installed) : c.latest);
  if (!c.overlay.empty()) {
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.overlay.c_str()));
  }
  EXPECT_EQ(opened().size(), openedBefore + (c.openedAtOnce ? 1 : 0));
  auto a = alert();
  // This has to be an ASSERT: for the cases that ask, it guarantees that the alert exists before
  // its button is pressed.
  ASSERT_EQ(a && a->alertTitle() == L("set_check_alertTitle"), c.asked);
  if (c.asked) {
    a->pressAction(1);  // confirm
    env.advance(1);
    // The link opens only after the confirmation; the earlier check has already shown that nothing
    // was opened while the question was up.
    ASSERT_EQ(opened().size(), openedBefore + 1);
    EXPECT_EQ(opened().back(), "https://install.example/app");
  }
}

// A flag of 1 opens the link at once, while 0 and a missing flag both ask first. For
// NewerAsksFirst the status arrives as text, the line reads 2.0, no link opens on the tap, and
// confirming opens exactly one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppCheckTable,
    ::testing::Values(
        AppCase{"Current", base::Value{{"statusCode", 200008}}, "*", false, false, "set_check_svp"},
        AppCase{"NewerForcedOpensTheLinkAtOnce",
                base::Value{{"statusCode", 200007}, {"updateFlag", 1}, {"versionCode", "2.0"}},
                "Latest: 2.0", true, false, ""},
        AppCase{"NewerAsksFirst",
                base::Value{{"statusCode", "200007"}, {"updateFlag", 0}, {"versionCode", "2.0"}},
                "Latest: 2.0", false, true, ""},
        AppCase{"NewerWithoutFlagAsksFirst",
                base::Value{{"statusCode", 200007}, {"versionCode", "2.0"}}, "Latest: 2.0", false,
                true, ""},
        AppCase{"OtherStatus", base::Value{{"statusCode", 1}}, "--", false, false, ""},
        AppCase{"RequestFails", std::nullopt, "--", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
