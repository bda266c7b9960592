#include "platform/system/DeviceIdentifiers.h"

#include <cstdio>
#include <random>

#include "platform/base/Log.h"
#include "platform/base/Value.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

namespace sys {

namespace {

std::filesystem::path filePath() {
  return store::Sandbox::library() / "device-identifiers.json";
}

base::Value load() {
  auto text = store::readFile(filePath());
  if (!text) return base::Value::object();
  auto v = base::Value::parse(*text, nullptr, false);
  return v.is_object() ? v : base::Value::object();
}

void save(const base::Value& v) {
  std::error_code ec;
  std::filesystem::create_directories(filePath().parent_path(), ec);
  if (!store::writeFileAtomically(filePath(), v.dump()))
    base::log("identifiers: could not be saved");
}

std::string newUuid() {
  std::random_device rd;
  uint8_t b[16];
  for (auto& x : b) x = static_cast<uint8_t>(rd());
  b[6] = (b[6] & 0x0F) | 0x40;  // version 4
  b[8] = (b[8] & 0x3F) | 0x80;  // variant 1
  char out[37];
  std::snprintf(out, sizeof out,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return out;
}

std::string identifier(const char* key) {
  base::Value v = load();
  if (v.contains(key) && v[key].is_string()) return v[key].get<std::string>();
  std::string id = newUuid();
  v[key] = id;
  save(v);
  return id;
}

}  // namespace

std::string DeviceIdentifiers::vendor() {
  return identifier("vendor");
}

std::string DeviceIdentifiers::advertising() {
  return identifier("advertising");
}

void DeviceIdentifiers::setVendor(const std::string& uuid) {
  base::Value v = load();
  v["vendor"] = uuid;
  save(v);
}

}  // namespace sys
