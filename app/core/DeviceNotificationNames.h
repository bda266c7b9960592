#pragma once

// Names of the notifications the BLE manager posts (through sendNotice), and of the few app
// notifications that travel the same way. Observers use these constants.
namespace DeviceNotificationName {
// The device table.
inline constexpr const char* BLEisConnect = "BLEisConnect";
inline constexpr const char* BLEstates = "BLEstates";
inline constexpr const char* isBind = "isBind";
inline constexpr const char* TimingMeasurement = "TimingMeasurement";
inline constexpr const char* ZuvoIsNotMobileBindingEq = "ZuvoIsNotMobileBindingEq";
inline constexpr const char* heart_rate_result = "heart_rate_result";
inline constexpr const char* pulse_wave_result = "pulse_wave_result";
inline constexpr const char* ecg_original_result = "ecg_original_result";
inline constexpr const char* match_result = "match_result";
inline constexpr const char* bind_mesage_result = "bind_mesage_result";
inline constexpr const char* device_version_match_result = "device_version_match_result";
inline constexpr const char* device_updata_result = "device_updata_result";
inline constexpr const char* mood_value_result = "mood_value_result";
inline constexpr const char* fatigue_value_result = "fatigue_value_result";
inline constexpr const char* breathe_rate_value_result = "breathe_rate_value_result";
inline constexpr const char* blood_pressure_result = "blood_pressure_result";
inline constexpr const char* ecg_result = "ecg_result";
inline constexpr const char* battery_state_result = "battery_state_result";
inline constexpr const char* bind_request = "bind_request";
inline constexpr const char* MyTimelineSelectedNotification = "MyTimelineSelectedNotification";
inline constexpr const char* MyTimelineLocalization = "MyTimelineLocalization";
inline constexpr const char* WecareReloadData = "WecareReloadData";

// Literal names posted through the same operation.
inline constexpr const char* StepsValues = "StepsValues";
inline constexpr const char* HealthPlan = "HealthPlan";
// The wearable's answer to an LED setting: "1" taken, "0" refused.
inline constexpr const char* LedSetting = "LedSetting";
inline constexpr const char* reload = "reload";
inline constexpr const char* UpDateFinish = "UpDateFinish";
inline constexpr const char* ZuvoSOS = "ZuvoSOS";
inline constexpr const char* postNotificationName = "postNotificationName";
// The home screen is rebuilt (after a registration, a profile saved, a maker account linked).
inline constexpr const char* loginHomePage = "loginHomePage";
}  // namespace DeviceNotificationName
