#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/CustomAlertView.h"
#include "app/device/BatteryBarItem.h"
#include "app/device/ZuvoCell.h"
#include "app/device/ZuvoDeviceModel.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The wearables registered under the maker account, kept on the account page: the list, the
// registration of the wearable bound to this phone under a typed name, renaming and removal;
// when the bound wearable is listed already, it offers to unbind it.
class PairZuvoVC : public ui::ViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ZuvoCellDelegate,
                   public CustomViewDelegate {
 public:
  static constexpr int kUnbindDialogTag = 1009;
  // The status and navigation bars over the page (its top inset and its offset at rest), and
  // the room kept under the row being renamed.
  static constexpr double statusBarHight = 64;
  static constexpr double TitleView_Height = 44;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Inputs of the opener.
  base::Value ZuvoDataDic;
  bool isSetting = false;

  std::shared_ptr<ZuvoModel> KzrModel = std::make_shared<ZuvoModel>();
  std::vector<std::shared_ptr<ZuvoDeviceModel>> ZuvoArray;
  std::shared_ptr<ui::TableView> ZuvoTableView;
  std::shared_ptr<ui::ScrollView> BaseScrollView;
  std::shared_ptr<ui::View> pairZuvoView, addZuvoView;
  std::shared_ptr<ui::Label> deviceID;
  std::shared_ptr<ui::TextField> insertTextField;
  std::shared_ptr<ui::Button> pairButton, addButton;
  std::shared_ptr<CustomAlertView> unbindDialog;
  long tableCount = 0;

  // The account page's four requests.
  void GetInfoZuvoKzrid(const std::string& kzrid);
  void AddZuvoKzrid(const std::string& kzrid, const std::string& name);
  void EditZuvoKzr(const std::string& kzrid, const std::string& name,
                   const std::string& deviceIdZuvo);
  void DeleteZuvo(const std::string& deviceIdZuvo, const std::string& kzrid);

  void pairButtonMethod();
  void AddButtonMethod();
  void showAddButton();
  void showPairNewZuvoButton();
  // Pops back to the PairZuvoReturnScreen on the navigation stack, if there is one.
  void dismissblack();
  void removeKeyBoard();

  // Keyboard: the page scrolls the row being renamed clear of it, and back when it goes.
  double keyboardEndingFrameHeight(const base::Value& userInfo) const;
  void keyboardWillAppear(const base::Notification& note);
  void keyboardWillDisappear(const base::Notification& note);

  // ZuvoCellDelegate
  void editButtonMethod(ui::Button& button) override;
  void delegeButtonMethod(ui::Button& button) override;
  // CustomViewDelegate
  void customViewDidDismiss(CustomAlertView& view, long index) override;
  // ui::TableViewDataSource / ui::TableViewDelegate
  int tableView_numberOfRowsInSection(ui::TableView&, int) override {
    return static_cast<int>(ZuvoArray.size());
  }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return 80;
  }

 private:
  void createNavBar();
  void createBasePage();
  void buildKzrModel();
  void reloadList();
  // Posts one request to the account page with the fields every request carries.
  void post(const std::string& action, base::Value fields,
            std::function<void(const base::Value&)> onReply);
  std::shared_ptr<ZuvoCell> cellAt(long row);
  std::shared_ptr<BatteryBarItem> battery_;
  std::vector<base::Observation> keyboardObservations_;
  std::vector<base::Observation> stateObservations_;
};
