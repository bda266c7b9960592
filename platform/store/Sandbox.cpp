#include "platform/store/Sandbox.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/store/AtomicFile.h"

namespace store {

namespace {
std::filesystem::path& homeSlot() {
  static std::filesystem::path home;
  return home;
}
void make(const std::filesystem::path& p) {
  makeDirectories(p);
  std::error_code ec;
  std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
}
}  // namespace

void Sandbox::setHome(const std::filesystem::path& home) {
  homeSlot() = std::filesystem::absolute(home);
  make(homeSlot());
  make(documents());
  make(library());
  make(tmp());
  removeStaleTemporaryFiles(homeSlot());
}

std::filesystem::path Sandbox::defaultHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::filesystem::path(data) / "zuvo-companion";
  const char* user = std::getenv("HOME");
  std::filesystem::path home = user && *user ? user : "";
  if (home.empty()) {
    const struct passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return home / ".local" / "share" / "zuvo-companion";
}

const std::filesystem::path& Sandbox::home() {
  if (homeSlot().empty()) {
    const char* env = std::getenv("ZUVO_HOME");
    setHome(env && *env ? std::filesystem::path(env) : defaultHome());
  }
  return homeSlot();
}

std::filesystem::path Sandbox::documents() {
  return home() / "Documents";
}
std::filesystem::path Sandbox::library() {
  return home() / "Library";
}
std::filesystem::path Sandbox::tmp() {
  return home() / "tmp";
}

}  // namespace store
