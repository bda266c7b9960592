/*
 * Gives a modally presented screen its white background and a back-arrow button whose tap
 * dismisses it.
 */
#include "app/core/DismissViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Types.h"

void DismissViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 44, 44));
  auto close = std::make_shared<ui::Button>(ui::Rect(0, 7, 30, 30));
  close->setImage(ui::imageNamed("leftArrow"));
  // The screen's navigation item leads to the button and the button keeps this closure, so a
  // strong capture would stop the screen from being freed.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  close->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->dismissViewController(true);
  });
  holder->addSubview(close);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(holder));
}
