#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace store {

namespace {
// Tests set this to stop a write half way, as a crash would.
thread_local bool gFailNextWrite = false;
thread_local bool gFailNextDirectorySync = false;
std::atomic<bool> gDiskFull{false};
}  // namespace

void failNextDirectorySyncForTesting() {
  gFailNextDirectorySync = true;
}

void failNextAtomicWriteForTesting() {
  gFailNextWrite = true;
}

void setDiskFullForTesting(bool full) {
  gDiskFull = full;
}

namespace {
// How much of data a write puts down: all of it, half (the test hook for a write stopped half
// way) or nothing (a full disk, for tests). ok turns false for the last two.
size_t writeLimit(size_t size, bool& ok) {
  size_t limit = size;
  if (gFailNextWrite) {
    gFailNextWrite = false;
    limit = size / 2;
    ok = false;
  }
  if (gDiskFull) {
    limit = 0;
    ok = false;
    errno = ENOSPC;
  }
  return limit;
}

// Flushes a folder's entries to disk, so a file renamed into it stays renamed after a power
// loss.
bool syncDirectory(const std::filesystem::path& dir) {
  if (gFailNextDirectorySync) {
    gFailNextDirectorySync = false;
    errno = EIO;
    return false;
  }
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes data[0, limit) to fd; false on an error.
bool writeAll(int fd, std::string_view data, size_t limit) {
  size_t written = 0;
  while (written < limit) {
    ssize_t n = ::write(fd, data.data() + written, limit - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view data) {
  if (path.has_parent_path()) makeDirectories(path.parent_path());
  std::string tmp = path.string() + ".tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    base::log("store: cannot create a temporary file for ", path.filename().string());
    return false;
  }
  fchmod(fd, S_IRUSR | S_IWUSR);
  bool ok = true;
  size_t limit = writeLimit(data.size(), ok);
  if (!writeAll(fd, data, limit)) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  ::close(fd);
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    base::log("store: writing ", path.filename().string(), " failed; the old file is kept");
    return false;
  }
  if (!syncDirectory(path.parent_path())) {
    base::log("store: ", path.filename().string(),
              " was replaced but its folder could not be synced; a power loss may bring the "
              "old file back");
    return false;
  }
  return true;
}

bool appendToFile(const std::filesystem::path& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    base::log("store: cannot open ", path.filename().string(), " to append to it");
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    base::log("store: cannot read the length of ", path.filename().string());
    return false;
  }
  const off_t oldSize = st.st_size;
  bool ok = true;
  size_t limit = writeLimit(data.size(), ok);
  if (!writeAll(fd, data, limit)) ok = false;
  // The data and the file's new length; the rest of the metadata is not needed to read it back.
  if (ok && ::fdatasync(fd) != 0) ok = false;
  if (!ok) {
    if (::ftruncate(fd, oldSize) != 0 || ::fdatasync(fd) != 0)
      base::log("store: ", path.filename().string(),
                " could not be cut back after a failed append");
    base::log("store: appending to ", path.filename().string(), " failed");
  }
  ::close(fd);
  return ok;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read straight into a text with room after its end, so that a JSON file is parsed in place.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  std::string text;
  text.reserve((ec ? 0 : static_cast<size_t>(size)) + base::kJsonReadRoom);
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  return text;
}

bool makeDirectories(const std::filesystem::path& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  if (dir.has_parent_path() && dir.parent_path() != dir) makeDirectories(dir.parent_path());
  if (::mkdir(dir.c_str(), S_IRWXU) == 0) {
    // mkdir applies the umask, which may take away more than group and other rights.
    ::chmod(dir.c_str(), S_IRWXU);
  } else if (errno != EEXIST) {
    base::log("store: cannot create the folder ", dir.filename().string());
    return false;
  }
  return std::filesystem::is_directory(dir, ec);
}

namespace {
// "<name>.tmp-XXXXXX" or "<name>.part-XXXXXX", as mkstemp fills them in.
bool isTemporaryName(const std::string& name) {
  for (const char* mark : {".tmp-", ".part-"}) {
    size_t at = name.rfind(mark);
    if (at == std::string::npos || at == 0) continue;
    size_t tail = at + std::char_traits<char>::length(mark);
    if (name.size() - tail != 6) continue;
    bool random = true;
    for (size_t i = tail; i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    if (random) return true;
  }
  return false;
}
}  // namespace

size_t removeStaleTemporaryFiles(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
        isTemporaryName(it->path().filename().string()))
      stale.push_back(it->path());
  }
  size_t removed = 0;
  for (const auto& p : stale)
    if (fs::remove(p, ec)) ++removed;
  if (removed)
    base::log("store: removed ", removed, " temporary file(s) left by an interrupted write");
  return removed;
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
