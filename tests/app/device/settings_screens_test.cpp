// The measurement plan and LED colour screens against the simulated wearable, and the
// connect-device popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ConnectBLEalertView.h"
#include "app/device/HealthPlanViewController.h"
#include "app/device/LedSettingsVC.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/draw/Canvas.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"
#include "tests/support/WindowTest.h"

using testing_support::DeviceHarness;
using testing_support::findButton;
using Bytes = std::vector<uint8_t>;
namespace wu = sim::wearable_uuid;

namespace {

// Looks the text up by key, so the tests compare labels and find buttons without depending on the
// wording of a language.
std::string L(const char* key) {
  return text::localized(key);
}

store::UserDefaults& defaults() {
  return store::UserDefaults::standard();
}

// Starts each test with a connected and bound wearable. The bind flag is set by hand after
// connecting, because the screens answer with a message and send nothing while it is false. Tests
// of the unbound state clear it themselves.
class BoundScreenTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    h.connect();
    h.tool()->isBind = true;
  }
  // The payload of the last frame with that command the wearable received.
  Bytes lastPayload(uint8_t command) {
    // Searches from the newest frame back and reads byte 3, the command, after the frame is known
    // to be valid. An empty result can mean that no such frame came or that it did not parse, so
    // it proves neither.
    const auto& received = h.wearable().received();
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (it->valid && it->bytes[3] == command) {
        auto frame = sim::parseWearableFrame(it->bytes);
        return frame ? frame->payload : Bytes{};
      }
    }
    return {};
  }
  // Shows that nothing was sent yet, or that a frame went out once, which lastPayload cannot tell.
  size_t framesWith(uint8_t command) {
    size_t n = 0;
    for (auto c : h.wearable().commands()) n += c == command;
    return n;
  }
  DeviceHarness h{env};
};

// ---- measurement plan ----

class PlanScreenTest : public BoundScreenTest {
 protected:
  // Running until idle lets the presentation finish before the caller reads labels or taps
  // buttons.
  std::shared_ptr<HealthPlanViewController> open() {
    auto screen = std::make_shared<HealthPlanViewController>();
    home->presentViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  // The number, one space and the localized unit. The label shows this text and HPTIME stores it,
  // so tests that prepare a stored interval have to build it the same way.
  std::string minutes(const std::string& n) { return n + " " + L("hp_min"); }
};

TEST_F(PlanScreenTest, NothingStoredShowsAndSends120) {
  auto screen = open();
  EXPECT_EQ(screen->HPHourLabel->text(), minutes("120"));
  EXPECT_EQ(screen->m_array.size(), 7u);
  screen->HPbutton();
  ASSERT_TRUE(screen->pickView);
  // The list has seven entries, so row 6 is the last one, 120, in step with the label. The button
  // that opens the wheel is disabled while the wheel is up, so a tap cannot open a second one.
  EXPECT_EQ(screen->pickView->pick->selectedRowInComponent(0), 6);
  EXPECT_FALSE(screen->HPbuttonView->isEnabled());
  driver.tap(L("hp_pick_ok"));
  // The interval is stored by the tap itself, before any simulated time passes. The frame and the
  // success message are checked after the short advance.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::HPTIME), minutes("120"));
  env.advance(0.1);
  EXPECT_EQ(lastPayload(0x17), Bytes{120});
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Success);
  EXPECT_EQ(ui::ProgressHUD::status(), L("set_health_success"));
  EXPECT_TRUE(screen->HPbuttonView->isEnabled());
  // The screen still holds the wheel after OK, so the check is on its superview and not on the
  // pointer.
  EXPECT_FALSE(screen->pickView->superview());
}

// The interval is underlined; the wheel shows 60-point rows in 30-point type.
TEST_F(PlanScreenTest, UnderlinedIntervalAndTheWheelsRows) {
  auto screen = open();
  EXPECT_TRUE(screen->HPHourLabel->isUnderlined());
  screen->HPbutton();
  ASSERT_TRUE(screen->pickView);
  // Row 3 has neighbours on both sides, while the opening row 6 is the last and would leave the
  // place below it empty. Picking also rewrites the label, which must not lose its underline.
  screen->pickView->pick->pickRow(3);
  EXPECT_TRUE(screen->HPHourLabel->isUnderlined());

  // Collects the text draws and ignores other painting. It is declared before the image context,
  // so it outlives the canvas that points to it.
  struct Texts : draw::CanvasRecorder {
    void painted(const draw::PaintRecord&) override {}
    void drewText(const draw::TextRecord& r) override { texts.push_back(r); }
    std::vector<draw::TextRecord> texts;
  } seen;
  auto& pick = *screen->pickView->pick;
  draw::ImageContext ctx(pick.bounds().size(), 1.0);
  ctx.canvas().setRecorder(&seen);
  pick.render(ctx.canvas());
  // The middle row and one whole row above and below it (the wheel is 206 points high).
  ASSERT_EQ(seen.texts.size(), 3u);
  // Three rows of 60 take 180 of the 206 points and leave 13 at each end, too little for another
  // whole row. The centres are sorted so that the order of drawing does not matter.
  std::vector<double> centres;
  for (const auto& t : seen.texts) {
    centres.push_back(t.ink.midY());
    EXPECT_GT(t.ink.height, 20) << t.text;  // digits of 30-point type
  }
  std::sort(centres.begin(), centres.end());
  EXPECT_NEAR(centres[1] - centres[0], 60, 1);
  EXPECT_NEAR(centres[2] - centres[1], 60, 1);
  EXPECT_NEAR(centres[1], pick.bounds().midY(), 6);
}

TEST_F(PlanScreenTest, OneMinuteListOpensOnItsFirstRowWhenTheStoredValueIsNotInIt) {
  defaults().setInteger(SettingsKey::HPOneMin, 1);
  defaults().setString(SettingsKey::HPTIME, minutes("60"));
  auto screen = open();
  EXPECT_EQ(screen->m_array,
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(screen->HPHourLabel->text(), minutes("60"));
  screen->HPbutton();
  // 60 is not among 1 to 10, so the wheel falls back to row 0 while the label keeps 60. Nothing
  // has been picked, hence the empty currentStr, yet OK takes the entry of the row shown and both
  // sends and stores 1.
  EXPECT_EQ(screen->pickView->pick->selectedRowInComponent(0), 0);
  EXPECT_EQ(screen->pickView->currentStr, "");
  driver.tap(L("hp_pick_ok"));
  env.advance(0.1);
  EXPECT_EQ(lastPayload(0x17), Bytes{1});
  EXPECT_EQ(defaults().stringForKey(SettingsKey::HPTIME), minutes("1"));
}

// The setting is present here but holds the text "0", so the long list depends on its value and
// not on the key being absent.
TEST_F(PlanScreenTest, HPOneMinZeroKeepsTheLongList) {
  defaults().setString(SettingsKey::HPOneMin, "0");
  EXPECT_EQ(open()->m_array.front(), "30");
}

TEST_F(PlanScreenTest, TheLabelFollowsTheWheelAndOnlyTheLastEntryIsSent) {
  auto screen = open();
  screen->HPbutton();
  screen->pickView->pick->pickRow(1);  // 45
  EXPECT_EQ(screen->HPHourLabel->text(), minutes("45"));
  EXPECT_NE(screen->hpLabel->text().find(" 45 "), std::string::npos);
  screen->pickView->pick->pickRow(4);  // 90
  EXPECT_EQ(screen->HPHourLabel->text(), minutes("90"));
  // Both picks have changed the label, but no frame may go out before OK. After it there is a
  // single frame with 90, not one for each row passed.
  EXPECT_EQ(framesWith(0x17), 0u);
  driver.tap(L("hp_pick_ok"));
  env.advance(0.1);
  EXPECT_EQ(framesWith(0x17), 1u);
  EXPECT_EQ(lastPayload(0x17), Bytes{90});
  EXPECT_EQ(defaults().stringForKey(SettingsKey::HPTIME), minutes("90"));
}

// A refused write only changes the message: the chosen interval stays stored and shown.
TEST_F(PlanScreenTest, RefusedPlanKeepsTheChosenIntervalAndSaysSo) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: nothing stored
  } cases[] = {{"an interval stored before", "45"}, {"nothing stored before", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      defaults().setString(SettingsKey::HPTIME, minutes(c.before));
    } else {
      // The case before leaves 90 in the store, so the key has to be removed to really start with
      // nothing stored.
      defaults().removeObjectForKey(SettingsKey::HPTIME);
    }
    // Plan frames are written to the clock characteristic, so refusing writes there makes this one
    // fail. The LED frames go through the update characteristic instead.
    h.wearable().failWritesOn(wu::clock());
    auto screen = open();
    screen->HPbutton();
    screen->pickView->pick->pickRow(4);  // 90
    driver.tap(L("hp_pick_ok"));
    env.advance(0.1);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), L("set_health_files"));
    EXPECT_EQ(defaults().stringForKey(SettingsKey::HPTIME), minutes("90"));
    EXPECT_EQ(screen->HPHourLabel->text(), minutes("90"));
    screen->dismissViewController(false);
    env.runUntilIdle();
    // The screen opened again shows the stored interval.
    auto again = open();
    EXPECT_EQ(again->HPHourLabel->text(), minutes("90"));
    // Both screens of a case are closed before the next one starts, so that home can present
    // again.
    again->dismissViewController(false);
    env.runUntilIdle();
  }
}

// The tap is answered with a message alone. The button must stay enabled, since there is no wheel
// whose closing would enable it again.
TEST_F(PlanScreenTest, UnboundOpensNoWheel) {
  h.tool()->isBind = false;
  auto screen = open();
  screen->HPbutton();
  EXPECT_FALSE(screen->pickView);
  EXPECT_EQ(ui::ProgressHUD::status(), L("homeLeft_status"));
  EXPECT_TRUE(screen->HPbuttonView->isEnabled());
}

// ---- LED colours ----

class LedScreenTest : public BoundScreenTest {
 protected:
  // This screen is pushed, not presented, so a test leaves it by popping the navigation
  // controller.
  std::shared_ptr<LedSettingsVC> open() {
    auto screen = std::make_shared<LedSettingsVC>();
    home->navigationController()->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  static std::vector<double> levels(const LedSettingsVC& s) {
    return {s.redSlider->value(), s.greenSlider->value(), s.blueSlider->value()};
  }
  // Levels are texts, in the form the screen itself saves them; day is "0" for the day mode and
  // "1" for night.
  static base::Value setting(const char* day, const char* r, const char* g, const char* b) {
    return {{"day", day}, {"red", r}, {"green", g}, {"blue", b}};
  }
};

// The day setting wins when both are stored, and night opens when it is the only one. With no
// setting at all the colours stand at 4, but a stored setting that lacks a colour gives 1 for it:
// red 7 alone reads as 7, 1, 1.
TEST_F(LedScreenTest, OpensOnTheStoredModeDayFirst) {
  struct Case {
    const char* name;
    base::Value day, night;
    int64_t mode;
    std::vector<double> levels;
  } cases[] = {
      {"nothing stored", nullptr, nullptr, 0, {4, 4, 4}},
      {"night only", nullptr, setting("1", "5", "1", "10"), 1, {5, 1, 10}},
      {"both", setting("0", "2", "3", "9"), setting("1", "5", "1", "10"), 0, {2, 3, 9}},
      {"an entry missing", base::Value{{"day", "0"}, {"red", "7"}}, nullptr, 0, {7, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Null stands for nothing stored. The key must be removed then, because the store still holds
    // what an earlier case put there.
    if (c.day.is_null())
      defaults().removeObjectForKey(SettingsKey::LedZuvoSettingDay);
    else
      defaults().setObject(SettingsKey::LedZuvoSettingDay, c.day);
    if (c.night.is_null())
      defaults().removeObjectForKey(SettingsKey::LedZuvoSettingNight);
    else
      defaults().setObject(SettingsKey::LedZuvoSettingNight, c.night);
    auto screen = open();
    EXPECT_EQ(screen->DayOrNoghtTag, c.mode);
    EXPECT_EQ(levels(*screen), c.levels);
    auto white = ui::Color::white();
    EXPECT_EQ((c.mode == 0 ? screen->button_day : screen->button_night)->backgroundColor(), white);
    home->navigationController()->popViewController(false);
    env.runUntilIdle();
  }
}

TEST_F(LedScreenTest, SwitchingToAModeWithoutSettingShowsTheDefault) {
  defaults().setObject(SettingsKey::LedZuvoSettingDay, setting("0", "9", "9", "9"));
  auto screen = open();
  driver.tap(L("Led_Setting_night"));
  EXPECT_EQ(screen->DayOrNoghtTag, 1);
  // Night has no setting, so its sliders go to 4 and do not keep the 9s of the day mode. Looking
  // at a mode must not store anything for it either.
  EXPECT_EQ(levels(*screen), (std::vector<double>{4, 4, 4}));
  EXPECT_FALSE(defaults().has(SettingsKey::LedZuvoSettingNight));
}

TEST_F(LedScreenTest, SavingSendsTheModesFrameAndReportsTheAcknowledgement) {
  struct Case {
    int mode;
    Bytes payload;
    const char* key;
  } cases[] = {{0, {0xAA, 0x7A}, SettingsKey::LedZuvoSettingDay},
               {1, {0xAA, 0xFA}, SettingsKey::LedZuvoSettingNight}};
  auto screen = open();
  for (const auto& c : cases) {
    // The mode is chosen before the sliders move, because switching loads the levels of the new
    // mode over whatever they show. With all three at 10 the first byte is AA for green and red,
    // and the second has A for blue under a 7 for day or an F for night.
    screen->DayAndNightButtonMethod(c.mode);
    for (auto& s : {screen->redSlider, screen->greenSlider, screen->blueSlider}) s->slideTo(10);
    screen->SaveButtonMethod();
    // Stored at once; the message waits for the wearable.
    EXPECT_EQ(
        defaults().objectForKey(c.key),
        (base::Value{
            {"day", std::to_string(c.mode)}, {"blue", "10"}, {"green", "10"}, {"red", "10"}}));
    // No simulated time has passed since the save, so the waiting message can still be seen. The
    // advance below lets the wearable answer.
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Waiting);
    env.advance(0.1);
    EXPECT_EQ(h.wearable().ledSetting(), (std::array<uint8_t, 2>{c.payload[0], c.payload[1]}));
    EXPECT_EQ(lastPayload(0x61), c.payload);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Success);
    EXPECT_EQ(ui::ProgressHUD::status(), L("net_success"));
  }
}

// LED frames go to the update characteristic. A refused write has to clear SendLedSetting as well
// as change the message, so the screen is not left waiting.
TEST_F(LedScreenTest, RefusedWriteIsReportedAsAFailure) {
  h.wearable().failWritesOn(wu::update());
  open();
  driver.tap(L("Led_Setting_button_title"));
  env.advance(0.1);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), L("Led_Setting_failed"));
  EXPECT_FALSE(h.tool()->SendLedSetting);
}

TEST_F(LedScreenTest, SliderSnapsToWholeLevelsAndUnboundSaveStoresNothing) {
  auto screen = open();
  screen->greenSlider->slideTo(7.8);
  // The fraction is dropped, not rounded: 7.8 gives 7, where rounding would give 8.
  EXPECT_EQ(screen->greenSlider->value(), 7);
  h.tool()->isBind = false;
  driver.tap(L("Led_Setting_button_title"));
  EXPECT_FALSE(defaults().has(SettingsKey::LedZuvoSettingDay));
  EXPECT_EQ(ui::ProgressHUD::status(), L("homeLeft_status"));
  h.tool()->isBind = true;
  driver.tap(L("Led_Setting_button_title"));
  env.advance(0.1);
  EXPECT_EQ(defaults().objectForKey(SettingsKey::LedZuvoSettingDay).value("green", ""), "7");
  // In the first byte green 7 is the high digit and red 4 the low one. The second byte equals it
  // by coincidence: its 7 marks the day mode and its 4 is blue.
  EXPECT_EQ(lastPayload(0x61), (Bytes{0x74, 0x74}));
}

// The texts under a slider's ends are its lowest and highest level, the numbers saved and sent.
TEST_F(LedScreenTest, SliderEndsReadTheLevelsTheSliderGives) {
  auto screen = open();
  for (const auto& group : {screen->view_blue, screen->view_green, screen->view_red}) {
    std::shared_ptr<ui::Slider> slider;
    std::vector<std::string> ends;
    // The slider is found by its type and the end texts by their height: a label counts when its y
    // is above 40, which leaves out those nearer the top. They are collected in subview order, so
    // the low end has to come before the high one.
    for (const auto& v : group->subviews()) {
      if (auto s = std::dynamic_pointer_cast<ui::Slider>(v)) slider = s;
      auto l = std::dynamic_pointer_cast<ui::Label>(v);
      if (l && l->y() > 40) ends.push_back(l->text());
    }
    ASSERT_TRUE(slider);
    char low[16], high[16];
    // %g writes 10.0 as "10", while std::to_string would add decimals and never match the label.
    std::snprintf(low, sizeof low, "%g", slider->minimumValue);
    std::snprintf(high, sizeof high, "%g", slider->maximumValue);
    EXPECT_EQ(ends, (std::vector<std::string>{low, high}));
  }
}

// ---- connect popup ----

class ConnectPopupTest : public BoundScreenTest {
 protected:
  // The callbacks capture the fixture and just count, so a test can tell one call from two.
  std::shared_ptr<ConnectBLEalertView> pop() {
    return ConnectBLEalertView::popViewWithMeasureSuccess([this] { ++matched; }, nullptr,
                                                          [this] { ++dismissed; });
  }
  int dismissed = 0;
  int matched = 0;
};

TEST_F(ConnectPopupTest, StaysUpUntilConnectedThenClosesOnce) {
  auto tool = h.tool();
  // SetUp has already connected the wearable, so the flag is lowered to give the popup something
  // to wait for.
  tool->isConnected = false;
  auto popup = pop();
  ASSERT_TRUE(popup->superview());
  // The notice alone must not close the popup, as isConnected is still false. The same notice
  // closes it once the flag is true.
  tool->sendNotice(DeviceNotificationName::BLEisConnect);
  env.runUntilIdle();
  EXPECT_TRUE(popup->superview());
  tool->isConnected = true;
  tool->sendNotice(DeviceNotificationName::BLEisConnect);
  env.runUntilIdle();
  EXPECT_FALSE(popup->superview());
  EXPECT_FALSE(popup->backImageView);
  EXPECT_EQ(dismissed, 1);
  // leftLeave tells the ways out apart: it stays false when a connection closes the popup and is
  // true after the tap on the button with tag 1. The first callback is not called on this path, so
  // matched stays 0.
  EXPECT_FALSE(popup->leftLeave);
  EXPECT_EQ(matched, 0);
}

TEST_F(ConnectPopupTest, ClosingCallsTheDismissOnceAndALaterConnectionNothing) {
  auto tool = h.tool();
  tool->isConnected = false;
  auto popup = pop();
  ASSERT_TRUE(driver.tapTag(1));
  EXPECT_TRUE(popup->leftLeave);
  EXPECT_EQ(dismissed, 1);
  // The local pointer keeps the closed popup alive, so a late notice might still reach it. The
  // count has to stay at 1.
  tool->isConnected = true;
  tool->sendNotice(DeviceNotificationName::BLEisConnect);
  env.runUntilIdle();
  EXPECT_EQ(dismissed, 1);

  auto second = pop();
  second->handleTapPress();  // a tap on the backdrop
  // From 1 to 2: one dismissal for the second popup and no further one from the first.
  EXPECT_EQ(dismissed, 2);
  EXPECT_FALSE(second->superview());
}

}  // namespace

namespace {

TEST_F(LedScreenTest, NoAnswerEndsTheWaitWithAFailure) {
  // A write that reaches no wearable is never acknowledged.
  h.tool()->characteristic_DeviceUpdata = std::make_shared<ble::Characteristic>();
  auto screen = open();
  screen->SaveButtonMethod();
  // Half a second before the limit the wait must still show, and the next advance ends half a
  // second after it. Checking both sides ties the failure to the timeout and not to an earlier
  // error from the write.
  env.advance(LedSettingsVC::kAnswerTimeout - 0.5);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Waiting);
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
  EXPECT_FALSE(h.tool()->SendLedSetting);
}

}  // namespace
