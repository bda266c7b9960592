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

// Takes `by` blocks off the chunk's count; the chunk is given back when none is left.
void release(ChunkHeader* chunk, std::size_t by) noexcept;

// A thread keeps up to this many emptied chunks (1 MiB) for its next blocks, rather than giving
// each back to the heap and faulting a fresh one in again: screens copy and drop their replies
// on every draw.
constexpr std::size_t kSpareChunks = 16;

struct ThreadArena {
  ChunkHeader* chunk = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t made = 0;
  bool exited = false;
  std::size_t spares = 0;
  void* spare[kSpareChunks];

  ~ThreadArena() {
    retire();
    while (spares > 0) std::free(spare[--spares]);
    exited = true;
  }
  // Keeps an emptied chunk, or gives it back when there are enough spare or the thread is ending.
  void keep(void* memory) noexcept {
    if (exited || spares == kSpareChunks)
      std::free(memory);
    else
      spare[spares++] = memory;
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
      void* memory =
          spares > 0 ? spare[--spares] : std::aligned_alloc(kArenaChunkBytes, kArenaChunkBytes);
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

void release(ChunkHeader* chunk, std::size_t by) noexcept {
  if (chunk->count.fetch_sub(by, std::memory_order_acq_rel) == by) {
    chunk->~ChunkHeader();
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
    arena.keep(chunk);
  }
}

// The blocks freed while a tree is torn down, counted on this thread while they fall in the same
// chunk (a tree's blocks were made one after the other) and taken off that chunk's count in one
// step when the teardown moves to another chunk or ends. Nothing to destroy at thread exit.
struct FreeBatch {
  ChunkHeader* chunk;
  std::size_t count;
  unsigned depth;

  void flush() noexcept {
    if (chunk) release(chunk, count);
    chunk = nullptr;
    count = 0;
  }
};
thread_local constinit FreeBatch batch{nullptr, 0, 0};

}  // namespace

void* arenaAllocate(std::size_t bytes) {
  return arena.allocate(bytes);
}

void arenaDeallocate(void* block) noexcept {
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto* chunk = reinterpret_cast<ChunkHeader*>(address & ~(kArenaChunkBytes - 1));
  if (batch.depth == 0) return release(chunk, 1);
  if (chunk != batch.chunk) {
    batch.flush();
    batch.chunk = chunk;
  }
  ++batch.count;
}

ArenaFreeBatch::ArenaFreeBatch() noexcept {
  ++batch.depth;
}

ArenaFreeBatch::~ArenaFreeBatch() {
  if (--batch.depth == 0) batch.flush();
}

std::size_t arenaLiveChunks() noexcept {
  return liveChunks.load(std::memory_order_relaxed);
}

}  // namespace base::arena
