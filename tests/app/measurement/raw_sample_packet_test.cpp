/*
 * Feeds hexadecimal packet texts to the sample parser and checks the values together with the log
 * lines it leaves. Four bytes make one unsigned sample, low byte first; a cut-off tail keeps the
 * whole samples before it, while a non-hex character discards the packet.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/measurement/RawSamplePacket.h"
#include "tests/support/TestEnv.h"

using testing_support::EnvTest;

namespace {

using Values = std::vector<uint32_t>;

TEST_F(EnvTest, RawSamplePacketsReadWholeLittleEndianSamples) {
  const struct {
    const char* packet;
    Values values;
    const char* logged;  // nullptr: no log line
  } cases[] = {
      {"", {}, nullptr},
      {"01000000", {1}, nullptr},
      {"ffffffff", {4294967295u}, nullptr},
      {"FFFFFF7F00000080", {0x7fffffffu, 0x80000000u}, nullptr},
      {"78563412efbeadde", {0x12345678u, 0xdeadbeefu}, nullptr},
      // An incomplete tail: the whole samples before it count.
      {"01000000020000", {1}, "incomplete sample"},
      {"0100", {}, "incomplete sample"},
      // Not hex: the packet goes whole.
      {"01000000zz000000", {}, "not hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packet);
    size_t before = env.logLines().size();
    RawSamplePacket p(c.packet, "ecg");
    EXPECT_EQ(p.values, c.values);
    if (c.logged) {
      // A faulty packet logs exactly one line, which must name both the reason and the tag passed
      // in.
      ASSERT_EQ(env.logLines().size(), before + 1);
      EXPECT_NE(env.logLines().back().find(c.logged), std::string::npos);
      EXPECT_NE(env.logLines().back().find("ecg"), std::string::npos);
    } else {
      EXPECT_EQ(env.logLines().size(), before);
    }
  }
}

TEST(RawSamplePacket, SamplesBecomeExactNumbers) {
  // A double holds every 32-bit integer exactly, so 4294967295 comes through unrounded.
  EXPECT_EQ(RawSamplePacket::numbers({0, 4294967295u, 123}),
            (std::vector<double>{0, 4294967295.0, 123}));
  EXPECT_TRUE(RawSamplePacket::numbers({}).empty());
}

}  // namespace
