/*
 * Shared pieces for the account screens: bar items, the registration head, the error message and
 * the way out of a maker-account screen. The functions keep no state and work on the screen or
 * view they are given. Those that need a navigation controller do nothing when the screen has
 * none, apart from the onboarding exit, which presents a new screen.
 */
#include "app/account/AccountScreens.h"

#include "app/account/UserInfoController.h"
#include "app/core/NavigationBarItems.h"

#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

namespace account_screens {

void addNavigationLogo(ui::ViewController& screen) {
  auto nav = screen.navigationController();
  if (!nav) return;
  nav->navigationBar()->addSubview(navigation_bar::makeLogo());
}

void addBackArrow(ui::ViewController& screen) {
  auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30});
  back->setImage(ui::imageNamed("leftArrow"));
  back->setTitleColor(ui::Color::clear());
  // The screen owns its navigation item and through it the button, so a strong pointer in the
  // handler would form a cycle and keep the screen alive.
  std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
  back->addTarget([weak](ui::Control&) {
    auto self = weak.lock();
    if (auto nav = self ? self->navigationController() : nullptr) nav->popViewController(true);
  });
  screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
}

double addRegistrationHead(ui::View& into) {
  const double w = ui::Screen::width();
  auto logo = std::make_shared<ui::ImageView>(ui::Rect{30, 40, 140, 38});
  logo->setImage(ui::imageNamed("logo-register"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  into.addSubview(logo);
  // Centred on the logo: its middle is at 40 + 19 = 59, so the picture runs from 36.5 to 81.5. The
  // rule then lies at 91.5 and the function returns 92.5.
  auto product =
      std::make_shared<ui::ImageView>(ui::Rect{w - 30 - 115, logo->frame().midY() - 22.5, 115, 45});
  product->setImage(ui::imageNamed("zuvo"));
  product->setContentMode(ui::ContentMode::ScaleAspectFit);
  into.addSubview(product);
  auto rule = std::make_shared<ui::View>(ui::Rect{30, product->bottom() + 10, w - 60, 1});
  rule->setBackgroundColor(ui::Color::white());
  rule->layer.cornerRadius = 1;
  into.addSubview(rule);
  return rule->bottom();
}

void showError(const std::string& key) {
  ui::ProgressHUD::showErrorWithStatus(text::localized(key));
}

void leaveMakerAccountScreen(ui::ViewController& screen, bool onboarding) {
  if (onboarding) {
    auto profile = std::make_shared<UserInfoController>();
    profile->setIsModal(true);
    screen.presentViewController(ui::NavigationController::make(profile), true);
    return;
  }
  auto nav = screen.navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // Searches from the top of the stack down, so the nearest ReturnScreen wins. The cast works
  // across classes, as ReturnScreen is not itself a view controller.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (std::dynamic_pointer_cast<ReturnScreen>(*it)) {
      nav->popToViewController(*it, true);
      // Leaves the loop at once, because popping changes the stack that the iterator walks
      // through.
      return;
    }
  }
  nav->popViewController(true);
}

}  // namespace account_screens
