#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

namespace store {

// The settings store: one domain of keys, kept as a JSON object in
// Library/Preferences/settings.json and written through on every change. A write that fails
// (a full disk) keeps the change in memory; the next change, or synchronize(), writes it.
class UserDefaults {
 public:
  UserDefaults();  // loads from the sandbox
  static UserDefaults& standard();

  bool has(const std::string& key) const;
  // null when absent.
  base::Value objectForKey(const std::string& key) const;
  // Every typed read checks the stored value's type: a value of the wrong type reads as
  // absent, with a log line.
  // Text values as they are; numbers as their text; absent or other kinds give "".
  std::string stringForKey(const std::string& key) const;
  // Whole numbers, or decimal text of one, within int64_t; 0 otherwise.
  int64_t integerForKey(const std::string& key) const;
  // Numbers, or text that is wholly a finite number; 0 otherwise.
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  // Bytes stored by setBytes; nothing when absent or not such a value.
  std::optional<std::vector<uint8_t>> bytesForKey(const std::string& key) const;

  // Each change returns whether the domain is on disk with it (false: it is held in memory).
  bool setObject(const std::string& key, const base::Value& value);
  bool setString(const std::string& key, const std::string& value) { return setObject(key, value); }
  bool setInteger(const std::string& key, int64_t value) { return setObject(key, value); }
  bool setDouble(const std::string& key, double value) { return setObject(key, value); }
  bool setBool(const std::string& key, bool value) { return setObject(key, value); }
  bool setBytes(const std::string& key, const std::vector<uint8_t>& bytes);

  bool removeObjectForKey(const std::string& key);
  // Removes every key of the domain.
  void removePersistentDomain();
  // Writes what is held in memory only; true when the domain is on disk.
  bool synchronize();
  bool isSaved() const { return saved_; }
  // The whole domain, for inspection.
  const base::Value& dictionaryRepresentation() const { return values_; }

  static std::filesystem::path filePath();
  // The keys that read from the text of a settings file damaged outside its texts: the whole
  // object when it parses without the bytes JSON never holds there, else every member that
  // reads on its own.
  static base::Value readableKeys(std::string_view text);
  // The newest copy kept of a settings file that could not be read whole (empty when none).
  static std::filesystem::path newestDamagedCopy();

 private:
  static void wrongType(const std::string& key, const char* wanted);
  bool save();
  base::Value values_ = base::Value::object();
  bool saved_ = true;
};

}  // namespace store
