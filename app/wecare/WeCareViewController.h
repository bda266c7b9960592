#pragma once

#include "app/core/StandInScreen.h"

// The WeCare screen. Stand-in until the screen is built: its title and its close button.
class WeCareViewController : public StandInScreen {
 public:
  WeCareViewController() : StandInScreen("fuc_menu_care") {}
};
