#pragma once

#include <cstddef>
#include <cstdint>

// The frame written to the wearable: 12 34, type, command, [length, payload], a 4-byte
// little-endian sum of the bytes from the type to the end of the payload, 43 21.
namespace DeviceFrame {
inline constexpr uint8_t Magic0 = 0x12;
inline constexpr uint8_t Magic1 = 0x34;
inline constexpr uint8_t TypeNoPayload = 0x0A;
inline constexpr uint8_t TypeWithPayload = 0x0B;
inline constexpr uint8_t Trailer0 = 0x43;
inline constexpr uint8_t Trailer1 = 0x21;
inline constexpr size_t LengthWithoutPayload = 10;  // a frame with n payload bytes: 11 + n
}  // namespace DeviceFrame

// Commands written to the wearable (byte 3 of a frame).
namespace DeviceCommand {
inline constexpr uint8_t ReadSteps = 0x01;
inline constexpr uint8_t HeartRate = 0x02;
inline constexpr uint8_t PulseWaveStream = 0x03;
inline constexpr uint8_t MoodAndFatigue = 0x06;
inline constexpr uint8_t Unbind = 0x09;
inline constexpr uint8_t RawEcgStream = 0x0A;
inline constexpr uint8_t BreathingRate = 0x0B;
inline constexpr uint8_t BloodPressure = 0x0C;
inline constexpr uint8_t Ecg = 0x0D;
inline constexpr uint8_t PowerOff = 0x0E;
inline constexpr uint8_t StopMeasurement = 0x0F;
inline constexpr uint8_t PhoneIdentity = 0x11;
inline constexpr uint8_t SetClock = 0x12;
inline constexpr uint8_t BindAnswer = 0x13;
inline constexpr uint8_t FirmwareStart = 0x15;
inline constexpr uint8_t FirmwareSum = 0x16;
inline constexpr uint8_t MeasuringInterval = 0x17;
inline constexpr uint8_t FirmwareDigestHalf = 0x18;
inline constexpr uint8_t BloodPressureCalibration = 0x19;
inline constexpr uint8_t SecondMatch = 0x1B;
inline constexpr uint8_t AppVersion = 0x1C;
inline constexpr uint8_t LedColour = 0x61;
}  // namespace DeviceCommand
