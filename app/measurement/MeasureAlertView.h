#pragma once

// A small popup card for a running measurement: a title, a close button and a 40-second
// count-down. When the count-down runs out it shows the server client's tip text, reports to
// its owner and closes itself 2 s later; whenever it closes it sends the stop command to the
// wearable and posts "reload".

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class MeasureAlertView : public ui::View {
 public:
  using Block = std::function<void()>;

  // Builds the card and shows it over the top-most screen. Returns the card (callers may
  // ignore it; the screen's view keeps it).
  static std::shared_ptr<MeasureAlertView> popViewWithMeasureType(const std::string& title,
                                                                  Block success, Block failure,
                                                                  Block dismiss);
  explicit MeasureAlertView(const ui::Rect& frame);

  void showConnectingView();
  void bulidCountDownLabelwithTimeLine(int seconds);
  // The key window's root screen followed through what it presents, to the last one.
  static std::shared_ptr<ui::ViewController> appRootViewController();
  void closePopViewAction(ui::Control& sender);
  void handleTapPress();
  void dismissAlert();
  void removeFromSuperviewAndDimming();

  Block successBlock;
  Block failureBlock;  // kept; nothing calls it
  Block dismissBlock;
  std::shared_ptr<ui::Label> countDownLbl;
  std::shared_ptr<ui::View> backImageView;
  bool isLeft = false;

  std::string kindName() const override { return "MeasureAlertView"; }

 private:
  void tick();
  void endSteps();
  base::Timer timer_;
  base::Timer closeTimer_;
  int remaining_ = 0;
  bool closed_ = false;
  bool ended_ = false;
};
