#pragma once

// The data of one followed person, opened by the second WeCare screen with a ready detail
// record: a title bar that drops down a list of the other accepted people, the head (icon,
// display name editable on the screen only, last update), the band of the kinds shared, and
// the person's measurements in one folding section per day, all expanded at first.

#include <memory>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "app/core/HomePublicMethod.h"
#include "app/device/BatteryBarItem.h"
#include "app/wecare/FollowingDetailModel.h"
#include "app/wecare/WecareFollowingFriendModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class NewDetailVC : public ui::ViewController,
                    public ui::TextFieldDelegate,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
 public:
  static constexpr size_t kMaxName = 12;  // UTF-16 units

  void viewDidLoad() override;

  void createBaseUI();
  void initData();
  // Shows the day lists (a missing or empty list changes nothing).
  void addTableViewData(const std::vector<EachModelList>& days);
  void dismiss();
  void sizeTofitName();
  void sizeToFitTextField();
  void expandButtonClicked(int section);
  void EditButtonMethod();
  void DelegateButtonMethod();
  void reductionName();
  void textFiledDidChange();
  void changeFriendTextFieldMethod();
  void DownLoadingFriendDetailData(const std::shared_ptr<WecareFollowingFriendModel>& row,
                                   int indexRow);
  void editName() {}

  // The display name of a switcher row.
  static std::string rowName(const WecareFollowingFriendModel& row);
  // The shared-kinds band of a detail record.
  static std::string shareText(const FollowingDetailModel& model);

  void textFieldDidBeginEditing(ui::TextField& field) override;

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override;
  double tableView_heightForHeaderInSection(ui::TableView& table, int) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table,
                                                             int section) override;
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;

  double NavAndBar_Height = 64;
  double TitleView_Height = 50;
  double Heard_Height = 80;
  double width_20 = 20, width_40 = 40, width_30 = 30;
  std::string oldName;
  std::string changeName;
  std::shared_ptr<FollowingDetailModel> DetailModel;  // set before the screen loads
  std::string FriendName;
  std::vector<std::shared_ptr<WecareFollowingFriendModel>> friendArray;
  std::vector<EachModelList> tableViewData;
  std::shared_ptr<ui::TextField> titleTextField;  // tag 0
  std::shared_ptr<ui::ImageView> rightView;
  std::shared_ptr<ui::TableView> tableview_1;  // tag 0, the switcher
  std::shared_ptr<ui::TableView> tableview_2;  // tag 1, the days
  std::vector<std::string> titleArray;
  std::vector<std::string> ExpendedArray;
  std::shared_ptr<HomePublicMethod> publicMethod;
  std::shared_ptr<ui::View> titleView;
  std::shared_ptr<ui::View> HeardView;
  std::shared_ptr<ui::ImageView> PhotoImageView;
  std::shared_ptr<ui::TextField> NameTextField;  // tag 1
  std::shared_ptr<ui::Button> EditButton;
  std::shared_ptr<ui::Button> DeleteButton;
  std::shared_ptr<ui::Label> lastUpdateTime;
  std::shared_ptr<ui::Label> ShareLabel;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  std::shared_ptr<NewDetailVC> self();
  void buildTitleBar();
  void buildHead();
  void showPerson(const FollowingDetailModel& model);
  std::string titleText(const std::string& name) const;
  bool editBegun_ = false;
};
