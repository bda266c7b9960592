#pragma once

#include "app/core/StandInScreen.h"

// The combined measurement. Stand-in until the screen is built: its title and its close button.
class ComprehensiveMeasurementVC : public StandInScreen {
 public:
  ComprehensiveMeasurementVC() : StandInScreen("Measurement_HC") {}
};
