#include "app/account/SCBaseViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

void SCBaseViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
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
  auto keyWindow = ui::Application::shared()->keyWindow();
  auto responder = keyWindow ? keyWindow->findFirstResponder() : nullptr;
  if (!responder) return;
  auto parent = responder->superview();
  ui::Rect r = parent ? parent->convertRect(responder->frame(), nullptr) : responder->frame();
  double fieldBottom = r.y + r.height;
  ui::Window* holder = v->window();
  double windowHeight = holder ? holder->height() : ui::Screen::height();
  double keyboardTop = windowHeight - kbH;
  if (fieldBottom <= keyboardTop) return;
  totalYOffset += fieldBottom - keyboardTop;
  // The view's place follows the total: a second covered field adds only its own overlap.
  double y = -totalYOffset;
  ui::View::animate(ui::Keyboard::animationDuration(note.userInfo), [v, y] { v->setY(y); });
}

void SCBaseViewController::keyboardWillHide(const base::Notification& note) {
  auto v = view();
  ui::View::animate(ui::Keyboard::animationDuration(note.userInfo), [v] { v->setY(0); });
  totalYOffset = 0;
}
