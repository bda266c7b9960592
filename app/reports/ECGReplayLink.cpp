#include "app/reports/ECGReplayLink.h"

#include "app/core/StandInScreen.h"

// Until the replay screen is built: a stand-in with its title and close button.
std::shared_ptr<ui::ViewController> makeECGReplay(const base::Value&) {
  return std::make_shared<StandInScreen>("seg_ecg");
}
