#include "app/account/RegisterController.h"

#include "platform/text/Localization.h"

void RegisterController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  setTitle(text::localized("register_title"));
  titleLabel = std::make_shared<ui::Label>(ui::Rect{20, 100, ui::Screen::width() - 40, 40});
  titleLabel->setText(title());
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  view()->addSubview(titleLabel);
}
