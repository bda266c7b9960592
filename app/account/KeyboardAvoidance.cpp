/*
 * Measures where the field being edited ends and slides a view on request; how far to slide is
 * left to the caller.
 */
#include "app/account/KeyboardAvoidance.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace keyboard_avoidance {

std::optional<FocusedField> focusedField(ui::View& view) {
  auto keyWindow = ui::Application::shared()->keyWindow();
  auto responder = keyWindow ? keyWindow->findFirstResponder() : nullptr;
  if (!responder) return std::nullopt;
  auto parent = responder->superview();
  // The null target asks for window coordinates, so fields nested at different depths compare
  // alike; a responder without a parent keeps its own frame.
  ui::Rect r = parent ? parent->convertRect(responder->frame(), nullptr) : responder->frame();
  ui::Window* holder = view.window();
  return FocusedField{r.y + r.height, holder ? holder->height() : ui::Screen::height()};
}

void slideTo(const std::shared_ptr<ui::View>& view, double y, const base::Notification& note) {
  ui::View::animate(ui::Keyboard::animationDuration(note.userInfo), [view, y] { view->setY(y); });
}

}  // namespace keyboard_avoidance
