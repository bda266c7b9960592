#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sys {

// The phone's credential store: small secrets kept apart from the settings store, one file
// each in a folder of their own that only the owner can read ("Keychain" in the app's home,
// outside Documents and outside the settings domain). Values are never logged. Main thread.
class SecureStore {
 public:
  static SecureStore& shared();

  // False when the name is not a plain file name or the value could not be written.
  bool set(const std::string& name, const std::string& value);
  std::optional<std::string> get(const std::string& name) const;
  // True when nothing is stored under the name afterwards.
  bool remove(const std::string& name);

  static std::filesystem::path folder();
};

}  // namespace sys
