#pragma once

#include <functional>
#include <memory>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// A popup that asks the person to connect the wearable; it closes itself as soon as the BLE
// manager reports a connection, or when the person closes it (close button or a tap on the
// backdrop). Each end calls the dismiss callback once.
class ConnectBLEalertView : public ui::View {
 public:
  using Block = std::function<void()>;

  // Makes the popup, keeps the callbacks and shows it over the topmost screen.
  static std::shared_ptr<ConnectBLEalertView> popViewWithMeasureSuccess(Block success,
                                                                        Block failure,
                                                                        Block dismissBlock);
  ConnectBLEalertView();

  void showConnectingView();
  // The key window's root screen, followed through what it presents to the topmost one.
  static std::shared_ptr<ui::ViewController> appRootViewController();
  void alertBleNotify(const base::Notification& note);
  void dismissAlert();
  void handleTapPress();
  void closePopViewAction();
  // Removes the backdrop and the popup.
  void removePopup();

  bool leftLeave = false;
  std::shared_ptr<ui::View> backImageView;
  Block dismissBlock;
  Block matchBlock;
  Block failureBlock;
  Block successBlock;

  std::string kindName() const override { return "ConnectBLEalertView"; }

 private:
  void buildContent();
  void enterView(const std::shared_ptr<ui::View>& screenView);
  base::Observation connectObservation_;
  bool shown_ = false;
};
