// The find-a-person screen and the keyboard: the body scrolls the field being edited clear of
// the keyboard and back to its place when the keyboard goes, only while the screen is shown;
// and leaving the country list without a pick takes the dialling code (and the number) away,
// again at every touch until a country is picked.
#include <gtest/gtest.h>

#include <optional>

#include "app/wecare/careFindController.h"
#include "platform/text/Localization.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "tests/support/WindowTest.h"

namespace {

std::string L(const char* key) {
  return text::localized(key);
}

class FindPersonKeyboard : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    find = std::make_shared<careFindController>();
    home->navigationController()->pushViewController(find, false);
    env.runUntilIdle();
  }
  double offset() { return find->userScrollView->contentOffset().y; }
  // A finger on an empty part of the body, low on the screen.
  void tapBody() {
    driver.tapAt({ui::Screen::width() - 10, ui::Screen::height() - 10});
    env.runUntilIdle();
  }
  void pick(const std::string& country) {
    find->countryButtonMenth();
    const auto& names = find->tableArray;
    auto it = std::find(names.begin(), names.end(), country);
    ASSERT_NE(it, names.end());
    ASSERT_TRUE(driver.selectRow(find->myTableView, {0, static_cast<int>(it - names.begin())}));
  }
  std::shared_ptr<careFindController> find;
};

TEST_F(FindPersonKeyboard, TheBodyScrollsTheEditedFieldClearOfTheKeyboardAndBack) {
  // Fields at rest: the number field ends at 240, the e-mail field at 190; 80 points of room
  // are kept under them.
  struct Case {
    const char* name;
    bool mail;
    double keyboard;
    std::optional<double> scrolledTo;  // none: the body stays at rest
  };
  const Case cases[] = {
      {"number field, the usual keyboard", false, ui::Keyboard::kHeight, std::nullopt},
      {"number field, a keyboard reaching just its room", false, 667 - 320, std::nullopt},
      {"number field, a tall keyboard", false, 400, 320 - (667 - 400)},
      {"e-mail field, a keyboard clear of it", true, 380, std::nullopt},
      {"e-mail field, a tall keyboard", true, 400, 270 - (667 - 400)},
  };
  EXPECT_DOUBLE_EQ(offset(), -careFindController::kBarHeight);  // content under the bar
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mail) {
      find->changEmailClick();
    } else {
      find->changPhoneClick();
    }
    ui::Keyboard::setHeight(c.keyboard);
    ASSERT_TRUE(driver.tap(c.mail ? find->mailSearch : find->searchPeople));
    ASSERT_TRUE(ui::Keyboard::isVisible());
    EXPECT_DOUBLE_EQ(offset(), c.scrolledTo.value_or(-careFindController::kBarHeight));
    tapBody();
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_DOUBLE_EQ(offset(), -careFindController::kBarHeight);
  }
}

TEST_F(FindPersonKeyboard, OnlyTheShownScreenFollowsTheKeyboard) {
  ui::Keyboard::setHeight(400);
  driver.tap(find->searchPeople);
  ASSERT_DOUBLE_EQ(offset(), 53);
  tapBody();

  // Another screen in front: its field raises the keyboard, the find screen stays put.
  auto front = std::make_shared<ui::ViewController>();
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 600, 200, 40});
  front->view()->addSubview(field);
  home->navigationController()->pushViewController(front, false);
  env.runUntilIdle();
  field->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(offset(), -careFindController::kBarHeight);
  field->resignFirstResponder();
  env.runUntilIdle();

  // Back in front, it follows again.
  home->navigationController()->popViewController(false);
  env.runUntilIdle();
  driver.tap(find->searchPeople);
  EXPECT_DOUBLE_EQ(offset(), 53);
}

TEST_F(FindPersonKeyboard, LeavingTheCountryListWithoutAPickTakesTheDiallingCodeAway) {
  pick("Italy");
  EXPECT_EQ(find->prefix->text(), "+39");
  driver.tap(find->searchPeople);
  driver.type("3331234567");
  tapBody();  // with a country picked, touches change nothing
  EXPECT_EQ(find->searchPeople->text(), "3331234567");
  EXPECT_EQ(find->prefix->text(), "+39");

  // The list is opened again (a tap on the country field) and closed by a tap outside it.
  ASSERT_TRUE(driver.tapTag(careFindController::kCountryButtonTag));
  ASSERT_TRUE(find->popoverView->isShown());
  tapBody();
  EXPECT_FALSE(find->popoverView->isShown());
  EXPECT_EQ(find->prefix->text(), L("set_urgent_information_prefix"));
  EXPECT_EQ(find->countryLabel->text(), L("set_urgent_information_country"));
  EXPECT_EQ(find->searchPeople->text(), "");
  EXPECT_EQ(find->countTextFeild->text(), "Italy");  // the name stays

  // Until a country is picked, every touch does it again, even one on a field or a button:
  // a number typed now is gone by the time the search is pressed.
  driver.tap(find->searchPeople);
  driver.type("3331234567");
  EXPECT_EQ(find->searchPeople->text(), "3331234567");
  driver.tap(find->foundButton);
  env.runUntilIdle();
  EXPECT_EQ(find->searchPeople->text(), "");
  EXPECT_EQ(ui::ProgressHUD::status(), L("error_input"));

  // A tap on a row belongs to the list: the pick stands, and touches change nothing again.
  pick("Italy");
  EXPECT_EQ(find->prefix->text(), "+39");
  EXPECT_EQ(find->flag, 1);
  driver.tap(find->searchPeople);
  driver.type("3331234567");
  tapBody();
  EXPECT_EQ(find->searchPeople->text(), "3331234567");
}

}  // namespace
