#pragma once

#include "app/core/StandInScreen.h"

// The urgent contacts. Stand-in until the screen is built: its title and its close button.
class SOSViewController : public StandInScreen {
 public:
  SOSViewController() : StandInScreen("fuc_menu_sos") {}
};
