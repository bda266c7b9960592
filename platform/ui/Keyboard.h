#pragma once

#include "platform/base/Value.h"
#include "platform/ui/Types.h"

namespace ui {

// The on-screen keyboard. It rises whenever a text field takes the focus (again when the
// focus passes from one field to another) and goes one turn of the run loop after the last
// field gave the focus up. Each change is announced on the default notification centre under
// the phone's names, with the keyboard's end frame (window coordinates), its animation
// duration and its animation curve as user information.
class Keyboard {
 public:
  static constexpr const char* kWillShow = "UIKeyboardWillShowNotification";
  static constexpr const char* kDidShow = "UIKeyboardDidShowNotification";
  static constexpr const char* kWillHide = "UIKeyboardWillHideNotification";
  static constexpr const char* kDidHide = "UIKeyboardDidHideNotification";
  static constexpr const char* kWillChangeFrame = "UIKeyboardWillChangeFrameNotification";
  static constexpr const char* kDidChangeFrame = "UIKeyboardDidChangeFrameNotification";

  // User-information keys: the frame as {"x", "y", "width", "height"}, seconds, curve number.
  static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
  static constexpr const char* kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
  static constexpr const char* kCurveKey = "UIKeyboardAnimationCurveUserInfoKey";

  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr int kAnimationCurve = 7;

  // Called by text fields as they take and give up the focus.
  static void fieldDidBeginEditing();
  static void fieldDidEndEditing();

  static bool isVisible();
  // Where it covers the screen while it is up (window coordinates); empty while it is down.
  static Rect frame();
  // The height of the keyboard from its next rise (kHeight until set).
  static void setHeight(double points);
  static double height();

  // Readers of a notification's user information (absent or malformed: zero).
  static Rect frameEnd(const base::Value& userInfo);
  static double animationDuration(const base::Value& userInfo);
  static int animationCurve(const base::Value& userInfo);
};

}  // namespace ui
