/*
 * Gives popups their frame, shape and labels, and hands showing and hiding to the popup helpers.
 * The backdrop kept in dim_ links the two steps and also answers isShown.
 */
#include "app/account/AccountPopup.h"

#include "app/core/PopupPresentation.h"
#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

// A 400 x 800 screen gives (10, 200, 380, 400), which is centred both ways.
ui::Rect AccountPopup::standardFrame() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  return {10, h / 4, w - 20, h / 2};
}

void AccountPopup::applyStandardShape() {
  layer.cornerRadius = 10;
  layer.masksToBounds = true;
}

// Without a key window dim_ stays untouched, so a popup that was never shown still reports isShown
// as false.
void AccountPopup::showOver(const ui::Rect& dimFrame) {
  auto win = ui::Application::shared()->keyWindow();
  if (!win) {
    base::log("popup not shown: no key window");
    return;
  }
  dim_ = popup::makeCover(dimFrame);
  popup::present(*win, dim_, shared_from_this());
}

void AccountPopup::hide() {
  popup::dismiss(*this, dim_);
}

std::shared_ptr<ui::Label> AccountPopup::line(const ui::Rect& frame, const std::string& text,
                                              const ui::Font& font, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlign::Center);
  label->setNumberOfLines(0);
  return label;
}
