// Touches and the keyboard as screens see them: tap-recognizer delegates hear of every touch
// as it begins, even one a control then takes; a field's delegate hears of the editing before
// the keyboard rises; the keyboard's height can be changed for its next rise.
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UI.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace ui;

class Touches : public GestureRecognizerDelegate {
 public:
  std::vector<std::string> asked;  // what each touch landed on
  bool refuse = false;
  bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, View& touched) override {
    asked.push_back(touched.kindName());
    return !refuse;
  }
};

class TouchKeyboardTest : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    screen = std::make_shared<ViewController>();
    window = std::make_shared<Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    env.runUntilIdle();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<ViewController> screen;
  Driver driver;
};

TEST_F(TouchKeyboardTest, RecognizerDelegatesHearOfEveryTouchEvenOneAControlTakes) {
  auto touches = std::make_shared<Touches>();
  int buttonTaps = 0, bodyTaps = 0;
  auto button = std::make_shared<Button>(Rect(20, 100, 120, 40));
  button->setTitle("Start");
  button->addTarget([&](Control&) { ++buttonTaps; });
  screen->view()->addSubview(button);
  auto g = std::make_shared<GestureRecognizer>([&](GestureRecognizer&) { ++bodyTaps; });
  g->delegate = touches;
  screen->view()->addGestureRecognizer(g);

  EXPECT_TRUE(driver.tap("Start"));
  EXPECT_EQ(touches->asked, (std::vector<std::string>{"Button"}));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(bodyTaps, 0);  // the control still wins

  EXPECT_TRUE(driver.tapAt({300, 500}));
  EXPECT_EQ(touches->asked.size(), 2u);  // asked once per touch
  EXPECT_EQ(bodyTaps, 1);

  touches->refuse = true;
  driver.tapAt({300, 500});
  EXPECT_EQ(bodyTaps, 1);
  driver.tap("Start");
  EXPECT_EQ(buttonTaps, 2);  // a refusal keeps only the recognizer out
}

class Editing : public TextFieldDelegate {
 public:
  std::vector<std::string>* events = nullptr;
  bool endAtOnce = false;
  void textFieldDidBeginEditing(TextField& f) override {
    events->push_back("began");
    if (endAtOnce) f.resignFirstResponder();
  }
};

TEST_F(TouchKeyboardTest, TheFieldsDelegateHearsOfTheEditingBeforeTheKeyboardRises) {
  std::vector<std::string> events;
  std::vector<double> heights;
  auto& center = base::NotificationCenter::defaultCenter();
  auto shows = center.addObserver(Keyboard::kWillShow, [&](const base::Notification& n) {
    events.push_back("show");
    heights.push_back(Keyboard::frameEnd(n.userInfo).height);
  });
  auto hides = center.addObserver(Keyboard::kWillHide, [&](const base::Notification& n) {
    events.push_back("hide");
    heights.push_back(Keyboard::frameEnd(n.userInfo).height);
  });
  auto editing = std::make_shared<Editing>();
  editing->events = &events;
  auto field = std::make_shared<TextField>(Rect(20, 100, 200, 40));
  field->delegate = editing;
  screen->view()->addSubview(field);

  EXPECT_TRUE(driver.tap(field));
  EXPECT_EQ(events, (std::vector<std::string>{"began", "show"}));
  // A new height applies from the next rise; the keyboard goes down with the height it has.
  Keyboard::setHeight(300);
  field->resignFirstResponder();
  env.runUntilIdle();
  field->becomeFirstResponder();
  EXPECT_EQ(heights, (std::vector<double>{Keyboard::kHeight, Keyboard::kHeight, 300}));
  field->resignFirstResponder();
  env.runUntilIdle();
  EXPECT_FALSE(Keyboard::isVisible());

  // A delegate that ends the editing at once keeps the keyboard down.
  events.clear();
  editing->endAtOnce = true;
  driver.tap(field);
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"began"}));
  EXPECT_FALSE(Keyboard::isVisible());
}

}  // namespace
