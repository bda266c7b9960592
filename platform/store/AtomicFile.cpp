#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"

namespace store {

namespace {
// Tests set this to stop a write half way, as a crash would.
thread_local bool gFailNextWrite = false;
}  // namespace

void failNextAtomicWriteForTesting() { gFailNextWrite = true; }

bool writeFileAtomically(const std::filesystem::path& path, std::string_view data) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string tmp = path.string() + ".tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    base::log("store: cannot create a temporary file for ", path.filename().string());
    return false;
  }
  fchmod(fd, S_IRUSR | S_IWUSR);
  size_t written = 0;
  bool ok = true;
  size_t limit = data.size();
  if (gFailNextWrite) {
    gFailNextWrite = false;
    limit = data.size() / 2;
    ok = false;
  }
  while (written < limit) {
    ssize_t n = ::write(fd, data.data() + written, limit - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  ::close(fd);
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    base::log("store: writing ", path.filename().string(), " failed; the old file is kept");
    return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return true;
}

}  // namespace store
