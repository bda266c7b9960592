/*
 * Lays out a switcher row at fixed positions and fills it from a person's dictionary through the
 * WeCareFormat helpers.
 */
#include "app/wecare/CarePeopleCell.h"

#include "app/wecare/WeCareFormat.h"

std::shared_ptr<CarePeopleCell> CarePeopleCell::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarePeopleCell>(reuseIdentifier);
  cell->initCell();
  return cell;
}

void CarePeopleCell::initCell() {
  HimageView = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 20, 20});
  nameLabel = std::make_shared<ui::Label>(ui::Rect{55, 15, 200, 20});
  nameLabel->setTextColor(ui::Color::black());
  nameLabel->setFont(ui::Font::system(14));
  contentView()->addSubview(HimageView);
  contentView()->addSubview(nameLabel);
}

void CarePeopleCell::setCellWithInfo(const std::shared_ptr<followingModel>& info) {
  // The conditional yields a temporary copy, which the const reference keeps alive to the end of
  // the method; a null info is shown as an empty value.
  const base::Value& row = info ? info->followerInfoDic : base::Value();
  nameLabel->setText(WeCareFormat::displayName(row));
  HimageView->setImage(WeCareFormat::avatarImage(row));
}
