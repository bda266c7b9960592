#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/base/Value.h"

namespace base::arena {

namespace {

constexpr std::size_t kBlockAlign = 16;

// Each chunk starts with its count. While a thread bumps from a chunk, the count starts at kHeld
// and the thread counts the blocks it makes itself, so making a block touches no shared memory;
// freeing a block takes one off. Retiring the chunk takes off kHeld less the blocks made, which
// leaves the number of blocks still alive.
struct alignas(kBlockAlign) ChunkHeader {
  std::atomic<std::size_t> count;
};
constexpr std::size_t kHeld = std::size_t{1} << 62;

std::atomic<std::size_t> liveChunks{0};

void release(ChunkHeader* chunk, std::size_t by) noexcept {
  if (chunk->count.fetch_sub(by, std::memory_order_acq_rel) == by) {
    chunk->~ChunkHeader();
    std::free(chunk);
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
  }
}

struct ThreadArena {
  ChunkHeader* chunk = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t made = 0;
  bool exited = false;

  ~ThreadArena() {
    retire();
    exited = true;
  }
  void retire() noexcept {
    if (chunk) release(chunk, kHeld - made);
    chunk = nullptr;
    next = end = nullptr;
    made = 0;
  }
  void* allocate(std::size_t bytes) {
    // An empty block still takes room, so that no block starts at the chunk's end.
    bytes = ((bytes == 0 ? 1 : bytes) + kBlockAlign - 1) & ~(kBlockAlign - 1);
    if (bytes > static_cast<std::size_t>(end - next)) {
      retire();
      void* memory = std::aligned_alloc(kArenaChunkBytes, kArenaChunkBytes);
      if (!memory) throw std::bad_alloc();
      liveChunks.fetch_add(1, std::memory_order_relaxed);
      chunk = new (memory) ChunkHeader{kHeld};
      next = static_cast<char*>(memory) + sizeof(ChunkHeader);
      end = static_cast<char*>(memory) + kArenaChunkBytes;
    }
    void* block = next;
    next += bytes;
    ++made;
    // A block made while the thread ends (a value built by a destructor that runs after this
    // arena's) keeps no chunk current.
    if (exited) retire();
    return block;
  }
};

thread_local ThreadArena arena;

}  // namespace

void* arenaAllocate(std::size_t bytes) {
  return arena.allocate(bytes);
}

void arenaDeallocate(void* block) noexcept {
  auto address = reinterpret_cast<std::uintptr_t>(block);
  release(reinterpret_cast<ChunkHeader*>(address & ~(kArenaChunkBytes - 1)), 1);
}

std::size_t arenaLiveChunks() noexcept {
  return liveChunks.load(std::memory_order_relaxed);
}

}  // namespace base::arena
