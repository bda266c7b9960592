#include "platform/text/Localization.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/base/Value.h"
#include "platform/store/AtomicFile.h"

namespace text {

namespace {
std::mutex gMutex;
std::map<std::string, std::string>* gTable = nullptr;

std::map<std::string, std::string>* load() {
  auto* table = new std::map<std::string, std::string>();
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(resourcesDir() / "strings", ec)) {
    if (entry.path().extension() != ".json") continue;
    auto data = store::readFile(entry.path());
    auto parsed = data ? base::Value::parse(*data, nullptr, false) : base::Value();
    if (!parsed.is_object()) {
      base::log("strings: ", entry.path().filename().string(), " is not a JSON object");
      continue;
    }
    for (auto& [k, v] : parsed.items())
      if (v.is_string()) (*table)[k] = v.get<std::string>();
  }
  return table;
}
}  // namespace

std::filesystem::path resourcesDir() {
  if (const char* env = std::getenv("ZUVO_RESOURCES"); env && *env) return env;
  return std::filesystem::path(ZUVO_SOURCE_DIR) / "app" / "resources";
}

std::string localized(const std::string& key) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gTable) gTable = load();
  auto it = gTable->find(key);
  return it == gTable->end() ? key : it->second;
}

void reloadStringTable() {
  std::lock_guard<std::mutex> lock(gMutex);
  delete gTable;
  gTable = nullptr;
}

}  // namespace text
