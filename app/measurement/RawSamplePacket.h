#pragma once

// The raw sample packets of the wearable's two streams ("ecg_original_result" on 0004,
// "pulse_wave_result" on 0005): a run of 4-byte little-endian samples without header, as
// packet text (two hex digits a byte). Whole 8-character groups are read; an incomplete tail
// is dropped with a log line, and a text that is not hex is dropped whole.

#include <cstdint>
#include <string>
#include <vector>

class RawSamplePacket {
 public:
  // `stream` names the stream in log lines ("ecg", "pulse wave").
  RawSamplePacket(const std::string& packet, const char* stream);

  // The samples as unsigned 32-bit values, in packet order (the filters take them as signed).
  std::vector<uint32_t> values;

  // Raw samples as the number list the measurement store takes (written as unsigned decimals).
  static std::vector<double> numbers(const std::vector<uint32_t>& samples);
};
