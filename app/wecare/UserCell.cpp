/*
 * Shows one following record and withdraws a follow once the user confirms. The right button
 * carries the state between the two halves: setCellWithInfo puts the relation id in its title and
 * the row index in its tag, and clearBtnClicked reads both back. After confirmation the delegate
 * drops the row first and the request goes out second, so a failed request has to put the row
 * back.
 */
#include "app/wecare/UserCell.h"

#include "app/core/NetworkService.h"
#include "app/wecare/WeCareFormat.h"
#include "platform/text/Localization.h"

// initCell cannot run from the constructor: it calls shared_from_this, which needs a shared_ptr
// that already owns the cell.
std::shared_ptr<UserCell> UserCell::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<UserCell>(reuseIdentifier);
  cell->initCell();
  return cell;
}

void UserCell::initCell() {
  auto content = contentView();
  imageV = std::make_shared<ui::ImageView>(ui::Rect{20, 20, 30, 30});
  stateImage = std::make_shared<ui::ImageView>(ui::Rect{57, 30, 10, 10});
  nameL = std::make_shared<ui::Label>(ui::Rect{90, 10, 200, 30});
  nameL->setFont(ui::Font::system(15));
  contentL = std::make_shared<ui::Label>(ui::Rect{90, 30, 180, 40});
  contentL->setNumberOfLines(0);
  contentL->setFont(ui::Font::system(12));
  accessBtn = std::make_shared<ui::Button>(ui::Rect{ui::Screen::width() - 40, 20, 35, 35});
  // The cell owns the button and the button owns this handler, so a strong pointer here would keep
  // the cell alive for good.
  std::weak_ptr<UserCell> weak = std::static_pointer_cast<UserCell>(shared_from_this());
  accessBtn->addTarget([weak](ui::Control& c) {
    if (auto self = weak.lock()) self->clearBtnClicked(static_cast<ui::Button&>(c));
  });
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           imageV, stateImage, nameL, contentL, accessBtn})
    content->addSubview(v);
}

void UserCell::setCellWithInfo(const std::shared_ptr<followingModel>& info, int index) {
  // A null record reads as an empty value. The conditional yields a temporary, and the const
  // reference keeps it alive until the method returns.
  const base::Value& row = info ? info->followerInfoDic : base::Value();
  // A reused cell shows nothing of its previous row.
  stateImage->setImage(ui::Image());
  contentL->setText("");
  accessBtn->setTitle("");
  accessBtn->setBackgroundImage(ui::Image());
  accessBtn->setTag(0);
  setBackgroundColor(ui::Color::white());

  nameL->setText(WeCareFormat::displayName(row));
  imageV->setImage(WeCareFormat::avatarImage(row));
  if (auto read = WeCareFormat::stringOf(row, "readStatus"))
    stateImage->setImage(*read == "0" ? ui::imageNamed("landian") : ui::Image());
  if (auto update = WeCareFormat::stringOf(row, "testDataUpdateTimeStr"))
    contentL->setText(text::localized("refresh_last_update") + " " + *update);
  // Without a status the row keeps its name, avatar and update line, and tag 0 leaves the button
  // without effect.
  auto status = WeCareFormat::numberOf(row, "appstatus");
  if (!status) return;
  if (*status == static_cast<int>(FollowAppStatus::Accepted)) {
    accessBtn->setBackgroundImage(ui::imageNamed("zuvo-detail"));
    // Counting down keeps arrow tags below kWithdrawTagBase: row 3 gets 552, which clearBtnClicked
    // ignores.
    accessBtn->setTag(kArrowTagBase - index);
    setBackgroundColor(ui::Color::white());
    return;
  }
  auto tableId = WeCareFormat::textOf(row, "friendsTableId");
  // The title is storage for clearBtnClicked, not text for the user, hence the clear title colour
  // below.
  accessBtn->setTitle(tableId ? *tableId : std::string("(null)"));
  accessBtn->setTitleColor(ui::Color::clear());
  // Row 3 gets 669, and clearBtnClicked subtracts the base to get 3 again.
  accessBtn->setTag(kWithdrawTagBase + index);
  if (*status == static_cast<int>(FollowAppStatus::Pending)) {
    accessBtn->setBackgroundImage(ui::imageNamed("cancel"));
    contentL->setText(text::localized("weCare_following_waitingForConfirmation"));
    setBackgroundColor(ui::Color::rgb(236, 236, 237));
  } else {
    accessBtn->setBackgroundImage(ui::imageNamed("whiteCancel"));
    contentL->setText(text::localized("weCare_following_notConfirmed"));
    setBackgroundColor(ui::Color::rgb(118, 0, 0, 0.8));
  }
}

void UserCell::clearBtnClicked(ui::Button& sender) {
  if (sender.tag() < kWithdrawTagBase) return;
  // The target is copied when the button is tapped, because the cell may be refilled for another
  // row while the alert is open; setCellWithInfo leaves these fields alone.
  deleteUserId = WeCareFormat::userId();
  deleteTableId = sender.titleForState(ui::Normal);
  deleteIndex = sender.tag() - kWithdrawTagBase;
  std::weak_ptr<UserCell> weak = std::static_pointer_cast<UserCell>(shared_from_this());
  WeCareFormat::alert(
      text::localized("weCare_follower_prompt"), text::localized("weCare_follower_whether"),
      {text::localized("weCare_follower_confirm"), text::localized("weCare_follower_cancle")},
      [weak](int index) {
        if (auto self = weak.lock()) self->alertView_clickedButtonAtIndex(index);
      });
}

void UserCell::alertView_clickedButtonAtIndex(int index) {
  // Index 0 is the confirm title, first in the list given to the alert.
  if (index != 0) return;
  std::shared_ptr<followingModel> dropped;
  const int at = deleteIndex;
  // Stays null when the delegate is gone or the index is outside the list; the failure handler
  // then restores nothing.
  if (auto d = delegate.lock()) dropped = d->deleteDataWithIndex(at);
  // The handlers hold the delegate and not the cell, so the outcome still reaches the list if the
  // cell is gone by then.
  std::weak_ptr<UserCellDelegate> list = delegate;
  NetworkService::requestWithUrl(
      WeCareFormat::url(kUnfollowPath), "post",
      {{"userId", deleteUserId}, {"friendsTableId", deleteTableId}}, std::nullopt,
      [list](const base::Value&) {
        if (auto d = list.lock()) d->HdeleteUser();
      },
      [list, at, dropped](const net::NetError&) {
        // The server still has the follow: the row comes back.
        if (auto d = list.lock(); d && dropped) d->restoreDataWithIndex(at, dropped);
      });
}
