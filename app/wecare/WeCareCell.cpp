/*
 * Builds a list row's five views once, in the constructor, and lets tables recycle the finished
 * cells through cellWithTableView. Neither step sets texts, images or frames.
 */
#include "app/wecare/WeCareCell.h"

WeCareCell::WeCareCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  photoImVi = std::make_shared<ui::ImageView>();
  circleImVi = std::make_shared<ui::ImageView>();
  NameLabel = std::make_shared<ui::Label>();
  DetailLabel = std::make_shared<ui::Label>();
  SelectButton = std::make_shared<ui::Button>();
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           photoImVi, circleImVi, NameLabel, DetailLabel, SelectButton})
    contentView()->addSubview(v);
}

std::shared_ptr<WeCareCell> WeCareCell::cellWithTableView(ui::TableView& table) {
  // The cast gives null both when nothing is dequeued and when the dequeued cell has another
  // class, so either case ends in a new cell.
  if (auto reused = std::dynamic_pointer_cast<WeCareCell>(
          table.dequeueReusableCellWithIdentifier("ZuvoCell")))
    return reused;
  return std::make_shared<WeCareCell>(ui::CellStyle::Default, "ZuvoCell");
}
