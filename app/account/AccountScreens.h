#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

// Pieces every screen of the account and settings screens shows.
namespace account_screens {

// The product logo "mainmenu1" on the navigation bar of the screen's navigation controller, at
// (W/2 - W/8, y, W/4, 64 - s): s the status bar's height, y 10 under a 40-point status bar.
void addNavigationLogo(ui::ViewController& screen);

// A back arrow (30 x 30, "leftArrow") as the left item, popping the screen.
void addBackArrow(ui::ViewController& screen);

// The background colour of the registration and PIN screens.
inline const ui::Color kRegistrationBackground = ui::Color::rgb(31, 96, 128);

// The head of a registration or PIN screen on `into`: the "logo-register" logo at (30, 40), the
// product picture "zuvo" level with it at the right edge and a white rule under both. Returns
// the y just under the rule.
double addRegistrationHead(ui::View& into);

// The localised text of `key` as an error in the HUD.
void showError(const std::string& key);

// The screen that the maker-account screens go back to when they are left; the settings
// screen implements it.
class ReturnScreen {
 public:
  virtual ~ReturnScreen() = default;
};

// Leaving a maker-account screen: in onboarding the profile screen (sign-up mode) is presented
// over it; otherwise the navigation stack returns to the last ReturnScreen (the settings
// screen) in it (or one screen back when there is none).
void leaveMakerAccountScreen(ui::ViewController& screen, bool onboarding);

}  // namespace account_screens
