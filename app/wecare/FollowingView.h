/*
 * Keeps the followed rows in a public vector that the table reads by index, and links the row
 * cells with the screen that owns the list. Cells report through the UserCellDelegate methods, and
 * the view passes requests on through FollowingViewDelegate. Views should be created with
 * initWithFrame(), since the constructor alone makes neither the table nor the push subscription.
 */
#pragma once

// The list of the people the user follows or asked to follow. A row tap asks the delegate to
// open the person; a pull-down, an unfollow from a row and a follow-request push ask it to
// reload the list.

#include <memory>
#include <vector>

#include "app/wecare/UserCell.h"
#include "app/wecare/WeCareListRecords.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

class FollowingViewDelegate {
 public:
  virtual ~FollowingViewDelegate() = default;
  virtual void UserInfoPushView(const std::shared_ptr<followingModel>& row) = 0;
  virtual void HrefreshV() = 0;
};

class FollowingView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public UserCellDelegate {
 public:
  static constexpr const char* kNOTIFICATIONNAMEH = "NOTIFICATIONNAMEH";
  // Seconds between a refresh request and the end of its animation.
  static constexpr double kRefreshEnd = 1.0;

  static std::shared_ptr<FollowingView> initWithFrame(const ui::Rect& frame);
  explicit FollowingView(const ui::Rect& frame) : ui::View(frame) {}

  void reloadNetworkData(bool reload);
  void refreshData();
  void receiveMessage();

  // UserCellDelegate
  void HdeleteUser() override;
  // Takes a row out ahead of a possible restoreDataWithIndex(); the index is a position in
  // arrayData at the time of the call.
  std::shared_ptr<followingModel> deleteDataWithIndex(int index) override;
  void restoreDataWithIndex(int index, const std::shared_ptr<followingModel>& row) override;

  // Table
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
  // Row whose opening was last requested, or -1 for none.
  int selectFlag = -1;
  // Last tapped row, recorded even when the tap is ignored or fails.
  int row = 0;
  std::shared_ptr<ui::TableView> tableView;
  // Assigning it does not redraw anything; the table shows the change after refreshData() or
  // another reload.
  std::vector<std::shared_ptr<followingModel>> arrayData;
  std::weak_ptr<FollowingViewDelegate> delegate;

  std::string kindName() const override { return "FollowingView"; }

 private:
  void initSubView();
  // Stored in the view so that the push subscription belongs to it.
  base::Observation pushObservation_;
};
