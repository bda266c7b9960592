/*
 * Creates its views in initCell() and not in the constructor, so cells should come from make(),
 * which calls it.
 */
#pragma once

// One person of the person switcher: the sex icon and the display name.

#include <memory>

#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class CarePeopleCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<CarePeopleCell> make(const std::string& reuseIdentifier);
  explicit CarePeopleCell(const std::string& reuseIdentifier)
      : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}
  void initCell();
  // Dereferences both views, so initCell() must have run; a later call overwrites the name and the
  // icon of a reused cell.
  void setCellWithInfo(const std::shared_ptr<followingModel>& info);

  std::shared_ptr<ui::ImageView> HimageView;
  std::shared_ptr<ui::Label> nameLabel;

  std::string kindName() const override { return "CarePeopleCell"; }
};
