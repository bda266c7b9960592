/*
 * Serves the app's texts from one map, filled from the JSON string files on the first lookup. The
 * map and the list of conflicts are shared by all threads and guarded by gMutex, which load
 * expects its caller to hold. Dropping the table does not read it again; the next lookup does. The
 * label functions work on their arguments alone.
 */
#include "platform/text/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Value.h"
#include "platform/store/AtomicFile.h"

namespace text {

namespace {
std::mutex gMutex;
// Null until the first lookup and again after reloadStringTable; each reader loads it when it
// finds null.
std::map<std::string, std::string>* gTable = nullptr;
std::vector<std::string> gConflicts;

std::map<std::string, std::string>* load() {
  auto* table = new std::map<std::string, std::string>();
  std::map<std::string, std::string> fileOf;
  gConflicts.clear();
  // Read in the order of the file names, so that what is reported does not depend on the
  // order the folder lists them in.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception; the table
  // is then empty and each key reads as itself.
  for (auto& entry : std::filesystem::directory_iterator(resourcesDir() / "strings", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    auto data = store::readFile(path);
    auto parsed = data ? base::Value::parse(*data, nullptr, false) : base::Value();
    std::string file = path.filename().string();
    if (!parsed.is_object()) {
      base::log("strings: ", file, " is not a JSON object");
      continue;
    }
    for (auto& [k, v] : parsed.items()) {
      if (!v.is_string()) continue;
      std::string text = v.get<std::string>();
      // An existing entry is left alone, so the first file keeps the key and fileOf names the file
      // whose text is in use. The same text defined twice is not reported.
      auto [it, added] = table->emplace(k, text);
      if (added) {
        fileOf[k] = file;
      } else if (it->second != text) {
        // One key, two texts: a screen would read whichever came first.
        std::string what =
            k + ": \"" + it->second + "\" in " + fileOf[k] + ", \"" + text + "\" in " + file;
        base::log("strings: ERROR key defined twice with different texts: ", what);
        gConflicts.push_back(what);
      }
    }
  }
  return table;
}
}  // namespace

std::filesystem::path resourcesDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ZUVO_RESOURCES"); env && *env) return env;
  return std::filesystem::path(ZUVO_SOURCE_DIR) / "app" / "resources";
}

std::string localized(const std::string& key) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gTable) gTable = load();
  auto it = gTable->find(key);
  return it == gTable->end() ? key : it->second;
}

std::string localizedCount(const std::string& key, long long count) {
  if (count == 1) {
    // The lock must end with this block: localized takes the same mutex, which cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gTable) gTable = load();
    auto it = gTable->find(key + "_one");
    if (it != gTable->end()) return it->second;
  }
  return localized(key);
}

std::string labelPrefix(std::string_view label) {
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  // "Name : " and "Name" both give "Name: "; an empty label gives just ": ".
  return std::string(label) + ": ";
}

std::string labelled(std::string_view label, std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return labelPrefix(label) + std::string(value);
}

std::vector<std::string> stringTableConflicts() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Conflicts are found while loading, so the table is read first even if no text has been asked
  // for yet.
  if (!gTable) gTable = load();
  return gConflicts;
}

void reloadStringTable() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Lookups return copies, so no text handed out earlier points into the deleted table.
  delete gTable;
  gTable = nullptr;
}

}  // namespace text
