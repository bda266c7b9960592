// Any run of 32-bit samples through both display chains, with a reset wherever the first byte
// of a sample asks for one: no stage may misbehave, and at every recomputation of a scaling
// window the new value lies in 300..800.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/measurement/DisplayFilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DisplayFilters f;
  for (size_t i = 0; i + 4 <= size; i += 4) {
    int32_t x;
    std::memcpy(&x, data + i, 4);
    if (data[i] == 0xA5) {
      f.resetEcgChain();
      f.resetPpgChain();
    }
    const int32_t e = f.ecgProcessSample(f.ecgBiquadFilter(x));
    const int32_t p = f.ppgProcessSample(x);
    if (f.ecg.counter % DisplayFilters::kWindow == 0 && (e < 300 || e > 800)) std::abort();
    if (f.ppg.counter % DisplayFilters::kWindow == 0 && (p < 300 || p > 800)) std::abort();
  }
  return 0;
}
