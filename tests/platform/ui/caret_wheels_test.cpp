// What a person does on a desktop beside tapping: moves a field's caret and edits where it is,
// pastes, turns picker wheels by rows, and taps a field beside a hint bubble.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/ui/Keyboard.h"
#include "platform/ui/UI.h"
#include "tests/support/WindowTest.h"

namespace {

using namespace ui;
using testing_support::WindowTest;

// Records every change the field asks its delegate about.
class ChangeRecorder : public TextFieldDelegate {
 public:
  std::vector<std::string> asked;
  bool textField_shouldChangeCharactersInRange_replacementString(
      TextField&, size_t location, size_t length, const std::string& replacement) override {
    asked.push_back(std::to_string(location) + "+" + std::to_string(length) + ":" + replacement);
    return true;
  }
};

class CaretTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    field = std::make_shared<TextField>(Rect(20, 100, 200, 30));
    field->delegate = recorder;
    home->view()->addSubview(field);
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<View>(field)));
  }
  std::shared_ptr<TextField> field;
  std::shared_ptr<ChangeRecorder> recorder = std::make_shared<ChangeRecorder>();
};

TEST_F(CaretTest, KeysMoveTheCaretAndTypingGoesWhereItIs) {
  EXPECT_EQ(field->dumpText(), "{|}");
  driver.type("abc");
  field->moveCaret(CaretMove::Left);
  field->moveCaret(CaretMove::Left);
  driver.type("X");
  EXPECT_EQ(field->dumpText(), "{aX|bc}");
  field->moveCaret(CaretMove::Home);
  field->deleteBackward();  // nothing before the caret
  field->deleteForward();
  EXPECT_EQ(field->dumpText(), "{|Xbc}");
  field->moveCaret(CaretMove::End);
  field->moveCaret(CaretMove::Right);  // nothing after the end
  field->deleteForward();
  field->deleteBackward();
  EXPECT_EQ(field->dumpText(), "{Xb|}");
  // The delegate is asked about each change at its place.
  EXPECT_EQ(recorder->asked,
            (std::vector<std::string>{"0+0:a", "1+0:b", "2+0:c", "1+0:X", "0+1:", "2+1:"}));
  // Leaving and coming back puts the caret at the end.
  field->moveCaret(CaretMove::Home);
  field->resignFirstResponder();
  EXPECT_EQ(field->dumpText(), "{Xb}");
  field->becomeFirstResponder();
  EXPECT_EQ(field->dumpText(), "{Xb|}");
}

TEST_F(CaretTest, TheCaretStepsOverWholeCharactersAndAPasteIsOneChange) {
  driver.type("añ€");
  field->moveCaret(CaretMove::Left);
  EXPECT_EQ(field->caret(), 3u);  // before the three bytes of the euro sign
  field->moveCaret(CaretMove::Left);
  field->deleteForward();
  EXPECT_EQ(field->text(), "a€");
  recorder->asked.clear();
  field->insertText("pasted text");
  EXPECT_EQ(recorder->asked, (std::vector<std::string>{"1+0:pasted text"}));
  EXPECT_EQ(field->dumpText(), "{apasted text|€}");
  // New text from the program puts the caret at its end.
  field->setText("new");
  EXPECT_EQ(field->dumpText(), "{new|}");
}

// A key press of a control character (a backspace byte typed through a pipe, a pasted tab)
// puts nothing into a field; a text view keeps its line breaks.
TEST_F(CaretTest, ControlCharactersNeverReachAField) {
  driver.type("000000\b\b");
  field->insertText("\t1\x7f\r\n");
  EXPECT_EQ(field->text(), "0000001");
  auto view = std::make_shared<TextView>(Rect(20, 200, 200, 80));
  home->view()->addSubview(view);
  view->insertText("a\b\nb\x1b");
  EXPECT_EQ(view->text(), "a\nb");
}

// Fields reached by text: by their placeholder, by the label on their row or just above
// them; the screen dump shows a field's tag when asked.
TEST_F(CaretTest, AFieldIsTappedByItsLabelAndTheDumpShowsItsTag) {
  field->resignFirstResponder();
  auto label = [&](const char* text, Rect frame) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    home->view()->addSubview(l);
  };
  auto password = std::make_shared<TextField>(Rect(120, 300, 200, 40));
  password->setTag(7);
  home->view()->addSubview(password);
  label("Password", {20, 300, 90, 40});
  auto email = std::make_shared<TextField>(Rect(20, 420, 300, 40));
  home->view()->addSubview(email);
  label("E-mail", {20, 390, 100, 21});
  label("Far away", {20, 520, 100, 21});
  env.runUntilIdle();
  struct Case {
    const char* text;
    std::shared_ptr<TextField> field;
  } cases[] = {{"Password", password}, {"E-mail", email}};
  for (const auto& c : cases) {
    ASSERT_TRUE(driver.tap(c.text)) << c.text;
    EXPECT_TRUE(c.field->isEditing()) << c.text;
  }
  // A label with no field near it is a label.
  EXPECT_EQ(driver.tapReport("Far away").named->kindName(), "Label");
  auto dump = driver.dump(true);
  EXPECT_NE(std::find(dump.begin(), dump.end(), "{} #7"), dump.end());
  dump = driver.dump();
  EXPECT_NE(std::find(dump.begin(), dump.end(), "{}"), dump.end());
}

// The keyboard covers the bottom of the screen while a field is edited, and a picture of the
// window shows it there.
TEST_F(CaretTest, TheKeyboardIsDrawnWhereItCoversTheScreen) {
  auto pixel = [&](double y) {
    auto picture = window->snapshot(1);
    cairo_surface_t* s = picture.surface();
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) +
                static_cast<size_t>(y) * static_cast<size_t>(cairo_image_surface_get_stride(s));
    const auto* p = reinterpret_cast<const uint32_t*>(row) + 5;
    return *p & 0xffffffu;
  };
  double bottom = Screen::height() - 10;
  EXPECT_EQ(Keyboard::frame(),
            Rect(0, Screen::height() - Keyboard::kHeight, Screen::width(), Keyboard::kHeight));
  EXPECT_EQ(pixel(bottom), 0xd1d4d9u);
  field->resignFirstResponder();
  env.runUntilIdle();
  EXPECT_TRUE(Keyboard::frame().isEmpty());
  EXPECT_NE(pixel(bottom), 0xd1d4d9u);
}

class WheelsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    date = std::make_shared<DatePicker>(Rect(0, 300, 375, 216));
    date->datePickerMode = DatePickerMode::Date;
    date->addTarget([this](Control&) { ++changes; }, ValueChanged);
    home->view()->addSubview(date);
  }
  std::shared_ptr<DatePicker> date;
  int changes = 0;
};

struct TurnCase {
  int year, month, day;
  int wheel;  // 0 month, 1 day, 2 year
  int rows;
  const char* shown;
};

TEST_F(WheelsTest, DateWheelsTurnByRowsAndKeepTheDayInTheMonth) {
  const TurnCase cases[] = {
      {2024, 1, 31, 0, 1, "2024-02-29"},    // into a shorter month: its last day
      {2023, 3, 31, 0, -1, "2023-02-28"},   //
      {1990, 12, 15, 0, 1, "1990-01-15"},   // the month wheel goes round; the year stays
      {2023, 2, 28, 1, 1, "2023-02-01"},    // so does the day wheel, within the month
      {2023, 5, 1, 1, -1, "2023-05-31"},    //
      {2024, 2, 29, 2, -44, "1980-02-29"},  // the year wheel, to a leap year and not
      {2024, 2, 29, 2, -1, "2023-02-28"},   //
      {2026, 12, 18, 1, -1, "2026-12-17"},  //
  };
  for (const auto& c : cases) {
    date->setLocalDate(c.year, c.month, c.day, 10, 30);
    int before = changes;
    date->turnWheel(c.wheel, c.rows);
    EXPECT_EQ(date->shownText(), c.shown) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(changes, before + 1);
  }
  // The wheels lie left to right: month, day, year.
  EXPECT_EQ(date->wheelAt({20, 100}), 0);
  EXPECT_EQ(date->wheelAt({190, 100}), 1);
  EXPECT_EQ(date->wheelAt({360, 100}), 2);
  // A tap on the row above the middle of the year wheel turns it back one; a tap on the
  // middle row does nothing.
  date->setLocalDate(1980, 5, 17);
  ASSERT_TRUE(driver.tapAt({360, 300 + 108 - Wheels::kRowHeight}));
  EXPECT_EQ(date->shownText(), "1979-05-17");
  int before = changes;
  ASSERT_TRUE(driver.tapAt({360, 300 + 108}));
  EXPECT_EQ(changes, before);
}

// A list wheel of 0 to 9.
class Digits : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(PickerView&) override { return 1; }
  int pickerView_numberOfRowsInComponent(PickerView&, int) override { return 10; }
  void pickerView_didSelectRow_inComponent(PickerView&, int row, int) override {
    picked.push_back(row);
  }
  std::vector<int> picked;
};

TEST_F(WheelsTest, AListWheelTurnsWithinItsRows) {
  auto digits = std::make_shared<Digits>();
  auto wheel = std::make_shared<PickerView>(Rect(0, 50, 375, 216));
  wheel->dataSource = digits;
  wheel->delegate = digits;
  home->view()->addSubview(wheel);
  wheel->turnWheel(0, 3);
  wheel->turnWheel(0, -5);  // stops at the first row
  wheel->turnWheel(0, -1);  // already there: no pick
  wheel->turnWheel(0, 20);  // stops at the last
  // A tap two rows above the middle.
  ASSERT_TRUE(driver.tapAt({100, 50 + 108 - 2 * Wheels::kRowHeight}));
  EXPECT_EQ(digits->picked, (std::vector<int>{3, 0, 9, 7}));
  EXPECT_EQ(wheel->dumpText(), "<picker 7>");
}

TEST_F(WheelsTest, TheTapThatPutsAHintAwayAlsoReachesTheFieldUnderIt) {
  auto field = std::make_shared<TextField>(Rect(20, 100, 200, 30));
  home->view()->addSubview(field);
  auto bubble = [&](bool passes) {
    auto hint = std::make_shared<Popover>();
    hint->tapsPassThrough = passes;
    hint->showAtPoint({100, 200}, PopoverPosition::Down,
                      std::make_shared<Label>(Rect(0, 0, 150, 25)), home->view());
    return hint;
  };
  // A list in a bubble: the tap outside only closes it.
  auto list = bubble(false);
  ASSERT_TRUE(driver.tapAt({120, 115}));
  EXPECT_FALSE(list->isShown());
  EXPECT_FALSE(field->isEditing());
  // A hint: the same tap also starts editing the field, so typing goes there.
  auto hint = bubble(true);
  ASSERT_TRUE(driver.tapAt({120, 115}));
  EXPECT_FALSE(hint->isShown());
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(driver.type("kept"));
  EXPECT_EQ(field->text(), "kept");
}

}  // namespace
