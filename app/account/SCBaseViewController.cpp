/*
 * Keeps the field being edited visible by sliding the screen's whole view while the keyboard is
 * up. The keyboard observers live from viewDidAppear to viewWillDisappear, so a screen that has
 * gone does not move. keyboardWillShow adds the covered part of the field to totalYOffset, and
 * keyboardWillHide slides back to 0 and clears it, so the next show starts from an unmoved view.
 */
#include "app/account/SCBaseViewController.h"

#include "app/account/KeyboardAvoidance.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

void SCBaseViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Emptied first, so that a second appearance with no disappearance between does not leave each
  // handler registered twice.
  keyboardObservations_.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  using Handler = void (SCBaseViewController::*)(const base::Notification&);
  const std::pair<const char*, Handler> table[] = {
      {ui::Keyboard::kWillShow, &SCBaseViewController::keyboardWillShow},
      {ui::Keyboard::kWillHide, &SCBaseViewController::keyboardWillHide},
      {ui::Keyboard::kWillChangeFrame, &SCBaseViewController::keyboardWillChangeFrame},
      {ui::Keyboard::kDidShow, &SCBaseViewController::keyboardDidShow},
      {ui::Keyboard::kDidHide, &SCBaseViewController::keyboardDidHide},
      {ui::Keyboard::kDidChangeFrame, &SCBaseViewController::keyboardDidChangeFrame}};
  for (const auto& [name, handler] : table) {
    keyboardObservations_.push_back(
        center.addObserver(name, [weak, handler = handler](const base::Notification& n) {
          auto self = std::dynamic_pointer_cast<SCBaseViewController>(weak.lock());
          if (self) ((*self).*handler)(n);
        }));
  }
}

void SCBaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  keyboardObservations_.clear();
}

void SCBaseViewController::keyboardWillShow(const base::Notification& note) {
  double kbH = ui::Keyboard::frameEnd(note.userInfo).height;
  auto v = view();
  v->removeAllAnimations();
  auto field = keyboard_avoidance::focusedField(*v);
  if (!field) return;
  double keyboardTop = field->windowHeight - kbH;
  if (field->bottom <= keyboardTop) return;
  // With a 568-point window and a 216-point keyboard the top is at 352, so a field ending at 400
  // adds 48.
  totalYOffset += field->bottom - keyboardTop;
  // The view's place follows the total: a second covered field adds only its own overlap.
  keyboard_avoidance::slideTo(v, -totalYOffset, note);
}

void SCBaseViewController::keyboardWillHide(const base::Notification& note) {
  keyboard_avoidance::slideTo(view(), 0, note);
  totalYOffset = 0;
}
