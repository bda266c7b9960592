#pragma once

#include "app/core/StandInScreen.h"

// The blood-pressure measurement. Stand-in until the screen is built: its title and its close
// button.
class BloodPressureVC : public StandInScreen {
 public:
  BloodPressureVC() : StandInScreen("Measurement_BPStr") {}
};
