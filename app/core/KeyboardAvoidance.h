#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

// What the screens that scroll their page clear of the keyboard share: the test whether the
// keyboard covers a line of the screen, and the observation of its will-show and will-hide
// notices.
class KeyboardAvoidance {
 public:
  // How far the page must scroll so that a line `bottom` points below the screen's top is no
  // longer under a keyboard `keyboardHeight` high; nothing when the keyboard leaves it clear.
  static std::optional<double> overlap(double bottom, double keyboardHeight);

  // Calls the screen's handlers on the keyboard's will-show and will-hide notices while the
  // returned handles are kept (the screen is held weakly).
  template <class Screen>
  static std::vector<base::Observation> observe(
      const std::shared_ptr<Screen>& screen, void (Screen::*willShow)(const base::Notification&),
      void (Screen::*willHide)(const base::Notification&)) {
    std::vector<base::Observation> handles;
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<Screen> weak = screen;
    auto call = [weak](void (Screen::*handler)(const base::Notification&)) {
      return [weak, handler](const base::Notification& n) {
        if (auto s = weak.lock()) ((*s).*handler)(n);
      };
    };
    handles.push_back(center.addObserver(ui::Keyboard::kWillShow, call(willShow)));
    handles.push_back(center.addObserver(ui::Keyboard::kWillHide, call(willHide)));
    return handles;
  }
};
