/*
 * Keeps copies of a file's text beside it and finds them again by scanning the folder: the number
 * in a file name is the only record of a copy's age. Keeping a text looks for an equal copy first,
 * then writes under the next number, then prunes. Listing, pruning and removal share the scan, so
 * names that do not fit the pattern are left alone.
 */
#include "platform/store/DamagedCopies.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

namespace store {

namespace {

constexpr std::string_view kSuffix = ".damaged";

// The number of a damaged copy of `name` from its file name ("<name>.damaged" is 1,
// "<name>.damaged-N" is N), or 0 when the file is none.
size_t copyNumber(const std::string& file, const std::string& name) {
  const std::string stem = name + std::string(kSuffix);
  if (file == stem) return 1;
  if (file.size() <= stem.size() + 1 || !file.starts_with(stem) || file[stem.size()] != '-')
    return 0;
  size_t n = 0;
  for (size_t i = stem.size() + 1; i < file.size(); ++i) {
    if (file[i] < '0' || file[i] > '9' || n > 1'000'000'000) return 0;
    n = n * 10 + static_cast<size_t>(file[i] - '0');
  }
  // "-0" and "-1" count as no copy, because the first copy carries no number.
  return n >= 2 ? n : 0;
}

std::vector<std::pair<size_t, std::filesystem::path>> numberedCopies(
    const std::filesystem::path& path) {
  std::vector<std::pair<size_t, std::filesystem::path>> out;
  const std::string name = path.filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    if (size_t n = copyNumber(entry.path().filename().string(), name))
      out.emplace_back(n, entry.path());
  }
  // Pairs sort by number first, so copy 10 comes after copy 9, which sorting by name would not
  // give.
  std::sort(out.begin(), out.end());
  return out;
}

std::filesystem::path copyPath(const std::filesystem::path& path, size_t n) {
  return path.string() + std::string(kSuffix) + (n == 1 ? std::string() : "-" + std::to_string(n));
}

// Removes the oldest copies beyond the count, or beyond the budget once the newest is counted.
void prune(const std::filesystem::path& path, std::string_view who) {
  auto copies = numberedCopies(path);
  size_t bytes = 0, kept = 0;
  bool full = false;
  for (size_t i = copies.size(); i-- > 0;) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(copies[i].second, ec);
    const size_t own = ec ? 0 : static_cast<size_t>(size);
    // Once one copy does not fit, full stays true and every older one goes too, even a small one.
    // With 3, 4 and 2 MB from the newest back, the third would make 9 MB, over the 8 allowed, so
    // it goes. The kept > 0 test spares the newest.
    full = full || (kept > 0 && (kept == kDamagedCopiesKept || bytes + own > kDamagedCopiesBudget));
    if (!full) {
      ++kept;
      bytes += own;
      continue;
    }
    std::filesystem::remove(copies[i].second, ec);
    base::log(who, ": the older damaged copy ", copies[i].second.filename().string(),
              ec ? " could not be removed (" + ec.message() + ")" : " is removed", " (the newest ",
              kDamagedCopiesKept, " within ", kDamagedCopiesBudget >> 20, " MB are kept)");
  }
}

}  // namespace

std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> out;
  for (auto& [n, p] : numberedCopies(path)) out.push_back(std::move(p));
  return out;
}

bool keepDamagedCopy(const std::filesystem::path& path, std::string_view text,
                     std::string_view who) {
  auto copies = numberedCopies(path);
  for (const auto& [n, p] : copies) {
    std::error_code ec;
    // Comparing sizes first avoids reading copies that cannot match.
    if (std::filesystem::file_size(p, ec) != text.size() || ec) continue;
    if (auto held = readFile(p); held && *held == text) return true;
  }
  // One past the highest number, not the first gap: after 3 and 7 comes 8, so number order stays
  // age order.
  const std::filesystem::path copy = copyPath(path, copies.empty() ? 1 : copies.back().first + 1);
  if (!writeFileAtomically(copy, text)) {
    base::log(who, ": ", path.filename().string(), " as it was could not be kept beside it");
    return false;
  }
  base::log(who, ": ", path.filename().string(), " as it was is kept in ",
            copy.filename().string());
  // Reached only after the write succeeded, so a failed one costs no older copy.
  prune(path, who);
  return true;
}

void removeDamagedCopies(const std::filesystem::path& path) {
  for (const auto& p : damagedCopies(path)) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
  }
}

}  // namespace store
