#include "app/account/AccountPopup.h"

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

ui::Rect AccountPopup::standardFrame() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  return {10, h / 4, w - 20, h / 2};
}

void AccountPopup::applyStandardShape() {
  layer.cornerRadius = 10;
  layer.masksToBounds = true;
}

void AccountPopup::showOver(const ui::Rect& dimFrame) {
  auto win = ui::Application::shared()->keyWindow();
  if (!win) {
    base::log("popup not shown: no key window");
    return;
  }
  dim_ = std::make_shared<ui::View>(dimFrame);
  dim_->setBackgroundColor(ui::Color::white(0.2, 0.5));
  win->addSubview(dim_);
  win->addSubview(shared_from_this());
  ui::Animation pop;
  pop.keyPath = "transform.scale";
  pop.values = {1.0, 1.1, 1.2, 1.1, 1.0, 0.9};
  pop.duration = 0.3;
  addAnimation("key", pop);
}

void AccountPopup::hide() {
  auto keep = shared_from_this();
  removeFromSuperview();
  if (dim_) dim_->removeFromSuperview();
  dim_.reset();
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
