#pragma once

// A second WeCare root screen: the following list and the follower list in one table under two
// tabs, read into the typed records, with a pull-down reload. A following row opens the
// person's data (accepted relations only); the row button removes a relation after a
// confirmation; a follower row opens the answer popup preset from the row. It reloads the shown
// list when an answer popup reports ("WecareReloadData"). It must be the root of a navigation
// stack presented modally: its close button dismisses that stack.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/core/DismissViewController.h"
#include "app/device/BatteryBarItem.h"
#include "app/wecare/WeCareCell.h"
#include "app/wecare/WecareFollowerFriendModel.h"
#include "app/wecare/WecareFollowingFriendModel.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

class NewWeCare : public DismissViewController,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kFollowingPath = "/friends/findfollowingbycondition.action";
  static constexpr const char* kFollowerPath = "/friends/findfollowerbycondition.action";
  // Withdraws a following and removes a follower alike: the relation id names the row.
  static constexpr const char* kRemovePath = "/friends/deletefollowerinfobycondition.action";

  using FollowingRow = std::shared_ptr<WecareFollowingFriendModel>;
  using FollowerRow = std::shared_ptr<WecareFollowerFriendModel>;
  using FollowingRows = std::vector<FollowingRow>;
  using FollowerRows = std::vector<FollowerRow>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void createBaseUI();
  void initData();
  void resignerNotification();
  void buildTopView();
  void createSegmentedControl();
  void createTableView();
  void clickHandle(int segment);
  void refreshTableView();
  void reloadTableViewData() { refreshTableView(); }
  void addPeopleButtonMethod();

  int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  int tableView_numberOfRowsInSection(ui::TableView&, int) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return cell_height;
  }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override;

  void SetCellFrame(WeCareCell& cell);
  void showFollowingCell(WeCareCell& cell, const ui::IndexPath& ip);
  void showFollowerCell(WeCareCell& cell, const ui::IndexPath& ip);
  void cellButtonMethod(int row);
  // The removal confirmation for a row of the shown list.
  void showAlertView(int row);
  // Removes the relation of a following row (the user stops following) or of a follower row
  // (the person no longer follows the user); any reply reloads the shown list.
  void CancelFocusOnWithUserId(const std::string& userId, const std::string& friendsTableId);
  void DownLoadingFollowingData();
  void DownLoadingFollowerData();
  void DownLoadingFriendDetailData(const FollowingRow& row, int indexRow);

  // The rows the table shows: following rows on tab 0, follower rows on tab 1.
  const FollowingRows* shownFollowing() const { return std::get_if<FollowingRows>(&TabViewData); }
  const FollowerRows* shownFollower() const { return std::get_if<FollowerRows>(&TabViewData); }
  int selectedTab() const { return segmentControl ? segmentControl->selectedSegmentIndex() : 0; }

  double NavAndBar_Height = 64;
  double TitleView_Height = 50;
  double Button_Height = 70;
  double cell_height = 70;
  std::shared_ptr<ui::RefreshControl> Refresh;
  int didSelectRow = -1;
  FollowingRows TabViewData_1;
  FollowerRows TabViewData_2;  // refused relations left out
  std::variant<FollowingRows, FollowerRows> TabViewData;
  std::shared_ptr<ui::SegmentedControl> segmentControl;
  std::shared_ptr<ui::TableView> tableview;
  std::shared_ptr<ui::Button> addPeopleButton;
  std::shared_ptr<BatteryBarItem> batteryItem;

 private:
  std::shared_ptr<NewWeCare> self();
  void reloadLater();
  void tableHeightForTab(int segment);
  void listFailed(const char* which);
  static void placeDetail(WeCareCell& cell);
  base::Observation reloadObservation_;
};
