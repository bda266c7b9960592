#pragma once

#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/ViewController.h"

// The base of the registration and PIN screens: while on screen it moves its whole view up
// when the keyboard would cover the field being edited, and back to y 0 when the keyboard
// hides.
class SCBaseViewController : public ui::ViewController {
 public:
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Keyboard handlers; the last four do nothing here.
  virtual void keyboardWillShow(const base::Notification& note);
  virtual void keyboardWillHide(const base::Notification& note);
  virtual void keyboardWillChangeFrame(const base::Notification&) {}
  virtual void keyboardDidShow(const base::Notification&) {}
  virtual void keyboardDidHide(const base::Notification&) {}
  virtual void keyboardDidChangeFrame(const base::Notification&) {}

  // How far the view is moved up in total (points).
  double totalYOffset = 0;

 private:
  std::vector<base::Observation> keyboardObservations_;
};
