#pragma once

// Copies of files the app could not read whole, kept beside them as they were: "<name>.damaged",
// then "<name>.damaged-2", "<name>.damaged-3", ... A copy is never overwritten; only the newest
// few are kept, within a budget of bytes, so damage that comes again and again cannot fill the
// disk or the folder.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace store {

// The newest copies kept of one file, and the bytes they may take together (the newest copy is
// kept whatever its size).
constexpr size_t kDamagedCopiesKept = 5;
constexpr size_t kDamagedCopiesBudget = size_t{8} << 20;

// Keeps text beside path as its newest damaged copy (nothing new when a kept copy holds the
// same bytes), then removes the oldest copies beyond the count or the budget, each with a log
// line naming it; `who` starts the log lines. True when a copy holds the text.
bool keepDamagedCopy(const std::filesystem::path& path, std::string_view text,
                     std::string_view who);
// The damaged copies kept of path, oldest first.
std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& path);
// Removes every damaged copy of path.
void removeDamagedCopies(const std::filesystem::path& path);

}  // namespace store
