#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

// The navigation-bar pieces the app's screens share.
namespace navigation_bar {

// The product logo "mainmenu1", scaled to fit (3W/8, y, W/4, 64 - s): s the status bar's
// height, y 10 under a 40-point status bar.
std::shared_ptr<ui::ImageView> makeLogo();

// That logo as the screen's title view.
void setLogoTitle(ui::ViewController& screen);

// A 30 x 30 "leftArrow" button as the screen's left item; the caller gives it its action.
std::shared_ptr<ui::Button> setBackArrow(ui::ViewController& screen);

}  // namespace navigation_bar
