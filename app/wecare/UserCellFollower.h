#pragma once

// One row of the follower list: avatar, name, what the user shares with the follower (or
// that the follower's request waits for an answer), and the button that deletes an accepted
// follower after a confirmation.

#include <memory>
#include <string>

#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class UserCellFollowerDelegate {
 public:
  virtual ~UserCellFollowerDelegate() = default;
  // A follower was deleted.
  virtual void UserCellFollowerDele() = 0;
};

class UserCellFollower : public ui::TableViewCell {
 public:
  static constexpr const char* kDeletePath = "/friends/deletefollowerinfobycondition.action";
  static constexpr int kPendingTagBase = 555;  // 555 − index: pending rows
  static constexpr int kDeleteTagBase = 666;   // 666 + index: accepted rows

  static std::shared_ptr<UserCellFollower> make(const std::string& reuseIdentifier);
  explicit UserCellFollower(const std::string& reuseIdentifier)
      : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}

  void initCell();
  void setCellWithInfo(const std::shared_ptr<followerModel>& info, int index);
  void clearBtnClicked(ui::Button& sender);
  void alertView_clickedButtonAtIndex(int index);

  // The share line of a follower row: what the user shares with the follower.
  static std::string shareLine(const base::Value& row);

  std::shared_ptr<ui::ImageView> imageV;
  std::shared_ptr<ui::Label> nameL;
  std::shared_ptr<ui::Label> contentL;
  std::shared_ptr<ui::Button> accessBtn;
  std::string deleteUserId, deleteTableId;
  int deleteIndex = -1;
  std::weak_ptr<UserCellFollowerDelegate> delegate;

  std::string kindName() const override { return "UserCellFollower"; }
};
