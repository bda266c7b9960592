/*
 * Builds a panel of ten share targets in a grid and reports the tapped one to a delegate as a
 * number. One static list drives everything: a target's position in it fixes its cell, its picture
 * and its code. The factory creates the view and then fills it, and a tap goes from a cell's
 * button through its tag to the delegate.
 */
#include "app/dashboard/ShareView.h"

#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The order matters beyond looks: index i becomes code 666 + i, so moving an entry changes the
// code the delegate receives for it.
const std::array<ShareView::Target, 10>& ShareView::targets() {
  // Both share panels (the day detail's and the reports') draw these pictures.
  static const std::array<Target, 10> list{{{"share_facebook", "share_facebook"},
                                            {"share_twitter", "share_twitter"},
                                            {"share_whatsApp", "share_whatsapp"},
                                            {"share_Line", "share_line"},
                                            {"share_Instagram", "share_instagram"},
                                            {"share_Wechat", "share_wechat"},
                                            {"share_WeChatFriend", "share_wechatmoments"},
                                            {"share_QQ", "share_qq"},
                                            {"share_Email", "share_email"},
                                            {"share_Info", "share_shortmessage"}}};
  return list;
}

// The bounds-checked at() throws std::out_of_range for an index of 10 or more.
ui::Image ShareView::targetPicture(size_t i) {
  return ui::imageNamed(targets().at(i).icon);
}

// Filling is a separate step after make_shared because initSubView calls shared_from_this, which
// needs an owning shared_ptr and so cannot run in the constructor.
std::shared_ptr<ShareView> ShareView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<ShareView>(frame);
  v->initSubView();
  return v;
}

void ShareView::initSubView() {
  const double W = ui::Screen::width(), H = ui::Screen::height();
  const double w = frame().width / 4;
  setBackgroundColor(ui::Color::white());
  setFloating(true);  // over the screen until a target or Cancel is tapped
  for (double y : {kRowHeight, 2 * kRowHeight}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, W, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    addSubview(line);
  }
  for (int c = 1; c < 4; ++c) {
    // Truncated to whole points: on a 375-point screen the rules stand at 93, 187 and 281.
    auto line =
        std::make_shared<ui::View>(ui::Rect{static_cast<double>(int(c * W / 4)), 0, 0.5, kHeight});
    line->setBackgroundColor(ui::Color::lightGray());
    addSubview(line);
  }
  const double fontSize = H == 480 ? 8 : H == 568 ? 9 : 12;
  auto weak = std::static_pointer_cast<ShareView>(shared_from_this());
  for (size_t i = 0; i < targets().size(); ++i) {
    // Four cells to a row: target 6 lands in column 2 of row 1.
    const double column = static_cast<double>(i % 4), row = static_cast<double>(i / 4);
    auto icon = std::make_shared<ui::ImageView>(
        ui::Rect{(W / 4 - 60) / 2 + column * W / 4, row * kRowHeight, 60, 60});
    icon->setImage(targetPicture(i));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(icon);
    auto title = std::make_shared<ui::Label>(ui::Rect{column * w, 50 + row * kRowHeight, w, 35});
    title->setTextAlignment(ui::TextAlign::Center);
    title->setFont(ui::Font::system(fontSize));
    title->setText(text::localized(targets()[i].title));
    addSubview(title);
    // Added after the icon and title so that it lies over both and takes the tap anywhere in the
    // cell.
    auto cell = std::make_shared<ui::Button>(ui::Rect{column * w, row * kRowHeight, w, kRowHeight});
    cell->setTag(kFirstCode + static_cast<int>(i));
    cell->addTarget(weak, &ShareView::shareBtnClickedd);
    addSubview(cell);
  }
}

void ShareView::shareBtnClickedd(ui::Control& sender) {
  // The delegate is held weakly; once it is gone a tap does nothing.
  if (auto d = delegate.lock()) d->ShareViewSheet(sender.tag());
}
