// The firmware image made ready for the wearable: a 256 KiB image cut into its 20-byte slices
// and framed with the two digest halves, the start and the sum (must stay under 5 ms). The
// digest of the image, computed once per update, is measured beside it.

#include <benchmark/benchmark.h>

#include <string_view>

#include "app/device/FirmwareUpdate.h"
#include "platform/text/Digest.h"

namespace {

FirmwareUpdate::Bytes image256k() {
  FirmwareUpdate::Bytes image(256 * 1024);
  uint32_t x = 12345;
  for (auto& b : image) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return image;
}

std::string digestOf(const FirmwareUpdate::Bytes& image) {
  return text::md5Hex(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void BM_PacketList256KiB(benchmark::State& state) {
  auto image = image256k();
  std::string digest = digestOf(image);
  for (auto _ : state) {
    auto list = FirmwareUpdate::packetList(image, digest, "10203");
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_PacketList256KiB)->Unit(benchmark::kMillisecond);

void BM_Digest256KiB(benchmark::State& state) {
  auto image = image256k();
  for (auto _ : state) benchmark::DoNotOptimize(digestOf(image));
}
BENCHMARK(BM_Digest256KiB)->Unit(benchmark::kMillisecond);

}  // namespace
