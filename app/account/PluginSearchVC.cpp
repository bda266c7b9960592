/*
 * Shows a fixed logo and one line of text around the middle of the view, with the shared battery
 * item, back arrow and navigation logo; it is all set up in viewDidLoad and nothing changes it
 * afterwards.
 */
#include "app/account/PluginSearchVC.h"
#include "app/account/AccountScreens.h"

#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

void PluginSearchVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  double W = ui::Screen::width();
  auto self = std::static_pointer_cast<PluginSearchVC>(shared_from_this());
  view()->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  battery_ = BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen("PluginSearchVC"));
  account_screens::addBackArrow(*this);
  account_screens::addNavigationLogo(*this);
  // Taken from the bounds as they are at load. A view 568 high gives 284, so the logo spans
  // 259-309 and the text 329-350, a gap of 20.
  double cy = view()->bounds().midY();
  auto image = std::make_shared<ui::ImageView>(ui::Rect{0, cy - 25, W, 50});
  image->setImage(ui::imageNamed("icon_blacklogo"));
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  view()->addSubview(image);
  auto label = std::make_shared<ui::Label>(ui::Rect{0, cy + 45, W, 21});
  label->setText(text::localized("set_plugin_str"));
  label->setFont(ui::Font::system(18));
  label->setTextColor(ui::Color::gray());
  label->setTextAlignment(ui::TextAlign::Center);
  view()->addSubview(label);
}
