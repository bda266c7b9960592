#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// Writes data to a temporary file beside path, flushes it to disk, renames it over path and
// flushes the folder, so a reader sees the old file or the new one, never a part, and a power
// loss after the return cannot bring the old one back. The file is readable by the owner only.
// Returns false (and leaves the old file) on any failure; also when the folder could not be
// flushed after the rename: the new file is then in place but not sure to survive a power loss.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data);

// Appends data to an existing file and flushes it to disk. On any failure the file is cut back
// to its old length, so a process that goes on never leaves part of the data behind, and false
// is returned. A process ended during the write may leave part of it at the end.
bool appendToFile(const std::filesystem::path& path, std::string_view data);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// A file name made from outside input is safe when it is not empty, not "." or "..", and holds
// no path separator, no ".." and no NUL.
bool isSafeFileName(std::string_view name);

// Creates the directory and any missing parent, each with mode 0700 whatever the umask.
bool makeDirectories(const std::filesystem::path& dir);

// Removes the temporary files that writes cut short left below dir ("<name>.tmp-XXXXXX" and
// "<name>.part-XXXXXX"); returns how many. Run at start, before anything writes.
size_t removeStaleTemporaryFiles(const std::filesystem::path& dir);

// Makes the next atomic write or append on this thread stop half way and fail, as a crash would.
void failNextAtomicWriteForTesting();
// Makes the next flush of a folder after a rename on this thread fail, as an I/O error would.
void failNextDirectorySyncForTesting();
// While set, every atomic write and append fails as on a full disk (nothing is written).
void setDiskFullForTesting(bool full);

}  // namespace store
