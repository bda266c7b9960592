#include "platform/store/UserDefaults.h"
#include "platform/base/Hex.h"

#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

namespace store {

namespace {
constexpr const char* kBytesTag = "$bytes";

}  // namespace

std::filesystem::path UserDefaults::filePath() {
  return Sandbox::library() / "Preferences" / "settings.json";
}

UserDefaults::UserDefaults() {
  if (auto text = readFile(filePath())) {
    auto parsed = base::Value::parse(*text, nullptr, false);
    if (parsed.is_object()) {
      values_ = std::move(parsed);
    } else {
      base::log("UserDefaults: the settings file is unreadable; starting empty");
    }
  }
}

UserDefaults& UserDefaults::standard() {
  return *base::SingletonRegistry::get<UserDefaults>();
}

bool UserDefaults::has(const std::string& key) const {
  return values_.contains(key);
}

base::Value UserDefaults::objectForKey(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? base::Value() : *it;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_number()) return it->dump();
  return "";
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (it->is_number()) return it->get<int64_t>();
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (it->is_string()) return std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
  return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return std::strtod(it->get<std::string>().c_str(), nullptr);
  return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return integerForKey(key) != 0;
}

std::optional<std::vector<uint8_t>> UserDefaults::bytesForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_object() || !it->contains(kBytesTag)) return std::nullopt;
  const std::string hex = (*it)[kBytesTag].get<std::string>();
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

void UserDefaults::setObject(const std::string& key, const base::Value& value) {
  if (value.is_null()) {
    removeObjectForKey(key);
    return;
  }
  values_[key] = value;
  save();
}

void UserDefaults::setBytes(const std::string& key, const std::vector<uint8_t>& bytes) {
  setObject(key, base::Value{{kBytesTag, base::toHexLower(bytes)}});
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  if (values_.erase(key)) save();
}

void UserDefaults::removePersistentDomain() {
  values_ = base::Value::object();
  save();
}

void UserDefaults::save() {
  writeFileAtomically(filePath(), values_.dump(2));
}

}  // namespace store
