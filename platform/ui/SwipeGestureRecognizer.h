#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class SwipeDirection { Right, Left, Up, Down };

// A swipe recognizer: calls its action when a finger swipes in its direction over its view or
// a view inside it. Taps do not fire it.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  explicit SwipeGestureRecognizer(Action action = nullptr,
                                  SwipeDirection direction = SwipeDirection::Right)
      : GestureRecognizer(std::move(action)), direction(direction) {}

  SwipeDirection direction;
  bool recognizesTaps() const override { return false; }

  // A finger swipes over the view: the swipe recognizers for that direction on the view and
  // then on its ancestors, the innermost that has one first, fire. True when one fired.
  static bool swipe(View& view, SwipeDirection direction);
};

}  // namespace ui
