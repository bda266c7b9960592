#pragma once

// One measurement of a followed person's day: type icon, type, value with its unit and the
// time of day.

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class KTQUserCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<KTQUserCell> make(const std::string& reuseIdentifier);
  explicit KTQUserCell(const std::string& reuseIdentifier)
      : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}
  void initCell();
  // A measurement row: "measureType", "measureData", "measureDateUtcToLocalStr".
  void setCellWithInfo(const base::Value& row);

  std::shared_ptr<ui::ImageView> imageType;
  std::shared_ptr<ui::Label> typeLabel;
  std::shared_ptr<ui::Label> dataLabel;
  std::shared_ptr<ui::Label> dateLabel;

  std::string kindName() const override { return "KTQUserCell"; }
};
