#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/account/AccountScreens.h"
#include "app/core/CustomAlertView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/PairZuvoReturnScreen.h"
#include "platform/base/Timer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class RegisterController;

// The settings screen: nine actions on the wearable and the account (power off, versions,
// about, unpair, LED colours, plug-in, calibration reset, the maker account, log out). Log out
// is the app's stop: it erases the user's files and settings and returns to the registration.
class SettingsViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public CustomViewDelegate,
                               public PairZuvoReturnScreen,
                               public account_screens::ReturnScreen {
 public:
  enum Row { PowerOff, Versions, About, Unpair, Led, Plugin, Calibration, MakerAccount, LogOut };
  static constexpr int kPowerOffTag = 1001;
  static constexpr int kUnpairTag = 1004;
  static constexpr int kCalibrationTag = 1006;
  static constexpr int kLogOutTag = 1007;
  // The second question of a log-out whose queued measurements could not be sent.
  static constexpr int kUnsentTag = 1008;
  // How long log-out waits for the queued measurements' upload.
  static constexpr double kUploadWaitSeconds = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void buildUI();
  void presentHomeViewController();
  void initDataSource();
  void kzrNetworking(int opens, int row);
  void gotoRegisterVC();
  // Told of the registration screen that log-out makes the root (the app's wiring keeps it
  // as the app delegate's registration screen).
  static std::function<void(const std::shared_ptr<RegisterController>&)>& registerScreenShown();

  // ui::TableViewDataSource / ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return 55;
  }
  double tableView_heightForHeaderInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;

  // CustomViewDelegate
  void customViewDidDismiss(CustomAlertView& view, long index) override;

  std::shared_ptr<ui::TableView> tableView;
  std::vector<std::string> dataSource;
  std::string string;
  long selectFlag = -1;
  std::shared_ptr<CustomAlertView> dialog;  // the question on screen

 private:
  void ask(int tag);
  void powerOff();
  void unpair();
  void resetCalibration();
  // Log-out's confirmation: queued measurements are sent first while online.
  void logOutConfirmed();
  void waitForUpload(double waited);
  void logOut();

  std::shared_ptr<BatteryBarItem> battery_;
  base::Timer uploadWait_;
};
