/*
 * A table row with an icon and two small grey texts, built once in the constructor and placed
 * again at each layout from the cell's current size; whoever fills the row sets the icon and texts
 * through its members.
 */
#include "app/reports/list_Cell.h"

list_Cell::list_Cell() : ui::TableViewCell(ui::CellStyle::Default, kIdentifier) {
  iconImageView = std::make_shared<ui::ImageView>();
  iconImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  centerLabel = std::make_shared<ui::Label>();
  rightLabel = std::make_shared<ui::Label>();
  for (const auto& l : {centerLabel, rightLabel}) {
    l->setTextAlignment(ui::TextAlign::Center);
    l->setTextColor(ui::Color::rgb(111, 112, 114));
    l->setFont(ui::Font::system(10));
  }
  contentView()->addSubview(iconImageView);
  contentView()->addSubview(centerLabel);
  contentView()->addSubview(rightLabel);
  selectionStyle = ui::CellSelectionStyle::None;
}

void list_Cell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // For a 320 by 44 cell the icon sits at y 10 and the labels start near 107 and 213. The icon
  // ends at x 44, so it stays clear of the centre label from a width of 132 up.
  double w = width(), h = height();
  iconImageView->setFrame({20, (h - 24) / 2, 24, 24});
  centerLabel->setFrame({w / 3, 0, w / 3, h});
  rightLabel->setFrame({2 * w / 3, 0, w / 3, h});
}

std::string list_Cell::dumpText() const {
  return "[" + centerLabel->text() + " | " + rightLabel->text() + "]";
}

std::vector<std::string> list_Cell::matchTexts() const {
  return {centerLabel->text(), rightLabel->text()};
}
