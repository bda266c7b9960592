#pragma once

#include <cstdint>

// Codes of the packets the wearable sends (byte 3), with the packet bytes their readers need.
namespace DeviceResponseCode {
inline constexpr uint8_t BindRequest = 0x23;           // no payload
inline constexpr uint8_t Sos = 0x24;                   // no payload
inline constexpr uint8_t HeartRateResult = 0x32;       // time 5-8, heart rate 9-12
inline constexpr uint8_t MatchReply = 0x37;            // byte 5 bit 0: matched
inline constexpr uint8_t UnbindReply = 0x38;           // byte 5: 1 unbound
inline constexpr uint8_t FirmwareVersion = 0x39;       // version 5-8
inline constexpr uint8_t FirmwareUpdateResult = 0x3A;  // byte 5
inline constexpr uint8_t MoodResult = 0x3B;            // time 5-8, value 9
inline constexpr uint8_t FatigueResult = 0x3C;         // time 5-8, value 9
inline constexpr uint8_t BreathingRateResult = 0x3D;   // time 5-8, value 9
inline constexpr uint8_t TimedMeasurement = 0x3E;      // kind 5, time 6-9, value 10-13
inline constexpr uint8_t BloodPressureResult = 0x41;   // time 5-8, pressures 9 and 10
inline constexpr uint8_t EcgResult = 0x42;             // time 5-8, verdict 9
inline constexpr uint8_t BatteryLevel = 0x43;          // percent 5
inline constexpr uint8_t SleepRecord = 0x44;           // kind 5, time 6-9, value 10-13
}  // namespace DeviceResponseCode
