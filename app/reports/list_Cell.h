#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// A row of the report's history list: the device icon, the value in the centre and the time
// at the right.
class list_Cell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "list_Cell";
  static constexpr double kHeight = 44;

  list_Cell();
  std::shared_ptr<ui::ImageView> iconImageView;
  std::shared_ptr<ui::Label> centerLabel;
  std::shared_ptr<ui::Label> rightLabel;

  void layoutSubviews() override;
  std::string dumpText() const override;
  std::vector<std::string> matchTexts() const override;
  std::string kindName() const override { return "list_Cell"; }
};
