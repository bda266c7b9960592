#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/ViewController.h"

// The navigation-bar item of the main screens: a Bluetooth icon ("OpenBLE" or "CloseBLE") and,
// while the state allows it, the battery picture with the last reported percentage. It follows
// "battery_state_result" and the screen's refresh notifications for as long as it lives (the
// screen keeps it).
class BatteryBarItem {
 public:
  enum class StateSource { Bound, Connected, BoundOrConnected };

  struct Options {
    StateSource source = StateSource::Bound;
    std::vector<std::string> refreshNames{"isBind"};
    bool acceptZero = false;
    bool buildOnMainQueueLater = false;
    bool handlesBattery = true;
  };
  // The options of a screen by its class name (the table of the screens); unknown screens get
  // the default (bound, "isBind", zero ignored).
  static Options optionsForScreen(const std::string& screenClass);

  // Builds the item on the screen's navigation bar and starts observing.
  static std::shared_ptr<BatteryBarItem> attach(const std::shared_ptr<ui::ViewController>& host,
                                                Options options);

  BatteryBarItem(std::weak_ptr<ui::ViewController> host, Options options);

  // Builds (or rebuilds) the item: a new container replaces the screen's right bar item.
  void rightBarButton();
  void parsingBatteryStateData(const base::Notification& n);
  void BLEisBindNotice(const base::Notification& n);
  void bLEisConnectNotice(const base::Notification& n);

  std::shared_ptr<ui::View> barView() const { return container_; }
  const Options& options() const { return options_; }

  // The BLE manager's state as the item reads it.
  struct BLEState {
    bool isBind = false;
    bool isConnected = false;
  };
  // Read from the shared BLE manager.
  static BLEState bleState();
  // The app-wide battery text ("85%", NetworkService's Battery), empty until the first report.
  static std::string battery();
  static void setBattery(const std::string& text);

 private:
  void observe();
  void rebuild();
  std::weak_ptr<ui::ViewController> host_;
  Options options_;
  std::shared_ptr<ui::View> container_;
  std::vector<base::Observation> observations_;
  std::weak_ptr<BatteryBarItem> self_;
};
