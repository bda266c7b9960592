#pragma once

#include "app/core/StandInScreen.h"

// The maker-account link screen. Stand-in until the screen is built: its title and its close
// button. In onboarding it is the root of a navigation controller presented after the PIN.
class KZRAcountvc : public StandInScreen {
 public:
  KZRAcountvc() : StandInScreen("kzr_link_title") {}
  void setIsModal(bool modal) { isModal = modal; }
  bool isModal = false;
};
