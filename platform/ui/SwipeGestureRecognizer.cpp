/*
 * Finds who answers a swipe by climbing from the touched view, ending at the first view where a
 * recognizer fires.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

namespace ui {

bool SwipeGestureRecognizer::swipe(View& view, SwipeDirection direction) {
  Point start = view.pointInWindow(view.bounds().center());
  for (View* v = &view; v; v = v->superviewPtr()) {
    bool fired = false;
    // A copy of the list, so an action may add or remove recognizers during the loop.
    auto gestures = v->gestureRecognizers();
    for (auto& g : gestures) {
      auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(g);
      if (!swipe || !swipe->enabled || swipe->direction != direction) continue;
      auto d = swipe->delegate.lock();
      if (d && !d->gestureRecognizer_shouldReceiveTouch(*swipe, view)) continue;
      swipe->windowLocation_ = start;
      if (swipe->action) swipe->action(*swipe);
      fired = true;
    }
    if (fired) return true;
  }
  return false;
}

}  // namespace ui
