#pragma once

// One row of the following list: avatar, unread dot, display name, the last update or the
// state of the follow, and the right button (the arrow of an accepted follow, or the button
// that withdraws a pending or refused one after a confirmation).

#include <memory>
#include <string>

#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class UserCellDelegate {
 public:
  virtual ~UserCellDelegate() = default;
  // The unfollow was answered.
  virtual void HdeleteUser() {}
  // Drops the row at the index; gives the row dropped (nothing when the index is outside).
  virtual std::shared_ptr<followingModel> deleteDataWithIndex(int index) = 0;
  // Puts a dropped row back at its index (the unfollow did not reach the server).
  virtual void restoreDataWithIndex(int index, const std::shared_ptr<followingModel>& row) = 0;
};

class UserCell : public ui::TableViewCell {
 public:
  static constexpr const char* kUnfollowPath = "/friends/deletefollowinginfobycondition.action";
  static constexpr int kArrowTagBase = 555;     // 555 − index: accepted rows
  static constexpr int kWithdrawTagBase = 666;  // 666 + index: pending and refused rows

  static std::shared_ptr<UserCell> make(const std::string& reuseIdentifier);
  explicit UserCell(const std::string& reuseIdentifier)
      : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}

  void initCell();
  void setCellWithInfo(const std::shared_ptr<followingModel>& info, int index);
  void clearBtnClicked(ui::Button& sender);
  void alertView_clickedButtonAtIndex(int index);

  std::shared_ptr<ui::ImageView> imageV;
  std::shared_ptr<ui::Label> nameL;
  std::shared_ptr<ui::ImageView> stateImage;
  std::shared_ptr<ui::Label> contentL;
  std::shared_ptr<ui::Button> accessBtn;
  // The unfollow being confirmed: user id, friendsTableId, row index.
  std::string deleteUserId, deleteTableId;
  int deleteIndex = -1;
  std::weak_ptr<UserCellDelegate> delegate;

  std::string kindName() const override { return "UserCell"; }
};
