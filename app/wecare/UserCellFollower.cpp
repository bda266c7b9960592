/*
 * Shows one follower record and deletes a follower once the user confirms. The status picks one of
 * two looks: a pending request with a hint, or a share line with a delete button whose title holds
 * the relation id and whose tag holds the row index. Deletion reads those two back, posts them,
 * and tells the delegate only after a successful reply, so the list stays unchanged until then.
 */
#include "app/wecare/UserCellFollower.h"

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/text/Localization.h"

// The cell must be owned by a shared_ptr before initCell runs, since that method takes a weak
// pointer to it through shared_from_this.
std::shared_ptr<UserCellFollower> UserCellFollower::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<UserCellFollower>(reuseIdentifier);
  cell->initCell();
  return cell;
}

void UserCellFollower::initCell() {
  auto content = contentView();
  imageV = std::make_shared<ui::ImageView>(ui::Rect{20, 20, 30, 30});
  nameL = std::make_shared<ui::Label>(ui::Rect{90, 10, 150, 30});
  nameL->setFont(ui::Font::system(15));
  contentL = std::make_shared<ui::Label>(ui::Rect{90, 30, 180, 40});
  contentL->setNumberOfLines(0);
  contentL->setFont(ui::Font::system(10));
  accessBtn = std::make_shared<ui::Button>(ui::Rect{ui::Screen::width() - 40, 20, 35, 35});
  // A weak pointer avoids a cycle of cell, button and handler.
  std::weak_ptr<UserCellFollower> weak =
      std::static_pointer_cast<UserCellFollower>(shared_from_this());
  accessBtn->addTarget([weak](ui::Control& c) {
    if (auto self = weak.lock()) self->clearBtnClicked(static_cast<ui::Button&>(c));
  });
  content->addSubview(imageV);
  content->addSubview(nameL);
  content->addSubview(contentL);
  content->addSubview(accessBtn);
}

std::string UserCellFollower::shareLine(const base::Value& row) {
  // A kind counts as shared only when its field matches the text "1".
  auto is1 = [&row](const char* key) { return WeCareFormat::isText(row, key, "1"); };
  // These two fields feed one entry, FM, which needs both present and at least one equal to "1".
  // Mood "1" with fatigue "0" lists it; mood "1" with no fatigue field does not.
  auto mood = WeCareFormat::stringOf(row, "careMood");
  auto fatigue = WeCareFormat::stringOf(row, "careFatigue");
  std::string youShare = text::localized("weCare_follower_youShare");
  std::string line =
      youShare + ":" +
      WeCareFormat::joinKinds({
          {"weCare_follower_BP", is1("careBloodPressure")},
          {"weCare_follower_BR", is1("careBreathRate")},
          {"weCare_follower_ECG", is1("careEcg")},
          {"weCare_follower_FM", mood && fatigue && (*mood == "1" || *fatigue == "1")},
          {"weCare_follower_HR", is1("careHeartRate")},
          {"weCare_follower_Steps", is1("careSteps")},
          {"weCare_follower_Sleep", is1("careSleepQuality")},
      });
  // The comma serves as the sign that at least one kind was joined. With none, the bare label is
  // returned, without the colon added above.
  if (line.find(',') == std::string::npos) return youShare;
  // Drops the last character, the separator left after the final kind.
  line.pop_back();
  return line;
}

void UserCellFollower::setCellWithInfo(const std::shared_ptr<followerModel>& info, int index) {
  // A null record is read as an empty value, so the row falls back to the default name and stops
  // at the status check.
  const base::Value& row = info ? info->followingInfoArray : base::Value();
  // A reused cell shows nothing of its previous row.
  contentL->setText("");
  accessBtn->setTitle("");
  accessBtn->setBackgroundImage(ui::Image());
  // Zero is below kDeleteTagBase, so the button does nothing unless a status sets another tag.
  accessBtn->setTag(0);
  setBackgroundColor(ui::Color::white());

  imageV->setImage(WeCareFormat::avatarImage(row));
  auto name = WeCareFormat::stringOf(row, "name");
  // The name is dereferenced only after hasValue accepts it, so that check has to reject a missing
  // name.
  nameL->setText(WecareRecordRules::hasValue(name) ? QDBaseView::replaceUnicode(*name)
                                                   : text::localized("weCare_follower_nameCell"));
  auto status = WeCareFormat::numberOf(row, "appstatus");
  if (!status) return;
  // Every status other than Pending takes this branch.
  if (*status != static_cast<int>(FollowAppStatus::Pending)) {
    contentL->setText(shareLine(row));
    accessBtn->setBackgroundImage(ui::imageNamed("cancel"));
    auto tableId = WeCareFormat::textOf(row, "friendsTableId");
    // Keeps the relation id for clearBtnClicked; the clear colour hides it from the user.
    accessBtn->setTitle(tableId ? *tableId : std::string("(null)"));
    accessBtn->setTitleColor(ui::Color::clear());
    // Row 2 gets 668 here, while a pending row 2 gets 553 below; the ranges cannot meet for
    // non-negative indexes.
    accessBtn->setTag(kDeleteTagBase + index);
    setBackgroundColor(ui::Color::white());
  } else {
    contentL->setText(text::localized("weCare_follower_pendingRequest"));
    accessBtn->setBackgroundImage(ui::imageNamed("提示"));
    accessBtn->setTag(kPendingTagBase - index);
    setBackgroundColor(ui::Color::rgb(210, 247, 247));
  }
}

void UserCellFollower::clearBtnClicked(ui::Button& sender) {
  // Lets only delete buttons through: pending rows and rows without a status have lower tags.
  if (sender.tag() < kDeleteTagBase) return;
  // Taken at the tap, so refilling the cell for another row while the alert is open does not
  // change which relation is deleted.
  deleteUserId = WeCareFormat::userId();
  deleteTableId = sender.titleForState(ui::Normal);
  deleteIndex = sender.tag() - kDeleteTagBase;
  std::weak_ptr<UserCellFollower> weak =
      std::static_pointer_cast<UserCellFollower>(shared_from_this());
  WeCareFormat::alert(
      text::localized("weCare_follower_prompt"), text::localized("weCare_follower_whether"),
      {text::localized("weCare_follower_confirm"), text::localized("weCare_follower_cancle")},
      [weak](int index) {
        if (auto self = weak.lock()) self->alertView_clickedButtonAtIndex(index);
      });
}

void UserCellFollower::alertView_clickedButtonAtIndex(int index) {
  // Only the first title, confirm, goes on to the request.
  if (index != 0) return;
  // Captured in place of the cell, so the reply can reach the list even after the cell is
  // released.
  std::weak_ptr<UserCellFollowerDelegate> list = delegate;
  NetworkService::requestWithUrl(
      WeCareFormat::url(kDeletePath), "post",
      {{"userId", deleteUserId}, {"friendsTableId", deleteTableId}}, std::nullopt,
      [list](const base::Value& reply) {
        // A refused deletion ends here without a word to the delegate. As no row was removed
        // beforehand, nothing needs restoring.
        if (!WeCareFormat::succeeded(reply)) return;
        if (auto d = list.lock()) d->UserCellFollowerDele();
      },
      nullptr);
}
