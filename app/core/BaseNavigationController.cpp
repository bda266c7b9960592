/*
 * Adds a back button and a logo whenever a screen is pushed above the root, and pops the top
 * screen when that button is pressed. On loading, it keeps the swipe gesture's earlier delegate
 * and makes itself the navigation delegate.
 */
#include "app/core/BaseNavigationController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

void BaseNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  originDelegate = interactivePopGestureRecognizer().delegate.lock();
  delegate = std::dynamic_pointer_cast<ui::NavigationControllerDelegate>(shared_from_this());
}

void BaseNavigationController::pushViewController(std::shared_ptr<ui::ViewController> vc,
                                                  bool animated) {
  ui::NavigationController::pushViewController(vc, animated);
  // The base class has already pushed, so a size of 1 means the root, which has nothing to go back
  // to.
  if (!vc || viewControllers().size() <= 1) return;
  auto back = std::make_shared<ui::Button>(ui::Rect(0, 0, 40, 35));
  back->setImage(ui::imageNamed("leftArrow"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  back->addTarget([weak](ui::Control&) {
    if (auto self = std::dynamic_pointer_cast<BaseNavigationController>(weak.lock()))
      self->backAction();
  });
  vc->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  double w = ui::Screen::kWidth;
  // Centred at a fifth of the screen width: on 320 points x is 160 - 32 = 128 and the width 64.
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - w / 10, 5, w / 5, 27));
  logo->setImage(ui::imageNamed("mainmenu1"));
  navigationBar()->addSubview(logo);
}

void BaseNavigationController::backAction() {
  popViewController(true);
}
