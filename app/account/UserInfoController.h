#pragma once

#include <memory>
#include <vector>

#include "app/account/UserInfoView.h"
#include "app/device/BatteryBarItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The profile screen: the profile form in a scroll view. In its sign-up mode (isModal YES, the
// end of onboarding) "skip" and a successful save open the home screen; in its menu mode (NO,
// from the side menu) the back arrow closes it without saving, a successful save closes it,
// and the battery item shows the wearable's state. The view moves up when the keyboard would
// cover the field being edited.
class UserInfoController : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  // Before the screen loads: YES for sign-up, NO for the side menu.
  void setIsModal(bool modal) { isModal = modal; }
  bool isModal = true;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void buildUI();
  void leftBarButton();
  void rightBarButton();
  // Leaving: sign-up mode opens the home screen, menu mode closes the presented stack.
  void dismiss();
  void keyboardWillShow(const base::Notification& note);
  void keyboardWillHide(const base::Notification& note);
  void keyboardDidShow(const base::Notification&) {}

  void scrollViewWillBeginDragging(ui::ScrollView&) override;

  std::shared_ptr<UserInfoView> userinfoView;
  std::shared_ptr<ui::ScrollView> scrollerView;
  std::shared_ptr<ui::Button> leftButton;
  std::shared_ptr<BatteryBarItem> batteryItem;
  double totalYOffset = 0;
  int indexCount = 0;
  bool isZero = false;

  static constexpr double kFormHeight = 750;
  static constexpr double kBarBottom = 64;

 private:
  std::vector<base::Observation> observations_;
  std::vector<base::Observation> keyboardObservations_;
};
