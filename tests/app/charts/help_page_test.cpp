// The help page: each measure's sections in order, the heart-rate values, the pages that do
// not exist, and the way back when presented and when pushed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/charts/HelpVC.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::WindowTest;

std::string L(const std::string& key) {
  return text::localized(key);
}

class HelpPage : public WindowTest {
 protected:
  // The page number is set before presenting, and the second of clock time lets the animated
  // presentation finish. The tests that loop close each page with left2() before they present the
  // next.
  std::shared_ptr<HelpVC> present(int64_t page) {
    auto help = std::make_shared<HelpVC>();
    help->selectedControl = page;
    home->presentViewController(help, true);
    env.advance(1);
    return help;
  }
  // The labels of the scroll view whose text is the localised key, in the page's order.
  static double topOf(const std::shared_ptr<HelpVC>& help, const std::string& key) {
    // Takes the top of the first label with this text. Without one it gives -1, and the strict
    // comparison in the test that uses it, which also starts at -1, then fails.
    for (auto& v : help->scrollView->subviews())
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->text() == L(key)) return l->y();
    return -1;
  }
};

struct PageCase {
  int64_t page;
  std::vector<std::string> sections;  // the texts with bullets, in order
};

TEST_F(HelpPage, EveryPageShowsItsSectionsInOrderAndEndsItsContent76PointsBelowTheLastText) {
  const PageCase pages[] = {
      {0, {"help_HRStr", "help_HR_twoStr", "help_HR_threeStr"}},
      {1,
       {"help_ECG_one_str", "help_ECG_two_str", "help_ECG_four_str", "help_ECG_five_str",
        "help_six_str", "help_sevent_str", "help_eight_str", "help_nine_str", "help_ten_str",
        "help_eleven_str"}},
      {2,
       {"help_BP_one_str", "help_BP_two_str", "help_BP_third_str", "help_BP_four_str",
        "help_BP_six_str", "help_BP_sevent_str"}},
      {3,
       {"help_BR_one_str", "help_BR_two_str", "help_BR_third_str", "help_BR_four_str",
        "help_BR_five_str"}},
      {4,
       {"help_HRV_one_str", "help_HRV_two_str", "help_HRV_three_str", "help_HRV_four_str",
        "help_HRV_five_str", "help_HRV_six_str", "help_HRV_seven_str"}},
      {5,
       {"help_STEP_one_str", "help_STEP_two_str", "help_STEP_third_str", "help_STEP_four_str",
        "help_STEP_five_str"}},
      {6,
       {"help_sleep_one_str", "help_sleep_two_str", "help_sleep_third_str", "help_sleep_four_str",
        "help_sleep_five_str"}},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    auto help = present(p.page);
    EXPECT_TRUE(driver.screenContains(L("title_info")));
    // paragraphKeys shows which sections were chosen and in what order; the positions checked
    // below show that their labels really stand in that order on the page.
    EXPECT_EQ(help->paragraphKeys, p.sections);
    ASSERT_TRUE(help->scrollView);
    double previous = -1;
    for (auto& key : p.sections) {
      double top = topOf(help, key);
      EXPECT_GT(top, previous) << key;
      previous = top;
    }
    // The content height is tied to lastBottom and not to a fixed figure, so the check holds for
    // localised texts of different lengths.
    EXPECT_DOUBLE_EQ(help->scrollView->contentSize().height, help->lastBottom + 76);
    EXPECT_EQ(help->scrollView->frame(), (ui::Rect{0, 64, 375, 667}));
    help->left2();
    env.advance(1);
    EXPECT_FALSE(home->presentedViewController());
  }
}

TEST_F(HelpPage, ParagraphsFollowOneAnotherTenPointsApartWhateverTheirLength) {
  auto help = present(3);
  double expected = 10;
  // Each label must start 10 points below the end of the one before, so the expected position is
  // carried on from the real bottom of each label. A long text passes as long as the page measures
  // it before placing the next.
  for (auto& key : help->paragraphKeys) {
    std::shared_ptr<ui::Label> label;
    for (auto& v : help->scrollView->subviews())
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->text() == L(key)) label = l;
    ASSERT_TRUE(label) << key;
    EXPECT_DOUBLE_EQ(label->y(), expected) << key;
    EXPECT_GE(label->height(), 14) << key;
    expected = label->bottom() + 10;
  }
}

TEST_F(HelpPage, HeartRatePageShowsTheCallersValues) {
  // No page number is set here, so the heart-rate page has to be the default. The three texts are
  // set before the page is presented.
  auto help = std::make_shared<HelpVC>();
  help->max_str = "120";
  help->min_str = "50";
  help->bpm_str = "80 BPM";
  home->presentViewController(help, false);
  env.advance(1);
  // The caller does not set 150; it has to come from the page itself.
  for (const char* t : {"120", "50", "80 BPM", "150"}) EXPECT_TRUE(driver.screenContains(t)) << t;
  EXPECT_TRUE(driver.screenContains(L("set_MAXIMUM")));
  EXPECT_TRUE(driver.screenContains(L("groud_too_fast")));
}

TEST_F(HelpPage, AnUnknownPageShowsOnlyTheBarAndTheHairline) {
  // The pages run from 0 to 6, so 7 is the first number past the end and -1 the first before the
  // start.
  for (int64_t page : {7, -1}) {
    auto help = present(page);
    EXPECT_FALSE(help->scrollView);
    EXPECT_TRUE(help->paragraphKeys.empty());
    EXPECT_TRUE(help->navBar);
    EXPECT_EQ(help->view()->subviews().size(), 2u);  // the bar and the hairline
    help->left2();
    env.advance(1);
  }
}

TEST_F(HelpPage, PushedItUsesTheStacksBarAndItsArrowGoesBack) {
  auto help = std::make_shared<HelpVC>();
  help->selectedControl = 5;
  auto nav = home->navigationController();
  nav->pushViewController(help, false);
  env.advance(1);
  // When pushed, the page makes no bar of its own and hands its title to the navigation item
  // instead.
  EXPECT_FALSE(help->navBar);
  EXPECT_EQ(help->navigationItem().title(), L("title_info"));
  ASSERT_TRUE(driver.tap("@leftArrow"));
  env.advance(1);
  EXPECT_EQ(nav->topViewController(), home);
}

}  // namespace
