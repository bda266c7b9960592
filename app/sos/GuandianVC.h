#pragma once

#include "app/core/StandInScreen.h"

// The guardian settings. Stand-in until the screen is built: its title and its close button.
class GuandianVC : public StandInScreen {
 public:
  GuandianVC() : StandInScreen("fuc_menu_guardian") {}
};
