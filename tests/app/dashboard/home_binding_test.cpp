// The bind handshake as the user meets it on the home screen: the app scans, connects, proves
// the binding or asks to bind, and keeps the status row and the battery item current.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/CustomAlertView.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/AppHarness.h"

namespace {

namespace N = DeviceNotificationName;
using testing_support::AppHarness;

// Command bytes of the frames the app sends, as the simulated wearable records them. The bytes
// 0x23, 0x37 and 0x38 in the raw frames further down go the other way, from the wearable to the
// app.
constexpr uint8_t kPhoneIdentity = 0x11, kClock = 0x12, kBindAnswer = 0x13, kSecondMatch = 0x1B,
                  kAppVersion = 0x1C, kCalibration = 0x19, kUnbind = 0x09;

std::string L(const char* key) {
  return text::localized(key);
}

// The tests share a pattern: bring the app to a known point, note the size of the wearable's
// receive log, act, advance the clock and compare what arrived since. The delays are steps of
// env's clock, and several are chosen to land between two events, so changing one can change what
// a test proves.
class HomeBindingTest : public testing_support::EnvTest {
 protected:
  // Built from env, which belongs to the base class and is therefore constructed before this
  // member.
  AppHarness app{env};
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }

  // The bind questions on the window.
  std::vector<std::shared_ptr<CustomAlertView>> bindQuestions() {
    // The tag picks out the bind question, so another CustomAlertView on the window does not
    // change the count.
    std::vector<std::shared_ptr<CustomAlertView>> out;
    for (auto& d : app.driver().findAll<CustomAlertView>())
      if (d->tag() == HomeViewController::kBindDialogTag) out.push_back(d);
    return out;
  }
  // Frames the wearable received, from the given index on: command and payload.
  std::vector<sim::WearableFrame> framesSince(size_t from) {
    // An entry that does not parse is skipped, so positions in the result can differ from those in
    // received(). An index at the end of the log gives an empty list.
    std::vector<sim::WearableFrame> out;
    const auto& got = app.wearable().received();
    for (size_t i = from; i < got.size(); ++i)
      if (auto f = sim::parseWearableFrame(got[i].bytes)) out.push_back(*f);
    return out;
  }
  // Keeps the order of arrival, so comparing the result with a full list checks the order and the
  // absence of extra frames at once.
  std::vector<uint8_t> commandsSince(size_t from) {
    std::vector<uint8_t> out;
    for (auto& f : framesSince(from)) out.push_back(f.command);
    return out;
  }
  std::string status() { return app.home()->topViewLbl->text(); }
  // The Bluetooth icon of the battery item: "OpenBLE" or "CloseBLE".
  std::string bluetoothIcon() {
    // Subviews that are not images, or show another picture, are passed over. An empty result
    // means neither icon is there and fails a comparison with either name.
    for (auto& v : app.home()->batteryItem->barView()->subviews()) {
      auto image = std::dynamic_pointer_cast<ui::ImageView>(v);
      if (!image) continue;
      const auto& name = image->image().name();
      if (name == "OpenBLE" || name == "CloseBLE") return name;
    }
    return "";
  }

  // First start: the question is on screen.
  void launchToQuestion() {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with the
    // failure recorded.
    app.launch();
    env.advance(1);
    ASSERT_EQ(bindQuestions().size(), 1u) << app.screen();
  }
  void answerYes() {
    // Needs the question on screen. A test that takes its log index before this call sees the bind
    // frames; one that takes it afterwards starts behind them.
    ASSERT_TRUE(app.driver().tap(L("Measurement_buttonYES")));
    env.advance(2);  // the follow-up frames, the acknowledgement, the battery report
  }
};

TEST_F(HomeBindingTest, FirstStartAsksAndYesBindsWithTheFollowUpFramesInOrder) {
  // Both sources of calibration are filled before the launch: one as ready bytes, the other as a
  // profile with one pressure in text and one as a number. Each leads to a calibration frame of
  // its own further down.
  defaults().setBytes(SettingsKey::CalibrationDict,
                      QDBaseView::CalibrationData({{"Systolic", 130}, {"Diastolic", 85}}));
  defaults().setObject(SettingsKey::PersonInfomation,
                       {{"bloodPressureMax", "120"}, {"bloodPressureMin", 80}});
  launchToQuestion();
  // The order of the first two frames is fixed. The lower bound leaves room for more and guards
  // the two index accesses.
  auto commands = commandsSince(0);
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], kPhoneIdentity);
  EXPECT_EQ(commands[1], kClock);
  // An open question sets isShowBindAlert, while the bound flag and the stored identifier have to
  // wait for the answer.
  EXPECT_TRUE(app.tool()->isShowBindAlert);
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(defaults().has(SettingsKey::IDENTIFIER));
  EXPECT_TRUE(app.driver().screenContains(L("alerView_Bindmessage")));
  // Under the question the status row says a wristband waits for it, also after the scan
  // timer's next turn.
  EXPECT_EQ(status(), L("ble_bind_question"));
  env.advance(5);
  EXPECT_EQ(status(), L("ble_bind_question"));
  // The waiting dialog gave way to the question.
  EXPECT_FALSE(app.home()->dd->isShown());

  size_t before = app.wearable().received().size();
  ASSERT_TRUE(app.driver().tap(L("Measurement_buttonYES")));
  // Runs what is due without moving the clock, so a frame behind even a short pause is not out
  // yet.
  env.runUntilIdle();
  // The answer goes at once; the app version waits for its pause on the run loop.
  EXPECT_EQ(commandsSince(before), std::vector<uint8_t>{kBindAnswer});
  // The identifier is stored along with the answer, before the follow-up frames have gone out.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::IDENTIFIER), app.wearable().identityText());
  // Two steps of a hundredth of a second pull the pauses apart: the first releases the app
  // version, the second both calibration frames.
  env.advance(0.01);
  EXPECT_EQ(commandsSince(before), (std::vector<uint8_t>{kBindAnswer, kAppVersion}));
  env.advance(0.01);
  auto frames = framesSince(before);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].payload, std::vector<uint8_t>{1});
  EXPECT_EQ(frames[1].payload, (std::vector<uint8_t>{100, 0, 0, 1}));  // version 1.0.0
  EXPECT_EQ(frames[2].command, kCalibration);                          // the stored frame
  // Each pressure fills four bytes, low byte first: systolic 130 gives 130, 0, 0, 0 and diastolic
  // 85 gives 85, 0, 0, 0.
  EXPECT_EQ(frames[2].payload, (std::vector<uint8_t>{130, 0, 0, 0, 85, 0, 0, 0}));
  EXPECT_EQ(frames[3].command, kCalibration);  // the profile's pressures
  // The text "120" and the number 80 come out in the same form, so the profile may hold either.
  EXPECT_EQ(frames[3].payload, (std::vector<uint8_t>{120, 0, 0, 0, 80, 0, 0, 0}));

  env.advance(2);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(app.tool()->isConnected);
  EXPECT_EQ(app.wearable().boundPhone(), AppHarness::kPhoneIdentity);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_EQ(status(), L("home_top_isBindLbl"));
  // The wearable's battery report reaches the navigation bar.
  EXPECT_TRUE(app.driver().screenContains("80%")) << app.screen();
  EXPECT_EQ(bluetoothIcon(), "OpenBLE");
  // The text for a fresh binding is a passing one; five seconds later the row has settled on the
  // connected text.
  env.advance(5);
  EXPECT_EQ(status(), L("ble_connected"));
}

TEST_F(HomeBindingTest, CalibrationWithoutAProfileWaitsForIt) {
  launchToQuestion();
  size_t before = app.wearable().received().size();
  answerYes();
  // With neither a stored calibration nor a profile, the sequence ends at the app version, and
  // isSendCalibration stays true.
  EXPECT_EQ(commandsSince(before), (std::vector<uint8_t>{kBindAnswer, kAppVersion}));
  EXPECT_TRUE(app.home()->isSendCalibration);
}

TEST_F(HomeBindingTest, NoRefusesDisconnectsAndKeepsNoBinding) {
  launchToQuestion();
  // Slow advertising, so the refused wearable is not found again at once.
  app.radio().setLatencies({.advertise = base::seconds(3)});
  size_t before = app.wearable().received().size();
  ASSERT_TRUE(app.driver().tap(L("Measurement_buttonNO")));
  // Far shorter than the three seconds of advertising, so the checks below see the state between
  // the two connections.
  env.advance(0.05);  // the refusal goes out, then the link ends
  auto frames = framesSince(before);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, kBindAnswer);
  // Yes and No use the same command; the payload byte tells them apart, 1 for yes and 0 for no.
  EXPECT_EQ(frames[0].payload, std::vector<uint8_t>{0});
  EXPECT_FALSE(app.wearable().isConnected());
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(app.tool()->isShowBindAlert);
  EXPECT_FALSE(defaults().has(SettingsKey::IDENTIFIER));
  EXPECT_FALSE(app.wearable().boundPhone());
  EXPECT_TRUE(bindQuestions().empty());
  // The app scans and connects again; the wearable, told no, does not ask by itself...
  env.advance(60);
  EXPECT_TRUE(app.wearable().isConnected());
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_FALSE(app.tool()->isBind);
  // ...only when its bind button is pressed, once.
  app.wearable().pressBindButton();
  env.advance(1);
  // One press gives one question, and the second refusal again has to hold through a minute of
  // reconnecting.
  EXPECT_EQ(bindQuestions().size(), 1u);
  ASSERT_TRUE(app.driver().tap(L("Measurement_buttonNO")));
  env.advance(60);
  EXPECT_TRUE(bindQuestions().empty());
}

TEST_F(HomeBindingTest, RestartWithTheBindingMatchesWithoutAQuestion) {
  launchToQuestion();
  answerYes();
  ASSERT_TRUE(app.tool()->isBind);

  size_t before = app.wearable().received().size();
  // The stored identifier and the wearable's own binding both outlive the restart, which lets the
  // handshake end in a match.
  app.restart();
  env.advance(1);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_FALSE(app.home()->dd->isShown());
  EXPECT_EQ(defaults().stringForKey(SettingsKey::IDENTIFIER), app.wearable().identityText());
  auto frames = framesSince(before);
  std::vector<uint8_t> commands;
  for (auto& f : frames) commands.push_back(f.command);
  // The full list shows that no bind answer goes out on this path: the second match takes its
  // place, after the app version, with payload 1.
  EXPECT_EQ(commands, (std::vector<uint8_t>{kPhoneIdentity, kClock, kAppVersion, kSecondMatch}));
  EXPECT_EQ(frames.back().payload, std::vector<uint8_t>{1});
}

TEST_F(HomeBindingTest, WearableBoundToAnotherPhoneIsRefused) {
  app.wearable().bindTo({1, 2, 3, 4});
  app.launch();
  // Half a second falls between the refusal and the closing of the dialog: its changed text can
  // still be read here, and one second later it is gone.
  env.advance(0.5);
  EXPECT_EQ(ui::ProgressHUD::status(), L("ble_reset"));
  EXPECT_EQ(app.home()->dd->changeLabel->text(), L("hoem_ddStr"));
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(defaults().has(SettingsKey::IDENTIFIER));
  EXPECT_TRUE(bindQuestions().empty());
  auto frames = framesSince(0);
  // Searched for instead of indexed, because the frames around it do not matter here. The ASSERT
  // that follows keeps end() from being dereferenced.
  auto second =
      std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.command == kSecondMatch; });
  ASSERT_NE(second, frames.end());
  EXPECT_EQ(second->payload, std::vector<uint8_t>{0});
  env.advance(1);
  EXPECT_FALSE(app.home()->dd->isShown());
  // The refused app must leave the other phone's binding as it was.
  EXPECT_EQ(app.wearable().boundPhone(), (sim::SimulatedWearable::PhoneIdentity{1, 2, 3, 4}));
}

TEST_F(HomeBindingTest, SecondBindRequestWhileTheQuestionShowsShowsNoSecondDialog) {
  launchToQuestion();
  // Kept for a comparison by pointer: the same dialog has to stay up, not an equal one put in its
  // place.
  auto first = app.home()->alerview;
  size_t before = app.wearable().received().size();
  ASSERT_TRUE(app.wearable().sendRaw(sim::wearable_uuid::match(), sim::buildWearableFrame(0x23)));
  env.advance(0.1);
  // The notice is counted for both requests, so the second one does get through to this stage and
  // still opens no dialog.
  EXPECT_EQ(app.count(N::bind_request), 2u);
  EXPECT_EQ(bindQuestions().size(), 1u);
  EXPECT_EQ(app.home()->alerview, first);
  EXPECT_TRUE(framesSince(before).empty());
}

TEST_F(HomeBindingTest, BindRequestWithinTheAnswerWindowIsIgnored) {
  launchToQuestion();
  answerYes();
  // The request below comes two seconds after the tap on Yes, the time answerYes() lets pass.
  size_t before = app.wearable().received().size();
  ASSERT_TRUE(app.wearable().sendRaw(sim::wearable_uuid::match(), sim::buildWearableFrame(0x23)));
  env.advance(0.1);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_TRUE(framesSince(before).empty());
  EXPECT_TRUE(app.tool()->isBind);
}

TEST_F(HomeBindingTest, UnbindFromTheAppThenTheWearableConfirms) {
  launchToQuestion();
  answerYes();
  // What the settings screen's unpair does.
  defaults().removeObjectForKey(SettingsKey::IDENTIFIER);
  size_t before = app.wearable().received().size();
  // The flags are cleared before the isBind notice goes out, so that whoever handles the notice
  // reads the new state.
  app.tool()->unBindDeviceMethod();
  app.tool()->isConnected = false;
  app.tool()->isBind = false;
  app.tool()->sendNotice(N::isBind);
  // Slows rediscovery, so that the checks after a tenth of a second see the unbound state before
  // the question returns.
  app.radio().setLatencies({.advertise = base::seconds(3)});
  env.advance(0.1);
  EXPECT_EQ(commandsSince(before), std::vector<uint8_t>{kUnbind});
  EXPECT_FALSE(app.wearable().boundPhone());
  EXPECT_FALSE(app.wearable().isConnected());
  EXPECT_FALSE(defaults().has(SettingsKey::IDENTIFIER));
  EXPECT_EQ(status(), L("home_top_notifLbl"));
  // Found again, the unbound wearable asks to be bound.
  env.advance(8);
  EXPECT_EQ(bindQuestions().size(), 1u);
}

TEST_F(HomeBindingTest, UnbindFromTheWearable) {
  launchToQuestion();
  answerYes();
  app.radio().setLatencies({.advertise = base::seconds(3)});
  // The simulator drops its side first; the app learns of it from the 0x38 frame with payload 1.
  app.wearable().forgetBinding();
  ASSERT_TRUE(
      app.wearable().sendRaw(sim::wearable_uuid::match(), sim::buildWearableFrame(0x38, {0x01})));
  env.advance(0.1);
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(app.wearable().isConnected());
  EXPECT_FALSE(defaults().has(SettingsKey::IDENTIFIER));
  EXPECT_EQ(status(), L("home_top_notifLbl"));
  EXPECT_EQ(bluetoothIcon(), "CloseBLE");
  EXPECT_FALSE(app.driver().screenContains("80%"));
}

TEST_F(HomeBindingTest, UnbindReplyOtherThanOneKeepsTheBinding) {
  launchToQuestion();
  answerYes();
  // The same frame as in the test above, but with payload 0: link, flag and identifier all have to
  // stay.
  ASSERT_TRUE(
      app.wearable().sendRaw(sim::wearable_uuid::match(), sim::buildWearableFrame(0x38, {0x00})));
  env.advance(0.1);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(app.wearable().isConnected());
  EXPECT_TRUE(defaults().has(SettingsKey::IDENTIFIER));
}

TEST_F(HomeBindingTest, BluetoothOffAndOn) {
  launchToQuestion();
  answerYes();
  app.radio().setPoweredOn(false);
  // The clock stands still here, so the flags and the status must follow the power state without
  // waiting for a timer.
  env.runUntilIdle();
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(app.tool()->isConnected);
  EXPECT_EQ(status(), L("ble_new"));
  EXPECT_EQ(bluetoothIcon(), "CloseBLE");
  env.advance(5);
  EXPECT_EQ(status(), L("ble_new"));  // the scan timer keeps saying so
  EXPECT_FALSE(app.driver().screenContains("80%"));

  app.radio().setPoweredOn(true);
  env.runUntilIdle();
  EXPECT_TRUE(app.home()->dd->isShown());  // waiting for the wearable again
  // Leaves time to scan, connect and match. No question comes up, because the binding outlasts the
  // radio being off.
  env.advance(6);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_FALSE(app.home()->dd->isShown());
}

TEST_F(HomeBindingTest, OutOfRangeAndBackReconnects) {
  launchToQuestion();
  answerYes();
  app.wearable().setInRange(false);
  env.advance(0.1);
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_EQ(status(), L("home_top_notifLbl"));
  // A long absence must not bring the bound state back by itself; it returns within six seconds of
  // the wearable being in range.
  env.advance(20);
  EXPECT_FALSE(app.tool()->isBind);
  app.wearable().setInRange(true);
  env.advance(6);
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_EQ(status(), L("ble_connected"));
}

TEST_F(HomeBindingTest, DisconnectWhileTheQuestionShowsTakesItAway) {
  launchToQuestion();
  // Set before the link is lost, so that a quick reconnect cannot bring up a new question that
  // hides whether the old one went away.
  app.radio().setLatencies({.advertise = base::seconds(30)});
  app.wearable().setInRange(false);
  env.advance(0.1);
  EXPECT_TRUE(bindQuestions().empty());
  EXPECT_FALSE(app.tool()->isShowBindAlert);
}

TEST_F(HomeBindingTest, BatteryLevelZeroChangesNothing) {
  launchToQuestion();
  answerYes();
  ASSERT_TRUE(app.driver().screenContains("80%"));
  app.wearable().setBattery(0);
  env.advance(0.1);
  EXPECT_TRUE(app.driver().screenContains("80%"));
  // The 55 shows that reports still get through, so the 80% above stayed because the zero was
  // passed over.
  app.wearable().setBattery(55);
  env.advance(0.1);
  EXPECT_TRUE(app.driver().screenContains("55%"));
}

// The parameter is the payload byte of the wearable's match reply.
class MatchBitTest : public HomeBindingTest, public testing::WithParamInterface<uint8_t> {};

TEST_P(MatchBitTest, MatchReplyIsJudgedOnBitZero) {
  uint8_t payload = GetParam();
  // 0x0B is 1011 in binary: bit zero is set, so it matches whatever the other bits say. 0x02 is
  // not zero, but its bit zero is clear, so it is refused.
  bool matched = payload & 1;
  launchToQuestion();
  app.radio().setLatencies({.advertise = base::seconds(30)});
  // Sent while the question is open and unanswered, so the outcome comes from this reply and not
  // from a tap.
  ASSERT_TRUE(app.wearable().sendRaw(sim::wearable_uuid::match(),
                                     sim::buildWearableFrame(0x37, {payload})));
  env.advance(0.1);
  // The three results move together: a match binds, keeps the link and stores the identifier, and
  // a refusal does none of these.
  EXPECT_EQ(app.tool()->isBind, matched);
  EXPECT_EQ(app.wearable().isConnected(), matched);
  EXPECT_EQ(defaults().has(SettingsKey::IDENTIFIER), matched);
}

INSTANTIATE_TEST_SUITE_P(Payloads, MatchBitTest, testing::Values(0x0B, 0x01, 0x02, 0x00));

}  // namespace

// Stored values of the wrong type or out of range are read as absent: the binding goes on
// without the frames they would give.
struct WrongStored {
  // Becomes the suffix of the test's name, so it must be unique within the list and hold just
  // letters, digits or underscores.
  const char* name;
  base::Value calibration;
  base::Value profile;
};

class WrongStoredValues : public HomeBindingTest,
                          public testing::WithParamInterface<WrongStored> {};

TEST_P(WrongStoredValues, BindingSendsNoCalibrationFromThem) {
  // Written with setObject instead of setBytes, which lets a value of another shape sit under the
  // key that otherwise holds bytes.
  defaults().setObject(SettingsKey::CalibrationDict, GetParam().calibration);
  defaults().setObject(SettingsKey::PersonInfomation, GetParam().profile);
  launchToQuestion();
  size_t before = app.wearable().received().size();
  answerYes();
  // The same frames and the same flag as in the test without a profile, which is what being read
  // as absent means here.
  EXPECT_EQ(commandsSince(before), (std::vector<uint8_t>{kBindAnswer, kAppVersion}));
  EXPECT_TRUE(app.tool()->isBind);
  EXPECT_TRUE(app.home()->isSendCalibration);
}

// Every case pairs a bad calibration with a bad profile, so a frame from either would show. "123"
// fails as one and a half bytes of hex. In BytesOddLength the lower pressure of 80 is good and
// still no frame goes out: one unreadable pressure drops the pair.
INSTANTIATE_TEST_SUITE_P(
    Values, WrongStoredValues,
    testing::Values(WrongStored{"BytesNumber", {{"$bytes", 5}}, {{"bloodPressureMax", 1e300}}},
                    WrongStored{"BytesNotHex", {{"$bytes", "zz"}}, {{"bloodPressureMax", 1.5}}},
                    WrongStored{"BytesOddLength",
                                {{"$bytes", "123"}},
                                {{"bloodPressureMax", "1e300"}, {"bloodPressureMin", 80}}},
                    WrongStored{"BytesAsText",
                                "1219",
                                {{"bloodPressureMax", -1e300}, {"bloodPressureMin", {{"a", 1}}}}}),
    [](const auto& info) { return std::string(info.param.name); });
