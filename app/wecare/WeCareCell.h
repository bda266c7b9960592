#pragma once

// A row of the second WeCare screen: the avatar, the unread dot, the display name, a second
// line (last update, shared kinds or the state of the relation) and the row's button.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class WeCareCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WeCareCell";

  WeCareCell(ui::CellStyle style, const std::string& reuseIdentifier);
  // A reused "ZuvoCell" of the table, or a new one.
  static std::shared_ptr<WeCareCell> cellWithTableView(ui::TableView& table);

  std::string kindName() const override { return "WeCareCell"; }

  std::shared_ptr<ui::ImageView> photoImVi;
  std::shared_ptr<ui::ImageView> circleImVi;
  std::shared_ptr<ui::Label> NameLabel;
  std::shared_ptr<ui::Label> DetailLabel;
  std::shared_ptr<ui::Button> SelectButton;
};
