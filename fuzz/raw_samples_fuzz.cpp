// Any text as a raw sample packet of the ECG or pulse-wave stream, as the screens take it: read
// in whole samples, filtered, and put in front of the waveform's list, which never grows past its
// cap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/measurement/DisplayFilters.h"
#include "app/measurement/ECGOriginalView.h"
#include "app/measurement/RawSamplePacket.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    base::setLogSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string packet(reinterpret_cast<const char*>(data), size);
  RawSamplePacket samples(packet, "fuzz");
  // The whole samples are read when they are all hex text; the incomplete tail is not read.
  const size_t whole = size / 8;
  const bool hex =
      packet.substr(0, whole * 8).find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (samples.values.size() != (hex ? whole : 0)) std::abort();
  static DisplayFilters f;
  static std::vector<int64_t> points;
  const bool ecg = size % 2 == 0;
  const size_t cap = ecg ? 700 : 800;
  for (uint32_t raw : samples.values) {
    auto x = static_cast<int32_t>(raw);
    ECGOriginalView::insertNewest(
        points, ecg ? f.ecgProcessSample(f.ecgBiquadFilter(x)) : f.ppgProcessSample(x), cap);
    if (points.size() > cap) std::abort();
  }
  return 0;
}
