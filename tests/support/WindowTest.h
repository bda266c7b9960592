#pragma once

#include <memory>
#include <string>

#include "platform/ui/Driver.h"
#include "platform/ui/UI.h"
#include "tests/support/TestEnv.h"

namespace testing_support {

// A key window whose root is a navigation controller over a plain "Home" screen, for tests of
// dialogs and screens shown on top of it.
class WindowTest : public EnvTest {
 protected:
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    home = std::make_shared<ui::ViewController>();
    home->setTitle("Home");
    window->setRootViewController(std::make_shared<ui::NavigationController>(home));
    window->makeKeyAndVisible();
    env.runUntilIdle();
  }
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> home;
  ui::Driver driver;
};

// The first button below root (root included) with that title, hidden or not.
inline std::shared_ptr<ui::Button> findButton(const std::shared_ptr<ui::View>& root,
                                              const std::string& title) {
  if (!root) return nullptr;
  if (auto b = std::dynamic_pointer_cast<ui::Button>(root); b && b->currentTitle() == title)
    return b;
  for (auto& s : root->subviews())
    if (auto found = findButton(s, title)) return found;
  return nullptr;
}

}  // namespace testing_support
