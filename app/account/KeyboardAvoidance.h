#pragma once

#include <memory>
#include <optional>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/View.h"

// How the account screens keep the field being edited above the keyboard.
namespace keyboard_avoidance {

// The field being edited: its bottom in window coordinates and the height of the window that
// holds the screen's view (the screen's height when the view is in none).
struct FocusedField {
  double bottom = 0;
  double windowHeight = 0;
};

// The key window's first responder as a FocusedField for `view`; none while nothing is edited.
std::optional<FocusedField> focusedField(ui::View& view);

// Moves `view` to y over the keyboard animation's duration given in the note.
void slideTo(const std::shared_ptr<ui::View>& view, double y, const base::Notification& note);

}  // namespace keyboard_avoidance
