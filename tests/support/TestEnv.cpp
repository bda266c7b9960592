/*
 * Replaces the process-wide state a test touches (time zone, singletons, main loop, sandbox home,
 * log sink) and puts it back afterwards. Since that state is global, two of these must not overlap
 * in one process.
 */
#include "tests/support/TestEnv.h"

#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/Sandbox.h"

namespace testing_support {

void TestEnv::setTimeZone(const std::string& tz) {
  setenv("TZ", tz.c_str(), 1);
  tzset();
}

TestEnv::TestEnv(const std::string& tz) : log_(std::make_shared<std::vector<std::string>>()) {
  const char* old = std::getenv("TZ");
  oldTz_ = old ? old : "";
  setTimeZone(tz);
  base::SingletonRegistry::resetAll();
  clock_ = std::make_shared<base::VirtualClock>();
  loop_ = std::make_shared<base::RunLoop>(clock_);
  base::RunLoop::setMain(loop_);
  std::random_device rd;
  home_ = std::filesystem::temp_directory_path() /
          ("zuvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  store::Sandbox::setHome(home_);
  auto lines = log_;
  base::setLogSink([lines](std::string_view l) { lines->emplace_back(l); });
}

TestEnv::~TestEnv() {
  // Singletons go first, while the loop, log sink and folder are still in place.
  base::SingletonRegistry::resetAll();
  base::setLogSink(nullptr);
  base::RunLoop::setMain(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
  // Empty stands for a TZ that was not set, so it is removed again.
  if (oldTz_.empty()) {
    unsetenv("TZ");
    tzset();
  } else {
    setTimeZone(oldTz_);
  }
}

bool TestEnv::logContains(const std::string& text) const {
  for (const auto& l : *log_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
