#include "platform/store/Sandbox.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

namespace store {

namespace fs = std::filesystem;

namespace {
fs::path& homeSlot() {
  static fs::path home;
  return home;
}
// The open lock file of the home in use; -1 when none is held.
int& lockSlot() {
  static int fd = -1;
  return fd;
}
void make(const fs::path& p) {
  makeDirectories(p);
  std::error_code ec;
  fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
}
HomeProblem unusable(std::string reason) {
  return {HomeProblem::Kind::unusable, std::move(reason)};
}
std::string errorText(int error) {
  return std::strerror(error);
}

// Why dir cannot serve as a folder of the home (it is made when missing), without making it.
std::optional<HomeProblem> folderProblem(const fs::path& dir) {
  std::error_code ec;
  auto st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st))
      return unusable(dir == homeSlot()
                          ? "is not a folder"
                          : "holds " + dir.filename().string() + ", which is not a folder");
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
      return unusable("cannot be written (" + errorText(errno) + ")");
    if (::access(dir.c_str(), R_OK) != 0)
      return unusable("cannot be read (" + errorText(errno) + ")");
    return std::nullopt;
  }
  // The nearest folder that exists must take new entries.
  fs::path parent = dir;
  while (parent.has_parent_path() && parent.parent_path() != parent) {
    parent = parent.parent_path();
    if (!fs::exists(parent, ec)) continue;
    if (!fs::is_directory(parent, ec))
      return unusable("cannot be created (" + parent.string() + " is not a folder)");
    if (::access(parent.c_str(), W_OK | X_OK) != 0)
      return unusable("cannot be created (" + errorText(errno) + ")");
    break;
  }
  return std::nullopt;
}

// Takes the home's lock; the one held before goes. The lock is on the home folder itself, not
// on a file inside it, so nothing in the home can be removed, replaced or turned into a link to
// let a second process in.
std::optional<HomeProblem> lockHome(const fs::path& home) {
  if (lockSlot() >= 0) ::close(lockSlot());
  lockSlot() = -1;
  int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return unusable("cannot be opened to be locked (" + errorText(errno) + ")");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
      return HomeProblem{HomeProblem::Kind::inUse, "is in use by another zuvo-companion process"};
    return unusable("cannot be locked (" + errorText(error) + ")");
  }
  lockSlot() = fd;
  return std::nullopt;
}
}  // namespace

std::optional<HomeProblem> Sandbox::setHome(const fs::path& home, bool fresh) {
  homeSlot() = fs::absolute(home);
  if (auto problem = folderProblem(homeSlot())) return problem;
  make(homeSlot());
  if (auto problem = lockHome(homeSlot())) return problem;
  std::error_code ec;
  if (fresh) {
    for (const auto& entry : fs::directory_iterator(homeSlot(), ec))
      fs::remove_all(entry.path(), ec);
  }
  for (const auto& dir : {documents(), library(), tmp()}) {
    if (auto problem = folderProblem(dir)) return problem;
    make(dir);
  }
  removeStaleTemporaryFiles(homeSlot());
  return std::nullopt;
}

fs::path Sandbox::defaultHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return fs::path(data) / "zuvo-companion";
  const char* user = std::getenv("HOME");
  fs::path home = user && *user ? user : "";
  if (home.empty()) {
    const struct passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return home / ".local" / "share" / "zuvo-companion";
}

const fs::path& Sandbox::home() {
  if (homeSlot().empty()) {
    const char* env = std::getenv("ZUVO_HOME");
    fs::path chosen = env && *env ? fs::path(env) : defaultHome();
    if (auto problem = setHome(chosen))
      base::log("store: the home folder ", chosen.string(), " ", problem->reason);
  }
  return homeSlot();
}

fs::path Sandbox::documents() {
  return home() / "Documents";
}
fs::path Sandbox::library() {
  return home() / "Library";
}
fs::path Sandbox::tmp() {
  return home() / "tmp";
}

}  // namespace store
