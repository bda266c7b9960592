#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace testing_support {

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
