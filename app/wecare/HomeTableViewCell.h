#pragma once

#include <memory>

#include "app/core/EachModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// One record of the home timeline: the time, the measure's icon and name, and the value in
// the measure's colour. Cells are reused: every fill sets every part.
class HomeTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "kZuvoHomeViewControllerCellReuseId";
  static constexpr double kRowHeight = 84;

  HomeTableViewCell();

  // Fills the cell from the record.
  void reloadCellInfoWithModel(const EachModel& model);
  // A decoration's action that does nothing.
  void detailViewAction() {}

  void layoutSubviews() override;
  std::string kindName() const override { return "HomeTableViewCell"; }

  // The icon, name, value text and value colour ("rrggbb", empty for the label's default) of
  // a measure type and value; an unknown type gives no icon, its own name and the raw value.
  struct Look {
    std::string icon;
    std::string name;
    std::string value;
    std::string colour;
  };
  static Look lookOf(const EachModel& model);

  std::shared_ptr<ui::ImageView> imageType;
  std::shared_ptr<ui::Label> dateLabel;
  std::shared_ptr<ui::Label> typeLabel;
  std::shared_ptr<ui::Label> DataLabel;
  std::shared_ptr<ui::ImageView> imageViewqw;
};
