#pragma once

#include "app/core/StandInScreen.h"

// The profile form. Stand-in until the screen is built: its title and its close button.
class UserInfoController : public StandInScreen {
 public:
  UserInfoController() : StandInScreen("fuc_menu_persona") {}
  // NO: opened from the side menu, with the back arrow that dismisses it.
  void setIsModal(bool modal) { isModal = modal; }
  bool isModal = true;
};
