/*
 * Looks up the title once the base class has loaded, then uses that text for both the screen and a
 * centred label.
 */
#include "app/core/StandInScreen.h"

#include "platform/text/Localization.h"

void StandInScreen::viewDidLoad() {
  DismissViewController::viewDidLoad();
  std::string title = text::localized(titleKey_);
  setTitle(title);
  titleLabel = std::make_shared<ui::Label>(ui::Rect{20, 100, ui::Screen::width() - 40, 40});
  titleLabel->setText(title);
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  view()->addSubview(titleLabel);
}
