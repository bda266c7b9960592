/*
 * Keeps the list of actions and runs those whose event bits overlap the ones sent; a tap on an
 * enabled control sends TouchDown, then TouchUpInside.
 */
#include "platform/ui/Control.h"

namespace ui {

void Control::addTarget(Action action, unsigned events) {
  if (action) targets_.push_back({events, std::move(action)});
}

size_t Control::targetCount(unsigned events) const {
  size_t n = 0;
  for (auto& t : targets_)
    if (t.events & events) ++n;
  return n;
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto self = shared_from_this();  // an action may remove the control
  // Looping over a copy lets an action add or remove targets without upsetting the loop; such
  // changes count from the next send.
  auto copy = targets_;
  for (auto& t : copy)
    if (t.events & events) t.action(*this);
}

unsigned Control::state() const {
  unsigned s = Normal;
  if (highlighted_) s |= Highlighted;
  if (!enabled_) s |= Disabled;
  if (selected_) s |= Selected;
  return s;
}

void Control::performTap(Point p) {
  (void)p;
  if (!enabled_) return;
  sendActionsForControlEvents(TouchDown);
  sendActionsForControlEvents(TouchUpInside);
}

}  // namespace ui
