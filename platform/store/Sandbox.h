#pragma once

#include <filesystem>

namespace store {

// The app's home folder with Documents/, Library/ and tmp/, each readable by its owner only.
// The host or a test chooses it before the app starts; everything the app keeps lives below it.
class Sandbox {
 public:
  static void setHome(const std::filesystem::path& home);
  // Where the app keeps its data when nobody chooses: $XDG_DATA_HOME/zuvo-companion, or
  // ~/.local/share/zuvo-companion when that variable is unset or not an absolute path.
  static std::filesystem::path defaultHome();
  static const std::filesystem::path& home();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path tmp();
};

}  // namespace store
