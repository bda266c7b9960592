// Received values and the measurement requests of the BLE manager.
#include "app/core/DeviceNotificationNames.h"
#include "app/core/QDBaseView.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/DeviceResponseCode.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"

namespace N = DeviceNotificationName;
namespace R = DeviceResponseCode;

namespace {

enum class Action { Post, Sos, TimedMeasurement, Sleep };

// Every response code the app reads: what it does, and the packet length its readers need
// (the last byte they read, plus one). A shorter packet is dropped here, so no reader ever
// cuts a field out of text that does not hold it.
struct Route {
  uint8_t code;
  Action action;
  const char* name;
  size_t minBytes;
};

constexpr Route kRoutes[] = {
    {R::BindRequest, Action::Post, N::bind_request, 4},
    {R::Sos, Action::Sos, nullptr, 4},
    {R::HeartRateResult, Action::Post, N::heart_rate_result, 13},
    {R::MatchReply, Action::Post, N::match_result, 6},
    {R::UnbindReply, Action::Post, N::bind_mesage_result, 6},
    {R::FirmwareVersion, Action::Post, N::device_version_match_result, 9},
    {R::FirmwareUpdateResult, Action::Post, N::device_updata_result, 6},
    {R::MoodResult, Action::Post, N::mood_value_result, 10},
    {R::FatigueResult, Action::Post, N::fatigue_value_result, 10},
    {R::BreathingRateResult, Action::Post, N::breathe_rate_value_result, 10},
    {R::TimedMeasurement, Action::TimedMeasurement, nullptr, 14},
    {R::BloodPressureResult, Action::Post, N::blood_pressure_result, 11},
    {R::EcgResult, Action::Post, N::ecg_result, 10},
    {R::BatteryLevel, Action::Post, N::battery_state_result, 6},
    {R::SleepRecord, Action::Sleep, nullptr, 14},
};

const Route* routeFor(uint8_t code) {
  for (const auto& r : kRoutes)
    if (r.code == code) return &r;
  return nullptr;
}

// Builds the frame without payload for a command and writes it when the handle is there.
void request(ZuvoBLETool& tool, uint8_t command, const ZuvoBLETool::CharacteristicRef& handle) {
  auto frame =
      DataSendPeripheral::shareInstance()->datarequestFuctionOperationMessageWithCMD(command);
  if (!frame.empty() && handle) tool.sendCode(frame, handle);
}

}  // namespace

void ZuvoBLETool::didUpdateValue(const std::shared_ptr<ble::Peripheral>&,
                                 const CharacteristicRef& characteristic,
                                 const ble::OptionalError&) {
  const Bytes& value = characteristic->value();
  std::string text = QDBaseView::transformCharateristicValueFromData(value);
  if (characteristic == characteristic_originalECGData) {
    sendNotice(N::ecg_original_result, text);
    return;
  }
  if (characteristic == characteristic_PulseWave) {
    sendNotice(N::pulse_wave_result, text);
    // Pulse-wave samples can hold any bytes: only a value framed as a packet is read as one,
    // so a sample never passes for an SOS or a record.
    if (value.size() < 2 || value[0] != 0x12 || value[1] != 0x34) return;
  }
  if (value.size() < 4) {
    if (!value.empty()) base::log("BLE: packet of ", value.size(), " bytes dropped (too short)");
    return;
  }
  const Route* route = routeFor(value[3]);
  if (!route) return;  // codes the app does not read
  if (value.size() < route->minBytes) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", value[3]);
    base::log("BLE: packet ", code, " of ", value.size(), " bytes dropped (needs ", route->minBytes,
              ")");
    return;
  }
  switch (route->action) {
    case Action::Post:
      sendNotice(route->name, text);
      break;
    case Action::Sos:
      ZuvoSOS();
      break;
    case Action::TimedMeasurement:
      ZuvoTimingMeasurement(text);
      break;
    case Action::Sleep:
      if (isBind) ZuvoSleep(text);
      break;
  }
}

void ZuvoBLETool::requestBloodPressureMethod() {
  request(*this, DeviceCommand::BloodPressure, characteristic_bloodPressure);
}

void ZuvoBLETool::requestPulseWaveDataMethod() {
  request(*this, DeviceCommand::PulseWaveStream, characteristic_ecg);
}

void ZuvoBLETool::requestECGOriginalDataMethod() {
  request(*this, DeviceCommand::RawEcgStream, characteristic_ecg);
}

void ZuvoBLETool::requestECGdataMethod() {
  request(*this, DeviceCommand::Ecg, characteristic_ecg);
}

void ZuvoBLETool::requestHeartRateResultMethod() {
  request(*this, DeviceCommand::HeartRate, characteristic_heartRate);
}

void ZuvoBLETool::requestBreatheRateMethod() {
  request(*this, DeviceCommand::BreathingRate, characteristic_breathRate);
}

void ZuvoBLETool::requestUltravioletRayResultMethod() {
  request(*this, DeviceCommand::MoodAndFatigue, characteristic_hrv);
}

void ZuvoBLETool::GetZuvoStepsValue() {
  request(*this, DeviceCommand::ReadSteps, characteristic_heartBeat);
}

void ZuvoBLETool::stopMeasurement() {
  request(*this, DeviceCommand::StopMeasurement, characteristic_heartBeat);
}
