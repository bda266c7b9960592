// The keyboard-aware base screen: the view moves up by the part of the edited field that the
// keyboard would cover, follows the total when the focus passes to another covered field, and
// comes back to y 0 when the keyboard hides.
#include <gtest/gtest.h>

#include "app/account/RegisterPhoneView.h"
#include "app/account/SCBaseViewController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UI.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr double kKeyboardTop = ui::Screen::kHeight - ui::Keyboard::kHeight;  // 451

class KeyboardBaseTest : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    screen = std::make_shared<SCBaseViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    env.runUntilIdle();
  }
  // A field whose bottom edge lies at `bottom` while the view is at rest.
  std::shared_ptr<ui::TextField> field(double bottom) {
    auto f = std::make_shared<ui::TextField>(ui::Rect{20, bottom - 40, 200, 40});
    screen->view()->addSubview(f);
    return f;
  }
  double y() { return screen->view()->y(); }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<SCBaseViewController> screen;
};

TEST_F(KeyboardBaseTest, TwoCoveredFieldsInTurnMoveTheViewByTheTotalOverlapOnce) {
  auto first = field(600);
  auto second = field(620);
  first->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(screen->totalYOffset, 600 - kKeyboardTop);
  EXPECT_DOUBLE_EQ(y(), -(600 - kKeyboardTop));

  // The second field is measured where it is now (already moved up): 20 more points.
  second->becomeFirstResponder();
  env.runUntilIdle();
  EXPECT_DOUBLE_EQ(screen->totalYOffset, 620 - kKeyboardTop);
  EXPECT_DOUBLE_EQ(y(), -(620 - kKeyboardTop));
  EXPECT_TRUE(ui::Keyboard::isVisible());

  screen->view()->endEditing(true);
  env.runUntilIdle();
  EXPECT_FALSE(ui::Keyboard::isVisible());
  EXPECT_DOUBLE_EQ(y(), 0);
  EXPECT_DOUBLE_EQ(screen->totalYOffset, 0);
}

TEST_F(KeyboardBaseTest, AFieldAboveOrExactlyAtTheKeyboardTopMovesNothing) {
  for (double bottom : {kKeyboardTop, 200.0}) {
    auto f = field(bottom);
    f->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(y(), 0) << bottom;
    EXPECT_DOUBLE_EQ(screen->totalYOffset, 0) << bottom;
    f->resignFirstResponder();
    env.runUntilIdle();
  }
}

TEST_F(KeyboardBaseTest, AScreenThatIsCoveredNoLongerFollowsTheKeyboard) {
  auto over = std::make_shared<ui::ViewController>();
  screen->presentViewController(over, false);
  env.runUntilIdle();
  auto f = std::make_shared<ui::TextField>(ui::Rect{20, 600, 200, 40});
  over->view()->addSubview(f);
  f->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(y(), 0);
  EXPECT_DOUBLE_EQ(screen->totalYOffset, 0);
}

TEST(RegisterPhoneViewTest, KeepsItsOwnFrameWhateverFrameItIsMadeWith) {
  auto v = RegisterPhoneView::initWithFrame({5, 6, 7, 8});
  EXPECT_EQ(v->frame(), (ui::Rect{0, 0, RegisterPhoneView::kWidth, RegisterPhoneView::kHeight}));
  EXPECT_EQ(v->areaLabel->text(), RegisterPhoneView::kInitialCode);
  for (auto& tf : {v->phoneNumberTF, v->repeatPhoneTF}) {
    ASSERT_TRUE(tf->leftView);
    EXPECT_DOUBLE_EQ(tf->leftView->width(), 7);
    EXPECT_EQ(tf->leftViewMode, ui::ViewMode::Always);
  }
}

}  // namespace
