/*
 * Builds a 30-point-high row with fixed frames and hands out rows through the table's reuse queue.
 */
#include "app/wecare/TimeLineCell.h"

#include "platform/ui/Types.h"

// The line at x 50 sits midway between the icon's right edge, 40, and the label's start, 60. The
// label ends at half the screen: a 320-point width gives it 100 points.
TimeLineCell::TimeLineCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  double w = ui::Screen::width();
  imageview = std::make_shared<ui::ImageView>(ui::Rect{10, 0, 30, 30});
  imageview->setImage(ui::imageNamed("myTimelineHome"));
  imageview->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView()->addSubview(imageview);
  label = std::make_shared<ui::Label>(ui::Rect{60, 0, w / 2 - 60, 30});
  label->setTextColor(ui::Color::black());
  contentView()->addSubview(label);
  auto line = std::make_shared<ui::View>(ui::Rect{50, 0, 1, 30});
  line->setBackgroundColor(ui::Color::black());
  contentView()->addSubview(line);
}

std::shared_ptr<TimeLineCell> TimeLineCell::cellWithTableView(ui::TableView& table) {
  // An empty queue or a cell of another type both give null here, so a new cell is made.
  auto reused = std::dynamic_pointer_cast<TimeLineCell>(
      table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
  if (reused) return reused;
  return std::make_shared<TimeLineCell>(ui::CellStyle::Default, kReuseIdentifier);
}
