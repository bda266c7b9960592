#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace testing_support {

// A parameterised case's name for test listings: letters and digits kept, the rest '_'.
inline std::string paramName(std::string_view text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out.empty() ? std::string("empty") : out;
}

// A fresh world for one test: a run loop on a VirtualClock as the main loop, an empty
// sandbox in a temporary folder, no singletons, the time zone the test asks for, and the log
// captured instead of printed.
class TestEnv {
 public:
  explicit TestEnv(const std::string& tz = "UTC");
  ~TestEnv();

  base::RunLoop& loop() { return *loop_; }
  base::VirtualClock& clock() { return *clock_; }
  void advance(double secs) { loop_->advance(base::seconds(secs)); }
  void runUntilIdle() { loop_->runUntilIdle(); }
  const std::filesystem::path& home() const { return home_; }
  const std::vector<std::string>& logLines() const { return *log_; }
  bool logContains(const std::string& text) const;
  static void setTimeZone(const std::string& tz);

 private:
  std::shared_ptr<base::VirtualClock> clock_;
  std::shared_ptr<base::RunLoop> loop_;
  std::filesystem::path home_;
  std::shared_ptr<std::vector<std::string>> log_;
  std::string oldTz_;
};

// gtest fixture over TestEnv.
class EnvTest : public ::testing::Test {
 protected:
  TestEnv env;
};

}  // namespace testing_support
