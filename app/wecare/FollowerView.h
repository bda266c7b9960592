#pragma once

// The list of the people who follow the user or ask to. A row tap opens the answer popup
// preset from the row; a pull-down, an answer and a deletion ask the delegate to reload.

#include <memory>
#include <vector>

#include "app/wecare/UserCellFollower.h"
#include "app/wecare/WCCustomView.h"
#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

class FollowerViewDelegate {
 public:
  virtual ~FollowerViewDelegate() = default;
  virtual void DeleteUserInFollower() = 0;
};

class FollowerView : public ui::View,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public WCCustomViewDelegate,
                     public UserCellFollowerDelegate {
 public:
  static constexpr double kRefreshEnd = 1.0;

  static std::shared_ptr<FollowerView> initWithFrame(const ui::Rect& frame);
  explicit FollowerView(const ui::Rect& frame) : ui::View(frame) {}

  // Keeps a copy of the rows and reloads the table.
  void setArrayData(const std::vector<std::shared_ptr<followerModel>>& rows);
  void reloadNetworkData(bool reload);
  void refreshData();

  void WCCustomViewReloadData() override;
  void UserCellFollowerDele() override;

  int tableView_numberOfRowsInSection(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView&, const ui::IndexPath& ip) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return 70;
  }
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override;

  std::shared_ptr<ui::RefreshControl> refreshHeaderView;
  std::shared_ptr<ui::RefreshControl> refreshFooterView;
  std::shared_ptr<ui::TableView> tableView;
  std::vector<std::shared_ptr<followerModel>> arrayData;
  std::weak_ptr<FollowerViewDelegate> delegate;

  std::string kindName() const override { return "FollowerView"; }

 private:
  void initSubView();
};
