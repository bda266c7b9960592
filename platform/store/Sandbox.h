#pragma once

#include <filesystem>

namespace store {

// The app's home folder with Documents/, Library/ and tmp/. The host or a test chooses it
// before the app starts; everything the app keeps lives below it.
class Sandbox {
 public:
  static void setHome(const std::filesystem::path& home);
  static const std::filesystem::path& home();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path tmp();
};

}  // namespace store
