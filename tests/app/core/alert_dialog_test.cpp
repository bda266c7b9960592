/*
 * Shows CustomAlertView cards over a window with a real screen and checks their texts, the index
 * each button reports and when a card leaves. The fixture builds the screen and a recording
 * delegate; a test makes a card through one of the factories, shows it, and taps it through the
 * driver by its visible text. A card refuses taps while it pops in, so the clock has to be
 * advanced between show and tap. Progress values set on a card take effect only when the main
 * queue runs, so those tests drain it before they look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/core/CustomAlertView.h"
#include "platform/text/Localization.h"
#include "platform/ui/UI.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

// Keeps every call in order, so a check on the size also catches a button that reports twice.
struct Recorder : CustomViewDelegate {
  std::vector<std::pair<int, long>> calls;  // tag, index
  void customViewDidDismiss(CustomAlertView& v, long index) override {
    calls.emplace_back(v.tag(), index);
  }
};

// A screen under the dialogs: a navigation screen with a title, a label and a button.
class DialogTest : public EnvTest {
 protected:
  void SetUp() override {
    screen = std::make_shared<ui::ViewController>();
    screen->setTitle("Home");
    auto note = std::make_shared<ui::Label>(ui::Rect(20, 100, 300, 30));
    note->setText("Timeline of today");
    screen->view()->setBackgroundColor(ui::Color::white());
    screen->view()->addSubview(note);
    auto b = std::make_shared<ui::Button>(ui::Rect(20, 500, 200, 44));
    b->setTitle("Measure");
    b->setBackgroundColor(ui::Color::rgb(227, 18, 61));
    // Counts the taps that get through to the screen, which tells a blocked touch from one that
    // reached the button beneath the card.
    b->addTarget([this](ui::Control&) { ++screenTaps; });
    screen->view()->addSubview(b);
    window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    env.runUntilIdle();
    // The factories take the delegate as a weak pointer, so the fixture has to own it; a temporary
    // would be gone before the first tap.
    delegate = std::make_shared<Recorder>();
  }
  static ui::Rect frame() {
    // The side margin grows with the screen: at a width of 320 it is 20, which leaves a card 280
    // wide. The height of 150 is only a starting value, as the card fits itself to its message.
    double m = ui::Screen::kWidth / 320 * 20;
    return {m, (ui::Screen::kHeight - 150) / 2, ui::Screen::kWidth - 2 * m, 150};
  }
  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Recorder> delegate;
  ui::Driver driver;
  int screenTaps = 0;
};

struct KindCase {
  const char* name;
  std::function<std::shared_ptr<CustomAlertView>(const ui::Rect&,
                                                 std::weak_ptr<CustomViewDelegate>)>
      make;
  std::string buttonKey;  // the localisation key of the button pressed
  // Empty for the kinds that are made without a delegate: their button closes the card and reports
  // nothing.
  std::optional<long> index;
};

TEST_F(DialogTest, EachKindShowsOnTheKeyWindowAndReportsItsButton) {
  // The first tap closes a card, so a kind with several buttons needs one case, and one new card,
  // for each button tested.
  std::vector<KindCase> cases = {
      {"plain cancel",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_imgName(f, "x", "Log out", "Sure?", d);
       },
       "av_cancelButtonTitle", 0},
      {"plain confirm",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_imgName(f, "x", "Log out", "Sure?", d);
       },
       "confirm_btn_str", 1},
      {"picture",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_imageName(f, "guanbi", "Quit", "Quit now?", d);
       },
       "confirm_btn_str", 1},
      {"yes/no no",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_title(f, "Power", "Power off the band?", d);
       },
       "Measurement_buttonNO", 0},
      {"yes/no yes",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_title(f, "Power", "Power off the band?", d);
       },
       "Measurement_buttonYES", 1},
      {"unpair",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_UnpairTitle(f, "Unpair", "band", "Unpair it?", d);
       },
       "Measurement_buttonYES", 1},
      {"bind",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_Bindtitle(f, "Bind", "Bind this band?", d);
       },
       "Measurement_buttonNO", 0},
      {"environment top",
       [](auto f, auto d) {
         // The indexes of this kind do not follow the order of the cases: top, middle and bottom
         // report 2, 0 and 1.
         return CustomAlertView::initWithFrame_Environmenttitle(f, "Server", "Choose", d);
       },
       "other_btn_str", 2},
      {"environment middle",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_Environmenttitle(f, "Server", "Choose", d);
       },
       "other_cancel_str", 0},
      {"environment bottom",
       [](auto f, auto d) {
         return CustomAlertView::initWithFrame_Environmenttitle(f, "Server", "Choose", d);
       },
       "other_confirm_str", 1},
      {"prompt close",
       [](auto f, auto) {
         // Five arguments pick the overload that takes only texts; the four-argument one used
         // above ends with the delegate.
         return CustomAlertView::initWithFrame_title(f, "Wristband", "", "", "");
       },
       "btn_close", std::nullopt},
      {"restart completed",
       [](auto f, auto) {
         // The last text selects the form: "dian" gives the count-down without a button, while
         // "else" gives the form with the button tapped here.
         return CustomAlertView::initWithFrame_firmwaretitle(f, "Update", "", "", "else");
       },
       "cou_completed", std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One recorder serves all the cases, so the calls of the previous card must go before the next
    // is counted.
    delegate->calls.clear();
    auto dialog = c.make(frame(), delegate);
    // The tag has to come back in the recorded call, which shows that the delegate was handed this
    // card.
    dialog->setTag(1314);
    dialog->show();
    // The card was given no window, so show() must have found the key window itself.
    ASSERT_EQ(dialog->window(), window.get());
    EXPECT_TRUE(dialog->isShown());
    env.advance(0.3);  // popped in
    EXPECT_TRUE(driver.tap(text::localized(c.buttonKey)));
    EXPECT_FALSE(dialog->isShown());
    EXPECT_EQ(dialog->window(), nullptr);
    if (c.index) {
      ASSERT_EQ(delegate->calls.size(), 1u);
      EXPECT_EQ(delegate->calls[0], std::make_pair(1314, *c.index));
    } else {
      EXPECT_TRUE(delegate->calls.empty());
    }
    // The dimming view must go along with the card; left behind, it would keep covering the screen
    // in the next case.
    EXPECT_EQ(window->subviews().size(), 1u);  // only the screen is left
  }
}

TEST_F(DialogTest, DumpAndTapReachTheDialogOverTheScreenNotTheScreenBeneath) {
  auto dialog = CustomAlertView::initWithFrame_title(frame(), "Calibration",
                                                     "Calibrate the blood pressure now?", delegate);
  dialog->show();
  auto lines = driver.dump();
  // Stops the test before the fixed indexes 0 to 5 are read from a shorter list.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "== Home");
  EXPECT_EQ(lines[1], "Calibration");
  EXPECT_EQ(lines[2], "Calibrate the blood pressure now?");
  EXPECT_EQ(lines[3], "[" + text::localized("Measurement_buttonNO") + "]");
  EXPECT_EQ(lines[4], "[" + text::localized("Measurement_buttonYES") + "]");
  // The separator ends the texts of the card; those of the covered screen are still listed, but
  // cannot be tapped.
  EXPECT_EQ(lines[5], "--");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Timeline of today"), lines.end());
  // The dimmed screen takes no touches.
  EXPECT_FALSE(driver.tap("Measure"));
  EXPECT_EQ(screenTaps, 0);
  // While the card pops in it takes no tap either: the second tap of a double tap that opened
  // it goes nowhere.
  EXPECT_FALSE(driver.tap(text::localized("Measurement_buttonYES")));
  EXPECT_TRUE(delegate->calls.empty());
  EXPECT_TRUE(dialog->isShown());
  env.advance(0.3);
  EXPECT_TRUE(driver.tap(text::localized("Measurement_buttonYES")));
  EXPECT_EQ(delegate->calls.size(), 1u);
  // With the card gone the screen takes touches at once, without any further advance of the clock.
  EXPECT_TRUE(driver.tap("Measure"));
  EXPECT_EQ(screenTaps, 1);
}

TEST_F(DialogTest, ShowingTwiceLeavesOneCardAndReplaysTheAnimation) {
  auto dialog =
      CustomAlertView::initWithFrame_Bindtitle(frame(), "Bind", "Bind this band?", delegate);
  dialog->show();
  // Stops inside the first pop-in, so the second show() meets a card that is still animating.
  env.advance(0.2);
  dialog->show();
  EXPECT_EQ(window->subviews().size(), 3u);  // screen, dimming view, card
  ASSERT_NE(dialog->animationForKey("key"), nullptr);
  EXPECT_EQ(dialog->animationForKey("key")->values,
            (std::vector<double>{1.0, 1.1, 1.2, 1.1, 1.0, 0.9}));
  // Counted from the second show(), 0.3 seconds are enough for the whole animation. Its last value
  // is 0.9, yet the layer rests at 1.0, so the animation leaves no scale behind.
  env.advance(0.3);
  EXPECT_EQ(dialog->animationForKey("key"), nullptr);
  EXPECT_DOUBLE_EQ(dialog->layer.transformScale, 1.0);
  dialog->hide();
  dialog->hide();  // hiding a hidden dialog does nothing
  EXPECT_EQ(window->subviews().size(), 1u);
  // Without a delegate a button only hides it.
  auto lone = CustomAlertView::initWithFrame_title(frame(), "Power", "Power off?", {});
  lone->show();
  env.advance(0.3);
  EXPECT_TRUE(driver.tap(text::localized("Measurement_buttonYES")));
  EXPECT_FALSE(lone->isShown());
}

TEST_F(DialogTest, TransferDialogClosesItselfWhenTheBarIsFull) {
  auto dialog = CustomAlertView::initWithFrame_Friwaretitle(frame(), "Firmware",
                                                            "Sending the new firmware", delegate);
  dialog->show();
  // From another thread: nothing changes until the main queue runs.
  std::thread([dialog] { dialog->setNumber(0.5); }).join();
  EXPECT_EQ(dialog->number, 0);
  env.runUntilIdle();
  EXPECT_DOUBLE_EQ(dialog->number, 0.5);
  EXPECT_DOUBLE_EQ(dialog->progressView->progress(), 0.5);
  EXPECT_TRUE(driver.screenContains("<progress 50%>"));
  // A value above 1 counts as full: it closes the card without telling the delegate, and the bar
  // stops at 1.0.
  dialog->setNumber(1.2);
  env.runUntilIdle();
  EXPECT_FALSE(dialog->isShown());
  EXPECT_TRUE(delegate->calls.empty());
  dialog->show();
  // Showing the card again does not reset the bar.
  EXPECT_DOUBLE_EQ(dialog->progressView->progress(), 1.0);
}

TEST_F(DialogTest, RestartCountDownBarRunsBackwardsAndNeverCloses) {
  // This form shows its own localised message in place of the "m" passed in.
  auto dian = CustomAlertView::initWithFrame_firmwaretitle(frame(), "Update", "m", "i", "dian");
  ASSERT_TRUE(dian->progressTimeView);
  ASSERT_TRUE(dian->changeLabel);
  EXPECT_EQ(dian->changeLabel->text(), "..........");
  EXPECT_EQ(dian->but, nullptr);
  EXPECT_EQ(dian->msgLabel->text(), text::localized("activate_ble"));
  dian->show();
  dian->setTimeNumber(1);
  env.runUntilIdle();
  // The bar shows 1 minus the number: 1 gives an empty bar, 0.25 gives 0.75, and 0 fills it.
  EXPECT_DOUBLE_EQ(dian->progressTimeView->progress(), 0.0);
  dian->setTimeNumber(0.25);
  env.runUntilIdle();
  EXPECT_DOUBLE_EQ(dian->TimeNumber, 0.25);
  EXPECT_DOUBLE_EQ(dian->progressTimeView->progress(), 0.75);
  dian->setTimeNumber(0);
  env.runUntilIdle();
  // Unlike the transfer dialog, a full bar leaves this card open; the caller has to hide it.
  EXPECT_TRUE(dian->isShown());
  auto other =
      CustomAlertView::initWithFrame_firmwaretitle(frame(), "Update", "m", "i", "anything");
  EXPECT_TRUE(other->but);
  EXPECT_EQ(other->progressTimeView, nullptr);
  EXPECT_EQ(other->changeLabel, nullptr);
  EXPECT_EQ(other->msgLabel->text(), text::localized("zuvo_replace"));
}

TEST_F(DialogTest, PromptShowsItsOwnTextsAndTheBlockRewritesOnlyTheStatusLine) {
  auto prompt = CustomAlertView::initWithFrame_title(frame(), "Wristband", "ignored msg", "img",
                                                     "ignored change");
  EXPECT_EQ(prompt->msgLabel->text(), text::localized("msg_label_str"));
  EXPECT_EQ(prompt->changeLabel->text(), text::localized("change_label_str"));
  // An empty block has to end the test here, before it is called on the next line.
  ASSERT_TRUE(prompt->closeBlock);
  prompt->closeBlock("Found it", ui::Color::rgb(111, 112, 114));
  // The block works at once, with no run of the main queue in between.
  EXPECT_EQ(prompt->changeLabel->text(), "Found it");
  EXPECT_EQ(prompt->changeLabel->textColor(), ui::Color::rgb(111, 112, 114));
  EXPECT_EQ(prompt->titleLabel->text(), "Wristband");
  EXPECT_EQ(prompt->msgLabel->text(), text::localized("msg_label_str"));
  // The other kinds have no block.
  EXPECT_FALSE(CustomAlertView::initWithFrame_title(frame(), "a", "b", delegate)->closeBlock);
}

TEST_F(DialogTest, CardIsCentredAndFitsItsMessage) {
  auto shortOne = CustomAlertView::initWithFrame_title(frame(), "T", "Short.", delegate);
  auto longOne = CustomAlertView::initWithFrame_title(
      frame(), "T",
      "A much longer message that needs several lines in the card to be read in full by the user.",
      delegate);
  EXPECT_GT(longOne->height(), shortOne->height() + 30);
  // The card keeps x and width from the given frame; its height and y follow from the message.
  EXPECT_EQ(longOne->x(), frame().x);
  EXPECT_EQ(longOne->width(), frame().width);
  double b = longOne->height() - 15;
  // For a card 150 high, b is 135 and y is (kHeight - 143) / 2, which puts its middle 3.5 points
  // below that of the screen. The offset is the same for every height.
  EXPECT_DOUBLE_EQ(longOne->y(), (ui::Screen::kHeight - b - 8) / 2);
}

TEST_F(DialogTest, SnapshotShowsTheCardOverTheDimmedScreen) {
  auto dialog = CustomAlertView::initWithFrame_title(frame(), "Calibration",
                                                     "Calibrate the blood pressure now?", delegate);
  dialog->show();
  auto path = env.home() / "alert_dialog_snapshot.png";
  ASSERT_TRUE(driver.snapshot(path));
  auto img = draw::Image::fromFile(path);
  ASSERT_TRUE(img.hasPixels());
  // The picture has two pixels to a point, so the pixel positions below are doubled coordinates.
  EXPECT_EQ(img.pixelWidth(), 750);
  // Outside the card the white screen is dimmed; inside, the card is white.
  ui::Color dimmed = img.pixel(20, 1000);
  // Pixel (20, 1000) is the point (10, 500): left of the card's margin and also left of the
  // Measure button, which starts at x 20, so only the white background is sampled.
  EXPECT_LT(dimmed.r, 0.8);
  EXPECT_GT(dimmed.r, 0.5);
  ui::Point inCard = dialog->frame().center();
  // Samples 3 points inside the card's left edge, at half its height.
  ui::Color card = img.pixel(static_cast<int>(dialog->x() * 2 + 6), static_cast<int>(inCard.y * 2));
  EXPECT_GT(card.r, 0.95);
}

}  // namespace
