#include "platform/store/Sandbox.h"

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

const std::filesystem::path& Sandbox::home() {
  if (homeSlot().empty()) {
    const char* env = std::getenv("ZUVO_HOME");
    setHome(env && *env ? env : "zuvo-home");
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
