#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace store {

// Why a home folder cannot be used, in words that finish "the home folder <path> ...".
struct HomeProblem {
  enum class Kind { unusable, inUse };
  Kind kind = Kind::unusable;
  std::string reason;
};

// The app's home folder with Documents/, Library/ and tmp/, each readable by its owner only.
// The host or a test chooses it before the app starts; everything the app keeps lives below it.
class Sandbox {
 public:
  // Makes home the app's home: creates it and its folders, takes its lock and removes the
  // temporary files that writes cut short left. One process uses a home at a time: the lock is
  // an advisory lock on the home folder itself, held until the process ends (the system lets it
  // go however the process ends). fresh: everything in the home goes first (a fresh install).
  // Returns why the home cannot be used, found before anything is written; the caller stops
  // then.
  static std::optional<HomeProblem> setHome(const std::filesystem::path& home, bool fresh = false);
  // Where the app keeps its data when nobody chooses: $XDG_DATA_HOME/zuvo-companion, or
  // ~/.local/share/zuvo-companion when that variable is unset or not an absolute path.
  static std::filesystem::path defaultHome();
  static const std::filesystem::path& home();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path tmp();
};

}  // namespace store
