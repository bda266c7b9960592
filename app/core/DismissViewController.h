#pragma once

#include "platform/ui/ViewController.h"

// The base of the screens presented modally from the side menu and the home screen: a white
// screen whose navigation bar has a close button on the left that dismisses it, animated.
class DismissViewController : public ui::ViewController {
 public:
  void viewDidLoad() override;
  virtual void dismissVC() {}
};
