#pragma once

#include "app/core/StandInScreen.h"

// The mood and fatigue measurement. Stand-in until the screen is built: its title and its close
// button.
class MFVC : public StandInScreen {
 public:
  MFVC() : StandInScreen("Measurement_mf") {}
};
