#pragma once

#include "app/core/StandInScreen.h"

// The heart-rate measurement. Stand-in until the screen is built: its title and its close button.
class HeartRateAnalysisVC : public StandInScreen {
 public:
  HeartRateAnalysisVC() : StandInScreen("Measurement_HR") {}
};
