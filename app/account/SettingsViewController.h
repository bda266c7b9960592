#pragma once

#include "app/core/StandInScreen.h"

// The settings screen. Stand-in until the screen is built: its title and its close button.
class SettingsViewController : public StandInScreen {
 public:
  SettingsViewController() : StandInScreen("fuc_menu_set") {}
};
