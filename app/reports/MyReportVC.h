#pragma once

#include "app/core/StandInScreen.h"

// The report screen. Stand-in until the screen is built: its title and its close button.
class MyReportVC : public StandInScreen {
 public:
  MyReportVC() : StandInScreen("fuc_menu_report1") {}
};
