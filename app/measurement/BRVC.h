#pragma once

#include "app/core/StandInScreen.h"

// The breathing-rate measurement. Stand-in until the screen is built: its title and its close
// button.
class BRVC : public StandInScreen {
 public:
  BRVC() : StandInScreen("Measurement_BRStr") {}
};
