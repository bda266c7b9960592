// The value tree's block arena: blocks freed on other threads than the one that made them,
// long-lived blocks among freed neighbours, and large blocks that bypass the arena.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Value.h"

namespace {

using base::Value;
namespace arena = base::arena;

// Blocks of `bytes` each, made on a thread that has ended when this returns; each is filled
// with its index.
std::vector<unsigned char*> blocksFromAnEndedThread(size_t count, size_t bytes) {
  std::vector<unsigned char*> blocks;
  std::thread([&] {
    for (size_t i = 0; i < count; ++i) {
      auto* b = static_cast<unsigned char*>(arena::arenaAllocate(bytes));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
      std::memset(b, static_cast<int>(i % 251), bytes);
      blocks.push_back(b);
    }
  }).join();
  return blocks;
}

bool intact(const unsigned char* block, size_t index, size_t bytes) {
  for (size_t k = 0; k < bytes; ++k)
    if (block[k] != index % 251) return false;
  return true;
}

TEST(ValueArenaTest, ChunksLiveWhileAnyBlockLivesWhateverThreadFreesIt) {
  const size_t before = arena::arenaLiveChunks();
  constexpr size_t kBytes = 40;
  constexpr size_t kCount = 20000;  // about a dozen chunks
  auto blocks = blocksFromAnEndedThread(kCount, kBytes);
  EXPECT_GT(arena::arenaLiveChunks(), before + 10);

  // Every hundredth block survives its neighbours, which are freed on this thread and on
  // another one.
  std::thread([&] {
    for (size_t i = 0; i < kCount; i += 2)
      if (i % 100 != 0) arena::arenaDeallocate(blocks[i]);
  }).join();
  for (size_t i = 1; i < kCount; i += 2) arena::arenaDeallocate(blocks[i]);
  EXPECT_GT(arena::arenaLiveChunks(), before + 10);
  for (size_t i = 0; i < kCount; i += 100) EXPECT_TRUE(intact(blocks[i], i, kBytes)) << i;

  // A block made now does not land on a survivor.
  std::vector<unsigned char*> fresh = blocksFromAnEndedThread(kCount / 2, kBytes);
  for (size_t i = 0; i < kCount; i += 100) EXPECT_TRUE(intact(blocks[i], i, kBytes)) << i;
  for (auto* b : fresh) arena::arenaDeallocate(b);

  for (size_t i = 0; i < kCount; i += 100) arena::arenaDeallocate(blocks[i]);
  EXPECT_EQ(arena::arenaLiveChunks(), before);
}

TEST(ValueArenaTest, ValuesMadeOnOneThreadAreReadAndDestroyedOnAnother) {
  std::string reply = R"({"statusCode":1,"info":[)";
  for (int i = 0; i < 3000; ++i) {
    if (i) reply += ',';
    reply += R"({"measureData":")" + std::to_string(i) +
             R"(","measuredate":"2016-05-05 00:00:00.0","zone":"a name longer than a short one"})";
  }
  reply += "]}";
  const std::string big(100000, 'x');

  std::vector<Value> made;
  std::thread([&] {
    for (int k = 0; k < 4; ++k) made.push_back(base::parseJson(reply, "test").value());
    // Large blocks: a long text and an array of many elements.
    Value large = Value::array();
    for (int i = 0; i < 50000; ++i) large.push_back(i);
    large.push_back(big);
    made.push_back(std::move(large));
  }).join();

  // Half the trees die first; the others still read whole.
  made.erase(made.begin(), made.begin() + 2);
  ASSERT_EQ(made.size(), 3u);
  for (size_t k = 0; k < 2; ++k) {
    const auto& info = made[k]["info"];
    ASSERT_EQ(info.size(), 3000u);
    EXPECT_EQ(info[2999]["measureData"], "2999");
    EXPECT_EQ(info[1234]["zone"], "a name longer than a short one");
  }
  EXPECT_EQ(made[2].size(), 50001u);
  EXPECT_EQ(made[2][49999], 49999);
  EXPECT_EQ(made[2][50000], big);

  // Copies made here are independent of the trees they came from.
  Value copy = made[0];
  made.clear();
  EXPECT_EQ(copy["info"][10]["measureData"], "10");
  EXPECT_EQ(base::parseJson(reply, "test").value(), copy);
}

}  // namespace
