/*
 * Builds the logo and back-arrow views and places them in a screen's navigation item. setBackArrow
 * attaches its button before returning it, so an action is added afterwards.
 */
#include "app/core/NavigationBarItems.h"

#include "platform/ui/Application.h"

namespace navigation_bar {

std::shared_ptr<ui::ImageView> makeLogo() {
  double w = ui::Screen::width();
  double s = ui::Application::shared()->statusBarHeight();
  // On a 320-point-wide screen a 20-point status bar gives (120, 0, 80, 44) and a 40-point one
  // (120, 10, 80, 24).
  auto logo =
      std::make_shared<ui::ImageView>(ui::Rect{w * 3 / 8, s == 40 ? 10.0 : 0.0, w / 4, 64 - s});
  logo->setImage(ui::imageNamed("mainmenu1"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  return logo;
}

void setLogoTitle(ui::ViewController& screen) {
  screen.navigationItem().setTitleView(makeLogo());
}

std::shared_ptr<ui::Button> setBackArrow(ui::ViewController& screen) {
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  return back;
}

}  // namespace navigation_bar
