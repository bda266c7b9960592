/*
 * Takes a popup card from its appearance to a single closing path. Building the card puts it over
 * a dimming view and starts a one-second timer; tick rewrites the label until the count is used
 * up, then endSteps shows the outcome text and arms a second, one-shot timer. The close button, a
 * tap on the dimming view and that second timer all lead to dismissAlert, where closed_ lets the
 * closing work run once. The outcome text lives in the shared NetworkService object, so it
 * outlasts the card and has to be put back after use.
 */
#include "app/measurement/MeasureAlertView.h"

#include <cstdio>

#include "app/core/NetworkService.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

std::shared_ptr<MeasureAlertView> MeasureAlertView::popViewWithMeasureType(const std::string& title,
                                                                           Block success,
                                                                           Block failure,
                                                                           Block dismiss) {
  // The width scales with the screen while the height is fixed: a 320-point screen gives a
  // 245-point card with the close button at x 205.
  double W = ui::Screen::width() * 245 / 320;
  auto card = std::make_shared<MeasureAlertView>(ui::Rect{0, 0, W, 150});
  card->successBlock = std::move(success);
  card->failureBlock = std::move(failure);
  card->dismissBlock = std::move(dismiss);

  auto titleLabel = std::make_shared<ui::Label>(ui::Rect{25, 20, 200, 30});
  titleLabel->setText(title);
  titleLabel->setFont(ui::Font::system(16));
  card->addSubview(titleLabel);
  auto line = std::make_shared<ui::View>(ui::Rect{30, 50, W - 60, 1});
  line->setBackgroundColor(ui::Color::lightGray());
  card->addSubview(line);
  auto close = std::make_shared<ui::Button>(ui::Rect{W - 40, 20, 15, 15});
  close->setImage(ui::imageNamed("alertViewClose"));
  close->addTarget(card, &MeasureAlertView::closePopViewAction);
  card->addSubview(close);
  card->countDownLbl = std::make_shared<ui::Label>(ui::Rect{20, 75, W - 40, 30});
  card->countDownLbl->setFont(ui::Font::system(16));
  card->countDownLbl->setTextAlignment(ui::TextAlign::Center);
  card->countDownLbl->setLineBreakMode(ui::LineBreak::WordWrap);
  card->countDownLbl->setNumberOfLines(0);
  card->addSubview(card->countDownLbl);
  // Comes last because it needs the finished card: shared_from_this() works only once a shared_ptr
  // owns the object, so not in the constructor, and the first tick writes to countDownLbl.
  card->showConnectingView();
  return card;
}

MeasureAlertView::MeasureAlertView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white());
  layer.cornerRadius = 10;
  layer.masksToBounds = true;
}

std::shared_ptr<ui::ViewController> MeasureAlertView::appRootViewController() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return nullptr;
  auto top = window->rootViewController();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void MeasureAlertView::showConnectingView() {
  bulidCountDownLabelwithTimeLine(40);
  auto top = appRootViewController();
  if (!top) return;
  auto host = top->view();
  if (!backImageView) {
    backImageView = std::make_shared<ui::View>(host->bounds());
    backImageView->setBackgroundColor(ui::Color::black());
    backImageView->setAlpha(0.6);
    // The card owns the dimming view, which holds the recognizer, so a strong capture here would
    // be a cycle that keeps the card alive.
    std::weak_ptr<MeasureAlertView> weak =
        std::static_pointer_cast<MeasureAlertView>(shared_from_this());
    backImageView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
          if (auto s = weak.lock()) s->handleTapPress();
        }));
  }
  // The dimming view goes in before the card, so the card lies above it and receives its own
  // touches.
  host->addSubview(backImageView);
  host->addSubview(shared_from_this());
  setCenter(host->bounds().center());
}

void MeasureAlertView::bulidCountDownLabelwithTimeLine(int seconds) {
  remaining_ = seconds;
  std::weak_ptr<MeasureAlertView> weak =
      std::static_pointer_cast<MeasureAlertView>(shared_from_this());
  timer_ = base::Timer::repeating(
      base::seconds(1),
      [weak] {
        if (auto s = weak.lock()) s->tick();
      },
      /*fireNow=*/true);
}

void MeasureAlertView::tick() {
  // Zero is still shown: a start of 40 gives "40'" at once and "00'" 40 seconds later, and the
  // tick after that ends the count.
  if (remaining_ >= 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d'", remaining_ % 60);
    countDownLbl->setText(text);
    --remaining_;
    return;
  }
  timer_.cancel();
  endSteps();
}

void MeasureAlertView::endSteps() {
  auto net = NetworkService::shareServeUtil();
  // The tip is read before successBlock runs, so a text that the block sets would not appear on
  // this card.
  countDownLbl->setText(net->alertTip);
  if (successBlock) successBlock();
  std::weak_ptr<MeasureAlertView> weak =
      std::static_pointer_cast<MeasureAlertView>(shared_from_this());
  ended_ = true;
  closeTimer_ = base::Timer::once(base::seconds(2), [weak] {
    if (auto s = weak.lock()) s->dismissAlert();
  });
}

void MeasureAlertView::closePopViewAction(ui::Control&) {
  isLeft = true;
  dismissAlert();
}

void MeasureAlertView::handleTapPress() {
  isLeft = true;
  dismissAlert();
}

// Dropping the dimming view as well lets a later showConnectingView build a new one to the bounds
// of its host.
void MeasureAlertView::removeFromSuperviewAndDimming() {
  if (backImageView) {
    backImageView->removeFromSuperview();
    backImageView.reset();
  }
  removeFromSuperview();
}

void MeasureAlertView::dismissAlert() {
  // A user can close the card during the two seconds after the end step; the one-shot timer may
  // then call again, and without this test the stop frame and "reload" would go out twice.
  if (closed_) return;
  closed_ = true;
  // The superview may hold the last reference to the card, so this one keeps the object alive
  // until the method returns.
  auto keep = shared_from_this();
  removeFromSuperviewAndDimming();
  auto tool = ZuvoBLETool::shareInstance();
  auto frame = DataSendPeripheral::shareInstance()->datarequestFuctionOperationMessageWithCMD(
      DeviceCommand::StopMeasurement);
  if (!frame.empty() && tool->characteristic_heartBeat)
    tool->sendCode(frame, tool->characteristic_heartBeat);
  timer_.cancel();
  // The tip text serves one count-down; the next one starts from "Failure" again.
  if (ended_) NetworkService::shareServeUtil()->alertTip = "Failure";
  // The owner's block runs before "reload" is posted, so whatever the block changes is in place
  // when the observers react.
  if (dismissBlock) dismissBlock();
  base::NotificationCenter::defaultCenter().post("reload");
}
