// The measurement screens' dialogs and overlays: the rating dialog, the failure overlay, the
// measuring animation, the calibration dialog and the measure alert popup.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/measurement/AlertView.h"
#include "app/measurement/CustomAnimationView.h"
#include "app/measurement/FailView.h"
#include "app/measurement/MeasureAlertView.h"
#include "app/measurement/StartsView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/wearable/WearableProtocol.h"
#include "tests/support/DeviceHarness.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::DeviceHarness;
using testing_support::EnvTest;

// Opens the measurement dialogs in a test window, touches them through the driver and checks what
// they show, what they report and that they leave the screen. The rating, failure and calibration
// dialogs report to a delegate, and the small owner classes here record those calls; the measure
// alert takes three callbacks, which the fixture counts. Time moves just when a test advances the
// environment, so count downs and delays can be checked right before and right after they end. The
// measure alert tests also need a connected wearable, because closing the popup sends it a stop
// frame.
std::string L(const char* key) {
  return text::localized(key);
}

using DialogTest = testing_support::WindowTest;

// ---- rating dialog ----

struct Answer {
  // The button: 0 for rate now, 1 for not now.
  int64_t index;
  // The number of stars lit when the button was touched, 0 if none was.
  int64_t starts;
};

// Keeps each answer it is given, so a test can tell one report from two.
class RatingOwner : public StartsViewDelegate {
 public:
  void StartsViewDidSelectedButtonAtIndex(int64_t index, int64_t starts) override {
    answers.push_back({index, starts});
  }
  std::vector<Answer> answers;
};

class RatingTest : public DialogTest {
 protected:
  // The frame is 333.5 points high, above the 300 at which the dialog would place itself, so it
  // stays where it is put. The delegate is set before the dialog is shown.
  std::shared_ptr<StartsView> showRating() {
    auto v = StartsView::initWithStartsFrame({20, 667.0 / 4, 335, 667.0 / 2});
    v->setDelegate(owner);
    v->showStartsView();
    return v;
  }
  std::shared_ptr<RatingOwner> owner = std::make_shared<RatingOwner>();
};

// Star tags run from 0 to 4 and the last one touched decides: touching tag 4 and then tag 1 leaves
// two stars. Touching the same star twice does not clear it, and the stars are reported with "not
// now" as well.
TEST_F(RatingTest, AnswersWithTheButtonAndTheStarsThenLeaves) {
  struct Case {
    std::vector<int> stars;  // star tags touched, in order
    const char* button;
    int64_t index, starts;
    std::vector<bool> yellow;
  } cases[] = {
      {{}, "StartsRATENOW", 0, 0, {false, false, false, false, false}},
      {{2}, "StartsNOTNOW", 1, 3, {true, true, true, false, false}},
      {{4, 1}, "StartsRATENOW", 0, 2, {true, true, false, false, false}},
      {{3, 3}, "StartsRATENOW", 0, 4, {true, true, true, true, false}},
      {{0}, "StartsRATENOW", 0, 1, {true, false, false, false, false}},
  };
  for (const auto& c : cases) {
    owner->answers.clear();
    // Reset for each case, because the first entry must turn to "1" with either button and would
    // otherwise still be set from the case before.
    NetworkService::shareServeUtil()->ExpandedArray = {"0", "0", "0"};
    auto v = showRating();
    EXPECT_EQ(v->startsCountLabel->text(), "0 " + L("StartsCount"));
    for (int t : c.stars) ASSERT_TRUE(driver.tap(v->buttonArray[t]));
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(v->buttonArray[i]->isSelected(), c.yellow[i]) << i;
    if (!c.stars.empty()) {
      // One star reads in the singular.
      EXPECT_EQ(v->startsCountLabel->text(),
                std::to_string(c.starts) + (c.starts == 1 ? " star" : " stars"));
    }
    ASSERT_TRUE(driver.tap(L(c.button)));
    ASSERT_EQ(owner->answers.size(), 1u);
    EXPECT_EQ(owner->answers[0].index, c.index);
    EXPECT_EQ(owner->answers[0].starts, c.starts);
    EXPECT_EQ(NetworkService::shareServeUtil()->ExpandedArray[0], "1");
    EXPECT_FALSE(v->superview());
    // The backdrop is a view of its own and has to be removed along with the dialog, or it would
    // stay over the screen.
    EXPECT_FALSE(v->backView->superview());
  }
}

// Heights up to and including 300 become 300 and are centred on the 667 point screen, at y =
// 183.5. From 301 the given y and height are kept, and x is left alone in both cases.
TEST_F(RatingTest, ShortFramesAreCentredAt300PointsHigh) {
  struct Case {
    double height, wantY, wantHeight;
  } cases[] = {{200, (667 - 300) / 2.0, 300}, {300, (667 - 300) / 2.0, 300}, {301, 50, 301}};
  for (const auto& c : cases) {
    auto v = StartsView::initWithStartsFrame({20, 50, 335, c.height});
    EXPECT_DOUBLE_EQ(v->y(), c.wantY) << c.height;
    EXPECT_DOUBLE_EQ(v->height(), c.wantHeight) << c.height;
    EXPECT_DOUBLE_EQ(v->x(), 20);
  }
}

TEST_F(RatingTest, AnOwnerThatIsGoneGetsNothingAndTheDialogStillLeaves) {
  auto v = showRating();
  // Drops the fixture's pointer while the dialog is up, so the tap has to cope with a delegate
  // that no longer exists.
  owner.reset();
  ASSERT_TRUE(driver.tap(L("StartsNOTNOW")));
  EXPECT_FALSE(v->superview());
}

// ---- failure overlay and animation ----

class RepeatOwner : public FailViewDelegate {
 public:
  void CloseFailView() override { ++repeats; }
  int repeats = 0;
};
// Overrides nothing, which compiles because CloseFailView has a default; it stands for an owner
// that does not handle a repeat.
class SilentOwner : public FailViewDelegate {};

// The button is square and centred across the width: (375 - 66.58) / 2 = 154.21. The empty
// delegate shows that the view can be built without an owner.
TEST_F(DialogTest, FailViewGeometryFollowsItsHeight) {
  auto v = FailView::make({0, 108.5, 375, 459.5}, {});
  const auto& b = *v->repeatButton;
  EXPECT_NEAR(b.width(), 66.58, 0.01);
  EXPECT_NEAR(b.height(), 66.58, 0.01);
  EXPECT_NEAR(b.y(), 359.63, 0.01);
  EXPECT_NEAR(b.x(), (375 - 66.58) / 2, 0.01);
}

TEST_F(DialogTest, FailViewRepeatLeavesAndAsksTheOwnerWhenItCan) {
  auto owner = std::make_shared<RepeatOwner>();
  auto v = FailView::make({0, 108.5, 375, 558.5}, owner);
  v->show(*home->view());
  v->show(*home->view());  // moved, not added twice
  size_t overlays = 0;
  // The comparison is made first and adds 0 or 1, so this counts how often the overlay stands in
  // the parent.
  for (auto& s : home->view()->subviews()) overlays += s == v;
  EXPECT_EQ(overlays, 1u);
  EXPECT_TRUE(driver.screenContains(L("MeasurementFail_NoData")));
  ASSERT_TRUE(driver.tap(L("button_repeat")));
  EXPECT_EQ(owner->repeats, 1);
  EXPECT_FALSE(v->superview());
  EXPECT_TRUE(env.logContains("RepeatButtonMethod"));

  // The overlay has to leave on a repeat even when the owner does nothing with the call.
  auto silent = std::make_shared<SilentOwner>();
  auto w = FailView::make({0, 108.5, 375, 558.5}, silent);
  w->show(*home->view());
  ASSERT_TRUE(driver.tap(L("button_repeat")));
  EXPECT_FALSE(w->superview());
}

// Both calls must be harmless when repeated: stopping before a start leaves it stopped, and
// starting twice leaves one animation under the one key.
TEST_F(DialogTest, AnimationRunsOnePulseAtATime) {
  auto v = CustomAnimationView::make({0, 0, 150, 150});
  v->stopAnimation();  // stopped stays stopped
  EXPECT_FALSE(v->isAnimating());
  v->showAnimation();
  v->showAnimation();
  ASSERT_TRUE(v->isAnimating());
  EXPECT_EQ(v->middleView->animationKeys(), std::vector<std::string>{"keyAnimation"});
  EXPECT_EQ(v->keyAnimation->values.size(), 13u);
  EXPECT_DOUBLE_EQ(v->keyAnimation->duration, 2.5);
  // An hour is 1440 runs of the 2.5 second pulse, so an animation that ended after some number of
  // repeats would be gone by now.
  env.advance(3600);  // it pulses until stopped
  EXPECT_EQ(v->middleView->animationKeys().size(), 1u);
  v->stopAnimation();
  EXPECT_FALSE(v->isAnimating());
  EXPECT_TRUE(v->middleView->animationKeys().empty());
  // Stopping must not use the view up: it can be started again.
  v->showAnimation();
  EXPECT_TRUE(v->isAnimating());
}

// ---- calibration dialog ----

class CalibrationOwner : public AlertViewDelegate {
 public:
  // Index 1 is confirm, with both pressures as text in the dictionary; index 0 is cancel, with a
  // null value.
  void alertView_clickedButtonAtIndex(AlertView&, int64_t index,
                                      const base::Value& dictionary) override {
    answers.push_back({index, dictionary});
  }
  std::vector<std::pair<int64_t, base::Value>> answers;
};

class CalibrationTest : public DialogTest {
 protected:
  // An empty argument leaves the dialog's own preset in place, 120 over 80. Values that are given
  // are set before show(), as a caller would do it.
  std::shared_ptr<AlertView> open(const std::string& sys = "", const std::string& dia = "") {
    auto v = AlertView::initWithFrame({0, 0, 250, 260}, "Calibrate", "Enter", owner);
    v->setCenter(home->view()->bounds().center());
    if (!sys.empty()) v->setCurrentSys(sys);
    if (!dia.empty()) v->setCurrentDia(dia);
    v->show();
    return v;
  }
  std::shared_ptr<CalibrationOwner> owner = std::make_shared<CalibrationOwner>();
};

// Both ends are included: (180 - 80) / 2 + 1 = 51 systolic rows and (120 - 50) / 2 + 1 = 36
// diastolic ones.
TEST_F(CalibrationTest, ListsHoldEveryEvenValue) {
  auto v = open();
  ASSERT_EQ(v->SYS_array.size(), 51u);
  EXPECT_EQ(v->SYS_array.front(), "80");
  EXPECT_EQ(v->SYS_array.back(), "180");
  ASSERT_EQ(v->DIA_array.size(), 36u);
  EXPECT_EQ(v->DIA_array.front(), "50");
  EXPECT_EQ(v->DIA_array.back(), "120");
}

TEST_F(CalibrationTest, ConfirmWithoutTouchingReturnsThePresetValues) {
  open();
  ASSERT_TRUE(driver.tap(L("Measurement_buttonYES")));
  ASSERT_EQ(owner->answers.size(), 1u);
  EXPECT_EQ(owner->answers[0].first, 1);
  EXPECT_EQ(owner->answers[0].second, (base::Value{{"Systolic", "120"}, {"Diastolic", "80"}}));
  EXPECT_FALSE(driver.screenContains("Calibrate"));
}

// The row is the distance from the first value divided by two: 130 gives (130 - 80) / 2 = 25. An
// odd value falls to the even one below, so 85 gives row 17, which is 84. Values outside a list
// open it on the default row, 20 for systolic 120 and 15 for diastolic 80.
TEST_F(CalibrationTest, ListsOpenOnTheCurrentValueOrTheDefaultRow) {
  struct Case {
    const char *sys, *dia;
    int sysRow, diaRow;
  } cases[] = {{"130", "85", 25, 17}, {"200", "70", 20, 10}, {"70", "40", 20, 15}};
  // The highlighted row stands in the middle of the list.
  auto centred = [](ui::TableView& list, int row) {
    // The row's middle is taken in content coordinates; subtracting the scroll offset gives its
    // place in the visible list.
    ui::Rect r = list.rectForRowAtIndexPath({0, row});
    return r.midY() - list.contentOffset().y == list.height() / 2;
  };
  for (const auto& c : cases) {
    auto v = open(c.sys, c.dia);
    // One table serves both pressures, and its tag tells which list it holds. The button passed in
    // is merely the sender argument.
    v->SYSBUTTON(*v->buttonYES);
    ASSERT_FALSE(v->TableView->isHidden());
    EXPECT_EQ(v->TableView->tag(), AlertView::kSystolicListTag);
    EXPECT_EQ(v->TableView->indexPathForSelectedRow()->row, c.sysRow) << c.sys;
    EXPECT_TRUE(centred(*v->TableView, c.sysRow)) << c.sys;
    v->DIABUTTON(*v->buttonYES);  // the shared toggle closes the open list
    EXPECT_TRUE(v->TableView->isHidden());
    v->DIABUTTON(*v->buttonYES);
    ASSERT_FALSE(v->TableView->isHidden());
    EXPECT_EQ(v->TableView->tag(), AlertView::kDiastolicListTag);
    EXPECT_EQ(v->TableView->indexPathForSelectedRow()->row, c.diaRow) << c.dia;
    EXPECT_TRUE(centred(*v->TableView, c.diaRow)) << c.dia;
    // Closes the dialog so that the next case starts with a new one on the screen.
    v->NOBUTTON(*v->buttonNO);
  }
}

// Choosing a row closes the list and fills the label, but the owner hears nothing until the dialog
// is confirmed.
TEST_F(CalibrationTest, ChosenRowsAreReturnedAndCancelForgetsThem) {
  auto v = open();
  v->SYSBUTTON(*v->buttonYES);
  ASSERT_TRUE(driver.selectRow(v->TableView, {0, 25}));  // 130
  EXPECT_TRUE(v->TableView->isHidden());
  v->DIABUTTON(*v->buttonYES);
  ASSERT_TRUE(driver.selectRow(v->TableView, {0, 17}));  // 84
  EXPECT_EQ(v->labelSYS->text(), "130");
  EXPECT_EQ(v->labelDIA->text(), "84");
  ASSERT_TRUE(driver.tap(L("Measurement_buttonYES")));
  ASSERT_EQ(owner->answers.size(), 1u);
  EXPECT_EQ(owner->answers[0].second, (base::Value{{"Systolic", "130"}, {"Diastolic", "84"}}));

  // The second dialog reports to the same owner, so its answer is the second entry. A row was
  // chosen before the cancel, yet the owner must get null, and the open list has to leave the
  // screen with the dialog.
  auto w = open();
  w->SYSBUTTON(*w->buttonYES);
  ASSERT_TRUE(driver.selectRow(w->TableView, {0, 0}));
  ASSERT_TRUE(driver.tap(L("Measurement_buttonNO")));
  ASSERT_EQ(owner->answers.size(), 2u);
  EXPECT_EQ(owner->answers[1].first, 0);
  EXPECT_TRUE(owner->answers[1].second.is_null());
  EXPECT_FALSE(w->TableView->superview());
}

// A refused pair must not reach the owner, and the dialog stays open so that the values can be
// corrected.
TEST_F(CalibrationTest, ADiastolicAboveTheSystolicIsRefusedWithAMessage) {
  auto v = open("80", "120");
  ASSERT_TRUE(driver.tap(L("Measurement_buttonYES")));
  EXPECT_TRUE(owner->answers.empty());
  EXPECT_TRUE(driver.screenContains(L("Measurement_BP_alertInvalid")));
  EXPECT_TRUE(v->superview());
  // An equal pair, and then a sound one, go through.
  v->setCurrentDia("80");
  // The same dialog is confirmed again with the corrected value. Equal pressures pass, so the
  // refusal is for a diastolic strictly above the systolic.
  ASSERT_TRUE(driver.tap(L("Measurement_buttonYES")));
  ASSERT_EQ(owner->answers.size(), 1u);
  EXPECT_EQ(owner->answers[0].second, (base::Value{{"Systolic", "80"}, {"Diastolic", "80"}}));
}

// ---- measure alert popup ----

class MeasureAlertTest : public DialogTest {
 protected:
  // The base SetUp has to run as well, since the popup needs its window. Connecting comes before
  // the clearing, so the "reload" counts start from zero.
  void SetUp() override {
    DialogTest::SetUp();
    device.connect();
    device.clearPosted();
  }
  std::shared_ptr<MeasureAlertView> pop() {
    auto v = MeasureAlertView::popViewWithMeasureType(
        "Heart rate", [this] { ++successes; }, [this] { ++failures; }, [this] { ++dismissals; });
    // Lets the work queued by the popup run, so the first count down text is there when the caller
    // reads it.
    env.runUntilIdle();
    return v;
  }
  // Counts the valid frames with 0x0F as their fourth byte that reached the heart beat
  // characteristic. The size is tested before that byte is read, and each match adds one.
  size_t stopFrames() {
    size_t n = 0;
    for (const auto& r : device.wearable().received())
      n += r.valid && r.bytes.size() > 3 && r.bytes[3] == 0x0F &&
           r.characteristic == sim::wearable_uuid::heartBeat();
    return n;
  }
  DeviceHarness device{env};
  int successes = 0, failures = 0, dismissals = 0;
};

// Closing after 15 of the 40 seconds must send one stop frame, call the dismissal once and post
// one reload.
TEST_F(MeasureAlertTest, ClosingDuringTheCountDownStopsEverythingOnce) {
  auto v = pop();
  EXPECT_EQ(v->countDownLbl->text(), "40'");
  env.advance(15);
  EXPECT_EQ(v->countDownLbl->text(), "25'");
  ASSERT_TRUE(driver.tap("@alertViewClose"));
  env.advance(0.1);
  EXPECT_TRUE(v->isLeft);
  EXPECT_FALSE(v->superview());
  EXPECT_FALSE(v->backImageView);
  EXPECT_EQ(stopFrames(), 1u);
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(device.count("reload"), 1u);
  // Goes well past the moment the count down would have ended; a timer still running would now
  // report a result or send a second stop frame.
  env.advance(60);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(stopFrames(), 1u);
}

// The display reaches 00' at 40 seconds, and one second later the tip takes its place and the
// success callback is called, whatever the tip says. The popup then stays for two seconds: still
// there after 1.9, gone after 2.1.
TEST_F(MeasureAlertTest, RunningOutShowsTheTipReportsAndClosesTwoSecondsLater) {
  NetworkService::shareServeUtil()->alertTip = "Failure";
  auto v = pop();
  env.advance(40);
  EXPECT_EQ(v->countDownLbl->text(), "00'");
  env.advance(1);
  EXPECT_EQ(v->countDownLbl->text(), "Failure");
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(v->superview());
  env.advance(1.9);
  EXPECT_TRUE(v->superview());
  env.advance(0.2);
  EXPECT_FALSE(v->superview());
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(device.count("reload"), 1u);
  EXPECT_EQ(stopFrames(), 1u);
  EXPECT_EQ(NetworkService::shareServeUtil()->alertTip, "Failure");
}

// A screen presented over the first one would cover a popup added to the lower view, so the popup
// has to go to the view of the controller on top.
TEST_F(MeasureAlertTest, ShowsOnTheTopMostScreen) {
  auto top = std::make_shared<ui::ViewController>();
  home->presentViewController(std::make_shared<ui::NavigationController>(top), false);
  env.advance(1);
  auto v = pop();
  EXPECT_EQ(MeasureAlertView::appRootViewController()->view(), v->superview());
  ASSERT_TRUE(driver.tapAt({10, 100}));  // a tap on the dimming closes it too
  EXPECT_EQ(dismissals, 1);
}

// Restarts the count down of an open popup with 75 seconds. The label shows 75 modulo 60, which is
// 15, and the whole minute is not displayed.
TEST_F(MeasureAlertTest, SeventyFiveSecondsShowTheRemainderOfAMinute) {
  auto v = pop();
  v->bulidCountDownLabelwithTimeLine(75);
  env.runUntilIdle();
  EXPECT_EQ(v->countDownLbl->text(), "15'");
  env.advance(1);
  EXPECT_EQ(v->countDownLbl->text(), "14'");
}

}  // namespace
