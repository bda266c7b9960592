#pragma once

#include "app/core/StandInScreen.h"

// The ECG measurement. Stand-in until the screen is built: its title and its close button.
class ECGVC : public StandInScreen {
 public:
  ECGVC() : StandInScreen("Measurement_ECG") {}
};
