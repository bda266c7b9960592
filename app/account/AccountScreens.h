#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

// Pieces every screen of the account and settings screens shows.
namespace account_screens {

// The product logo "mainmenu1" on the navigation bar of the screen's navigation controller, at
// (W/2 - W/8, y, W/4, 64 - s): s the status bar's height, y 10 under a 40-point status bar.
void addNavigationLogo(ui::ViewController& screen);

// A back arrow (30 x 30, "leftArrow") as the left item, popping the screen.
void addBackArrow(ui::ViewController& screen);

// Leaving a maker-account screen: in onboarding the profile screen (sign-up mode) is presented
// over it; otherwise the navigation stack returns to the last settings screen in it (or one
// screen back when there is none).
void leaveMakerAccountScreen(ui::ViewController& screen, bool onboarding);

}  // namespace account_screens
