/*
 * Puts the profile form into a scroll view below the navigation bar and connects it to its
 * surroundings according to isModal, which has to be set before the view loads because viewDidLoad
 * chooses the buttons, the form's flg and its dismissBlock from it. In menu mode the close
 * notification and the left button both end in dismiss, while dismissBlock pops the screen from
 * its stack. Keyboard observers are held from viewDidAppear to viewWillDisappear, and their
 * handlers slide the whole view, keeping the current shift in totalYOffset.
 */
#include "app/account/UserInfoController.h"

#include "app/account/KeyboardAvoidance.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/NavigationBarItems.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

void UserInfoController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  indexCount = 0;
  double w = ui::Screen::width();
  auto self = std::static_pointer_cast<UserInfoController>(shared_from_this());

  // Below the navigation bar.
  ui::Rect bounds = view()->frame();
  // The scroll view is shorter than its content: on a view 667 points high it gets 667 - 64 = 603
  // points for a form of 750, so 147 points are reached by scrolling.
  scrollerView = std::make_shared<ui::ScrollView>(
      ui::Rect{0, kBarBottom, bounds.width, bounds.height - kBarBottom});
  scrollerView->delegate = self;
  view()->addSubview(scrollerView);
  userinfoView = UserInfoView::initWithFrame({0, 0, w, kFormHeight});
  userinfoView->scrollerView = scrollerView;
  scrollerView->addSubview(userinfoView);
  scrollerView->setContentSize({w, kFormHeight});
  buildUI();

  // Sign-up mode stops at this branch: it gets an empty flg, a dismissBlock that does nothing and
  // the skip button, but no close observer and no battery item.
  if (isModal) {
    userinfoView->flg.clear();
    userinfoView->dismissBlock = [] {};
    leftBarButton();
    return;
  }
  // The observer and the block hold the controller weakly, so neither keeps it alive after it has
  // been closed.
  std::weak_ptr<UserInfoController> weak = self;
  observations_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      UserInfoView::kCloseNotification, [weak](const base::Notification&) {
        if (auto s = weak.lock()) s->dismiss();
      }));
  userinfoView->flg = UserInfoView::kFromMenu;
  leftBarButton();
  rightBarButton();
  // As the root of its stack the screen stays; the closing comes with the notification.
  userinfoView->dismissBlock = [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto nav = s->navigationController(); nav && nav->viewControllers().size() > 1)
      nav->popViewController(true);
  };
}

void UserInfoController::buildUI() {
  view()->setBackgroundColor(ui::Color::white());
  setTitle(text::localized("fuc_menu_persona"));
  navigation_bar::setLogoTitle(*this);
}

void UserInfoController::leftBarButton() {
  std::weak_ptr<UserInfoController> weak =
      std::static_pointer_cast<UserInfoController>(shared_from_this());
  if (isModal) {
    leftButton = std::make_shared<ui::Button>(ui::Rect{0, 0, 66, 44});
    leftButton->setTitle(text::localized("skip"));
    leftButton->titleLabel()->setFont(ui::Font::system(15));
    leftButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    leftButton->setTitleColor(ui::Color::rgb(128, 128, 128));
  } else {
    leftButton = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 30});
    leftButton->setImage(ui::imageNamed("leftArrow"));
    leftButton->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  }
  leftButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->dismiss();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(leftButton));
}

void UserInfoController::rightBarButton() {
  batteryItem = BatteryBarItem::attach(shared_from_this(),
                                       BatteryBarItem::optionsForScreen("UserInfoController"));
}

void UserInfoController::dismiss() {
  if (isModal) {
    ZuvoBLETool::shareInstance()->sendNotice(DeviceNotificationName::loginHomePage);
    return;
  }
  // The presented stack goes, whichever of its screens asks.
  auto nav = navigationController();
  // The navigation controller is what was presented when there is one, so it is the one to
  // dismiss. Without a stack the screen stands for itself, and if nothing presented it the call
  // does nothing.
  std::shared_ptr<ui::ViewController> presented =
      nav ? std::static_pointer_cast<ui::ViewController>(nav) : shared_from_this();
  if (presented->presentingViewController()) presented->dismissViewController(true);
}

void UserInfoController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Without this, a second appearance would add another three observers to the list and each
  // keyboard notification could be handled twice.
  keyboardObservations_.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<UserInfoController> weak =
      std::static_pointer_cast<UserInfoController>(shared_from_this());
  keyboardObservations_.push_back(
      center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n);
      }));
  keyboardObservations_.push_back(
      center.addObserver(ui::Keyboard::kWillHide, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n);
      }));
  keyboardObservations_.push_back(
      center.addObserver(ui::Keyboard::kDidShow, [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->keyboardDidShow(n);
      }));
  ui::ProgressHUD::dismiss();
}

void UserInfoController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  keyboardObservations_.clear();
}

void UserInfoController::keyboardWillShow(const base::Notification& note) {
  double h = ui::Keyboard::frameEnd(note.userInfo).height;
  // With heights 0, 260, 260 the count goes 1, 2, 3: the first two calls return, and the third
  // resets both members and moves the view.
  if (h == 0) isZero = true;
  if (isZero) {
    // A zero-height frame: that notification and the next are ignored, the third handled.
    if (++indexCount < 3) return;
    isZero = false;
    indexCount = 0;
  }
  auto v = view();
  v->removeAllAnimations();
  auto field = keyboard_avoidance::focusedField(*v);
  if (!field) return;
  if (field->bottom <= field->windowHeight - h) return;
  // With a screen and window of 667 points and a keyboard of 260, the visible part ends at 407. A
  // field whose bottom is at 500 gives an offset of 93, and the view slides to -93.
  totalYOffset = field->bottom - (ui::Screen::height() - h);
  keyboard_avoidance::slideTo(v, -totalYOffset, note);
}

void UserInfoController::keyboardWillHide(const base::Notification& note) {
  keyboard_avoidance::slideTo(view(), 0, note);
  totalYOffset = 0;
}

void UserInfoController::scrollViewWillBeginDragging(ui::ScrollView&) {
  // Ending the edit closes the keyboard, whose hide notification then brings the view back to 0.
  view()->endEditing(true);
}
