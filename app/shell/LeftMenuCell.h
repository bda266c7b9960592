#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableView.h"

// A row of the side menu: an icon, a title and, on the report row, a "BETA" mark.
class LeftMenuCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "status";

  LeftMenuCell();

  // A reused cell of the table, or a new one.
  static std::shared_ptr<LeftMenuCell> cellWithTableView(ui::TableView& tableView);
  // The icon and the title; the state and the index path do not change the cell.
  void reloadCellWithImageStr(const std::string& imageName, const std::string& title,
                              int64_t bleState, const ui::IndexPath& indexPath);

  std::shared_ptr<ui::ImageView> imagePic;
  std::shared_ptr<ui::Label> titleLbl;
  std::shared_ptr<ui::Label> beta_label;

  void layoutSubviews() override;
};
