#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// A navigation controller with the app's back button: every screen pushed above the first
// gets a back arrow on the left and the logo in the bar.
class BaseNavigationController : public ui::NavigationController,
                                 public ui::GestureRecognizerDelegate,
                                 public ui::NavigationControllerDelegate {
 public:
  using ui::NavigationController::NavigationController;

  void viewDidLoad() override;
  void pushViewController(std::shared_ptr<ui::ViewController> vc, bool animated) override;
  void backAction();
  int preferredStatusBarStyle() const override { return 0; }

  // The swipe-back gesture's delegate from before this controller took over.
  std::shared_ptr<ui::GestureRecognizerDelegate> originDelegate;
};
