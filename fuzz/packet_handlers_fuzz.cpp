// Received packet texts through the handlers that read them: the home screen's binding,
// unbinding and battery handlers and the result and sample readers of every measurement
// screen. The first byte picks the open screen and the notification; the second whether the
// rest is sent as the packet's hex text (as the BLE manager posts it) or as raw text.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/DeviceNotificationNames.h"
#include "app/measurement/BRVC.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/ECGVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/measurement/MFVC.h"
#include "fuzz/FuzzApp.h"
#include "platform/base/Hex.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

namespace N = DeviceNotificationName;

const char* const kNames[] = {
    N::match_result,
    N::bind_request,
    N::bind_mesage_result,
    N::battery_state_result,
    N::heart_rate_result,
    N::pulse_wave_result,
    N::ecg_original_result,
    N::mood_value_result,
    N::fatigue_value_result,
    N::breathe_rate_value_result,
    N::blood_pressure_result,
    N::ecg_result,
    N::device_version_match_result,
    N::StepsValues,
};

std::shared_ptr<ui::ViewController> screen(uint8_t pick) {
  switch (pick % 7) {
    case 1:
      return std::make_shared<HeartRateAnalysisVC>();
    case 2:
      return std::make_shared<BloodPressureVC>();
    case 3:
      return std::make_shared<ECGVC>();
    case 4:
      return std::make_shared<MFVC>();
    case 5:
      return std::make_shared<BRVC>();
    case 6:
      return std::make_shared<ComprehensiveMeasurementVC>();
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzApp* app = new fuzzing::FuzzApp();
  if (size < 2) return 0;
  auto home = app->home();
  if (!home) return 0;
  auto vc = screen(data[0] >> 4);
  if (vc) {
    home->presentViewController(ui::NavigationController::make(vc), false);
    app->loop->runUntilIdle();
  }
  std::vector<uint8_t> bytes(data + 2, data + size);
  std::string text =
      (data[1] & 1) ? std::string(bytes.begin(), bytes.end()) : base::toHexLower(bytes);
  const char* name = kNames[(data[0] & 0x0F) % std::size(kNames)];
  base::NotificationCenter::defaultCenter().post(name, base::Value(text));
  app->loop->runUntilIdle();
  if (data[1] & 2) app->loop->advance(base::seconds(3));
  if (vc) {
    home->dismissViewController(false);
    app->loop->runUntilIdle();
  }
  return 0;
}
