/*
 * Builds and lays out a side-menu row. The constructor creates the subviews once,
 * cellWithTableView recycles rows, and reloadCellWithImageStr fills one and requests the layout
 * pass that places icon and title.
 */
#include "app/shell/LeftMenuCell.h"

#include "platform/text/Localization.h"

LeftMenuCell::LeftMenuCell() : ui::TableViewCell(ui::CellStyle::Default, kReuseIdentifier) {
  selectionStyle = ui::CellSelectionStyle::None;
  imagePic = std::make_shared<ui::ImageView>(ui::Rect{10, 0, 40, 40});
  imagePic->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView()->addSubview(imagePic);
  titleLbl = std::make_shared<ui::Label>();
  contentView()->addSubview(titleLbl);

  double w = ui::Screen::width();
  // On a width of 400 the mark spans 200 to 290, ending 10 points before three quarters of the
  // screen.
  beta_label = std::make_shared<ui::Label>(ui::Rect{w / 2, 0, w / 4 - 10, 30});
  beta_label->setText(text::localized("BETA"));
  beta_label->setTextAlignment(ui::TextAlign::Right);
  beta_label->setFont(ui::Font::system(13));
  beta_label->setTextColor(ui::Color::rgb(55, 169, 98));
  beta_label->setBackgroundColor(ui::Color::clear());
  // Hidden from the start; nothing in this class reveals it, so whoever fills the row must.
  beta_label->setHidden(true);
  contentView()->addSubview(beta_label);
}

std::shared_ptr<LeftMenuCell> LeftMenuCell::cellWithTableView(ui::TableView& tableView) {
  // The cast gives null both for no waiting cell and for one of another type.
  auto reused = std::dynamic_pointer_cast<LeftMenuCell>(
      tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
  return reused ? reused : std::make_shared<LeftMenuCell>();
}

void LeftMenuCell::reloadCellWithImageStr(const std::string& imageName, const std::string& title,
                                          int64_t, const ui::IndexPath&) {
  imagePic->setImage(ui::imageNamed(imageName));
  titleLbl->setText(title);
  setNeedsLayout();
}

void LeftMenuCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double h = contentView()->height();
  // The icon 10 points from the leading edge, the title 10 points after it; both centred.
  imagePic->setFrame({10, (h - 40) / 2, 40, 40});
  ui::Size fit = titleLbl->sizeThatFits({contentView()->width(), h});
  // With a content width of 320 the title starts at 60 and is 250 wide, leaving 10 points at the
  // right.
  titleLbl->setFrame({imagePic->right() + 10, (h - fit.height) / 2,
                      contentView()->width() - imagePic->right() - 20, fit.height});
}
