/*
 * Shows a modal popup over the topmost screen until the wearable connects or the person closes it.
 * The factory stores the callbacks, builds the content and then shows the popup, which starts
 * listening for connection notifications. Connection, close button and backdrop tap all lead to
 * one dismissal routine. A shown flag guards that routine, so whichever comes first ends the
 * showing and the others find nothing to do.
 */
#include "app/device/ConnectBLEalertView.h"

#include "app/core/DeviceNotificationNames.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {
// The popup is a square scaled from a 320-point-wide layout: 245 points there, 490 on a 640-point
// screen.
double side() {
  return ui::Screen::width() * 245 / 320;
}
}  // namespace

ConnectBLEalertView::ConnectBLEalertView() : ui::View(ui::Rect(0, 0, side(), side())) {}

std::shared_ptr<ConnectBLEalertView> ConnectBLEalertView::popViewWithMeasureSuccess(Block success,
                                                                                    Block failure,
                                                                                    Block dismiss) {
  // The popup must be owned by a shared_ptr before buildContent and showConnectingView run, as
  // both call shared_from_this.
  auto popup = std::make_shared<ConnectBLEalertView>();
  popup->matchBlock = std::move(success);
  popup->failureBlock = std::move(failure);
  popup->dismissBlock = std::move(dismiss);
  popup->buildContent();
  popup->showConnectingView();
  return popup;
}

void ConnectBLEalertView::buildContent() {
  const double s = side();
  setBackgroundColor(ui::Color::white());
  layer.cornerRadius = 10;
  setClipsToBounds(true);

  auto title = std::make_shared<ui::Label>(ui::Rect(30, 20, 50, 20));
  title->setText(text::localized("ble_zuvo"));
  addSubview(title);
  auto line = std::make_shared<ui::View>(ui::Rect(30, 60, s - 60, 1));
  line->setBackgroundColor(ui::Color::gray());
  addSubview(line);
  auto upper = std::make_shared<ui::Label>(ui::Rect(45, 70, s - 90, 50));
  upper->setText(text::localized("ble_up_str"));
  upper->setTextColor(ui::Color::gray());
  upper->setFont(ui::Font::system(16));
  upper->setNumberOfLines(2);
  upper->setLineBreakMode(ui::LineBreak::WordWrap);
  addSubview(upper);
  auto lower = std::make_shared<ui::Label>(ui::Rect(0, s - 40, s, 30));
  lower->setText(text::localized("ble_down_str"));
  lower->setTextAlignment(ui::TextAlign::Center);
  addSubview(lower);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(80, 120, s - 160, s - 160));
  picture->setImage(ui::imageNamed("iconbgd_dialogcontent"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(picture);
  auto close = std::make_shared<ui::Button>(ui::Rect(s - 60, 20, 30, 30));
  close->setImage(ui::imageNamed("alertViewClose"));
  close->setTag(1);
  // The button belongs to the popup, so its handler holds the popup weakly; a strong capture would
  // keep both alive for good.
  std::weak_ptr<ConnectBLEalertView> weak =
      std::static_pointer_cast<ConnectBLEalertView>(shared_from_this());
  close->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->closePopViewAction();
  });
  addSubview(close);
}

// Returns null when there is no key window or the window has no root screen.
std::shared_ptr<ui::ViewController> ConnectBLEalertView::appRootViewController() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return nullptr;
  auto top = window->rootViewController();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void ConnectBLEalertView::showConnectingView() {
  auto screen = appRootViewController();
  // With no screen to show on, the popup stays hidden and unsubscribed. As shown_ remains false,
  // dismissAlert will then not call the callback.
  if (!screen) return;
  auto screenView = screen->view();
  // Only the size lasts from this frame: enterView centres the popup straight afterwards,
  // replacing the position above the screen.
  setFrame(ui::Rect((screenView->width() - width()) / 2, -height(), width(), height()));
  enterView(screenView);
  shown_ = true;
  std::weak_ptr<ConnectBLEalertView> weak =
      std::static_pointer_cast<ConnectBLEalertView>(shared_from_this());
  connectObservation_ = base::NotificationCenter::defaultCenter().addObserver(
      DeviceNotificationName::BLEisConnect, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->alertBleNotify(note);
      });
}

void ConnectBLEalertView::enterView(const std::shared_ptr<ui::View>& screenView) {
  // Reused if still present; removePopup clears it, so the next showing creates one with the
  // bounds of the screen it appears on.
  if (!backImageView) {
    backImageView = std::make_shared<ui::View>(screenView->bounds());
    backImageView->setBackgroundColor(ui::Color::black());
    backImageView->setAlpha(0.6);
    std::weak_ptr<ConnectBLEalertView> weak =
        std::static_pointer_cast<ConnectBLEalertView>(shared_from_this());
    backImageView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
          if (auto self = weak.lock()) self->handleTapPress();
        }));
  }
  screenView->addSubview(backImageView);
  // Added after the backdrop so that the popup lies above it and is not dimmed.
  screenView->addSubview(shared_from_this());
  setCenter(screenView->bounds().center());
}

void ConnectBLEalertView::alertBleNotify(const base::Notification&) {
  // The notification alone does not close the popup; the BLE tool must also report a connection at
  // this moment.
  if (!ZuvoBLETool::shareInstance()->isConnected) return;
  std::weak_ptr<ConnectBLEalertView> weak =
      std::static_pointer_cast<ConnectBLEalertView>(shared_from_this());
  // Moves the view changes and the callback to the main queue. If the person closes the popup
  // before this runs, dismissAlert finds shown_ false and returns.
  base::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->dismissAlert();
  });
}

void ConnectBLEalertView::dismissAlert() {
  // One end per showing: a late connection report after a close calls nothing.
  if (!shown_) return;
  // Cleared before the callback runs, so a callback that calls dismissAlert again returns at once
  // instead of recursing.
  shown_ = false;
  connectObservation_.reset();
  // The handlers hold a strong self during this call, which keeps the popup alive for the callback
  // below even if the view tree held the last other reference.
  removePopup();
  if (dismissBlock) dismissBlock();
}

void ConnectBLEalertView::removePopup() {
  if (backImageView) {
    backImageView->removeFromSuperview();
    backImageView.reset();
  }
  removeFromSuperview();
}

void ConnectBLEalertView::handleTapPress() {
  // Set before dismissing so that the dismiss callback can already tell a close by the person from
  // one caused by a connection.
  leftLeave = true;
  dismissAlert();
}

void ConnectBLEalertView::closePopViewAction() {
  // Same order as for the backdrop tap: the flag has to be in place when the callback runs.
  leftLeave = true;
  dismissAlert();
}
