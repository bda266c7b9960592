/*
 * Stores each item as one file named after the item, so every name must pass the file-name check
 * before a path is built from it. set() creates the folder, narrows it to the owner and then
 * writes, while get() and remove() go straight to the same path.
 */
#include "platform/system/SecureStore.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

namespace sys {

namespace {

bool validName(const std::string& name) {
  if (store::isSafeFileName(name)) return true;
  base::log("secure store: refused the item name \"", name, "\"");
  return false;
}

}  // namespace

SecureStore& SecureStore::shared() {
  static SecureStore store;
  return store;
}

std::filesystem::path SecureStore::folder() {
  return store::Sandbox::home() / "Keychain";
}

bool SecureStore::set(const std::string& name, const std::string& value) {
  if (!validName(name)) return false;
  auto dir = folder();
  if (!store::makeDirectories(dir)) {
    base::log("secure store: cannot create its folder");
    return false;
  }
  ::chmod(dir.c_str(), S_IRWXU);
  // The atomic write leaves a file only the owner can read and write.
  if (!store::writeFileAtomically(dir / name, value)) {
    base::log("secure store: cannot write the item \"", name, "\"");
    return false;
  }
  return true;
}

std::optional<std::string> SecureStore::get(const std::string& name) const {
  if (!validName(name)) return std::nullopt;
  return store::readFile(folder() / name);
}

// The result comes from looking for the file afterwards, not from the removal itself, so removing
// an item that was never stored also gives true.
bool SecureStore::remove(const std::string& name) {
  if (!validName(name)) return false;
  std::error_code ec;
  std::filesystem::remove(folder() / name, ec);
  return !std::filesystem::exists(folder() / name, ec);
}

}  // namespace sys
