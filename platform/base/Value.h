#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace base {

// The value tree's nodes live in a namespace of their own, so that argument-dependent lookup on a
// value finds no function of base.
namespace arena {

// The value tree's small blocks come from a bump arena of aligned chunks, one current chunk a
// thread: a parsed reply is thousands of small nodes, made and freed together. Each chunk counts
// its live blocks (a block may be freed on another thread than the one that made it) and is
// given back when none is left and no thread bumps from it any more.
constexpr std::size_t kArenaChunkBytes = std::size_t{64} << 10;
// Larger blocks go to the general heap.
constexpr std::size_t kArenaLargestBlock = kArenaChunkBytes / 4;
void* arenaAllocate(std::size_t bytes);
void arenaDeallocate(void* block) noexcept;
// Chunks allocated and not yet given back, over all threads.
std::size_t arenaLiveChunks() noexcept;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kArenaForValues = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kArenaForValues = false;
#else
inline constexpr bool kArenaForValues = true;
#endif
#else
inline constexpr bool kArenaForValues = true;
#endif

// The allocator of the value tree's nodes. Under AddressSanitizer every block comes from the
// general heap, so each one stays checked on its own.
template <typename T>
struct ValueAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;

  ValueAllocator() noexcept = default;
  template <typename U>
  ValueAllocator(const ValueAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (!inArena(n)) return std::allocator<T>().allocate(n);
    return static_cast<T*>(arenaAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (!inArena(n)) return std::allocator<T>().deallocate(p, n);
    arenaDeallocate(p);
  }

  template <typename U>
  bool operator==(const ValueAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr bool inArena(std::size_t n) {
    return kArenaForValues && alignof(T) <= 16 && n <= kArenaLargestBlock / sizeof(T);
  }
};

}  // namespace arena

using arena::ValueAllocator;

// Payloads of notifications, settings values and JSON replies.
using Value = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                   std::uint64_t, double, ValueAllocator>;

}  // namespace base
