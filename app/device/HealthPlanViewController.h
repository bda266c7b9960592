#pragma once

#include "app/core/StandInScreen.h"

// The measurement plan. Stand-in until the screen is built: its title and its close button.
class HealthPlanViewController : public StandInScreen {
 public:
  HealthPlanViewController() : StandInScreen("fuc_menu_plan") {}
};
