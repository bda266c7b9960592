#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// One row of the following strip: an icon, a thin line and the row's name.
class TimeLineCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TimeLineCell";

  TimeLineCell(ui::CellStyle style, const std::string& reuseIdentifier);
  // A reused cell of the table, or a new one.
  static std::shared_ptr<TimeLineCell> cellWithTableView(ui::TableView& table);

  std::string kindName() const override { return "TimeLineCell"; }

  std::shared_ptr<ui::ImageView> imageview;
  std::shared_ptr<ui::Label> label;
};
