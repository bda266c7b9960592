#include "platform/store/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/base/Hex.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DamagedCopies.h"
#include "platform/store/Sandbox.h"

namespace store {

namespace {
constexpr const char* kBytesTag = "$bytes";

// Bytes JSON never holds outside a text: control bytes other than white space, and bytes from
// 0x80 up.
bool isStrayByte(unsigned char c) {
  return c >= 0x80 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t');
}

// The text without the stray bytes that stand outside a text. A text never spans lines in
// JSON, so every line starts outside one.
std::string withoutStrayBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  base::JsonStringTracker strings;
  for (char ch : text) {
    if (ch == '\n')
      strings.reset();
    else if (!strings.take(ch) && isStrayByte(static_cast<unsigned char>(ch)))
      continue;
    out += ch;
  }
  return out;
}

// Where the member after `from` would start as the store writes members: a line that opens
// with two blanks and a quote. A value's own lines are indented deeper, and texts hold no line
// ends, so no value runs past such a line.
size_t nextMemberLine(std::string_view text, size_t from) {
  size_t at = text.find("\n  \"", from);
  return at == std::string_view::npos ? text.size() : at + 1;
}

// The member at text[at] ("key": value, then a comma, a closing brace, the next key or the end)
// read into out, ending before `limit`; where it ends, or npos when it does not read.
size_t readMember(std::string_view text, size_t at, size_t limit, base::Value& out) {
  std::string_view region = text.substr(0, limit);
  if (at >= region.size() || region[at] != '"') return std::string_view::npos;
  size_t keyEnd = base::jsonValueEnd(region, at);
  if (keyEnd == std::string_view::npos) return keyEnd;
  auto key = base::parseJson(region.substr(at, keyEnd - at), "UserDefaults");
  size_t colon = base::skipJsonSpace(region, keyEnd);
  if (!key || !key->is_string() || colon >= region.size() || region[colon] != ':')
    return std::string_view::npos;
  size_t valueStart = base::skipJsonSpace(region, colon + 1);
  if (valueStart >= region.size()) return std::string_view::npos;
  size_t valueEnd = base::jsonValueEnd(region, valueStart);
  if (valueEnd == std::string_view::npos) return valueEnd;
  size_t next = base::skipJsonSpace(text, valueEnd);
  if (next < text.size() && text[next] != ',' && text[next] != '}' && text[next] != '"')
    return std::string_view::npos;
  auto value = base::parseJson(region.substr(valueStart, valueEnd - valueStart), "UserDefaults");
  if (!value) return std::string_view::npos;
  out[key->get<std::string>()] = std::move(*value);
  return valueEnd;
}

// The members that read of a settings file damaged in places. Members are read one after
// another by their JSON structure; where one does not read, reading goes on at the next line
// that starts a member, so a damaged member costs itself only.
base::Value readableMembers(std::string_view text) {
  base::Value out = base::Value::object();
  size_t at = base::skipJsonSpace(text, 0);
  if (at < text.size() && text[at] == '{') ++at;
  size_t limit = 0;  // the next member line after `at` (found once for the members before it)
  while (at < text.size()) {
    at = base::skipJsonSpace(text, at);
    while (at < text.size() && text[at] == ',') at = base::skipJsonSpace(text, at + 1);
    if (at >= text.size()) break;
    if (at >= limit) limit = nextMemberLine(text, at);
    size_t end = readMember(text, at, limit, out);
    if (end == std::string_view::npos && text[at] != '"') {
      // From the key's opening quote on its line: whatever stands before it is damage.
      size_t quote = text.find_first_of("\"\n", at);
      if (quote < limit && text[quote] == '"') end = readMember(text, quote, limit, out);
    }
    at = end != std::string_view::npos ? end : limit;
  }
  return out;
}

}  // namespace

std::filesystem::path UserDefaults::filePath() {
  return Sandbox::library() / "Preferences" / "settings.json";
}

std::filesystem::path UserDefaults::newestDamagedCopy() {
  auto copies = damagedCopies(filePath());
  return copies.empty() ? std::filesystem::path() : copies.back();
}

UserDefaults::UserDefaults() {
  auto text = readFile(filePath());
  if (!text) return;
  // The parser replaces bytes that are no UTF-8; such a file is still kept as it was.
  const bool validText = base::isValidUtf8(*text);
  auto parsed = base::parseJson(*text, "UserDefaults");
  const bool readable = parsed && parsed->is_object();
  if (readable && validText) {
    values_ = std::move(*parsed);
    return;
  }
  // The file as it was stays beside the settings, whatever can be read from it.
  bool copied = keepDamagedCopy(filePath(), *text, "UserDefaults");
  std::string copy = copied ? newestDamagedCopy().filename().string() : "no copy could be written";
  if (readable) {
    // Bytes that are no UTF-8 were replaced; every key that then reads is kept.
    values_ = std::move(*parsed);
    base::log("UserDefaults: the settings file held bytes that are no UTF-8; they were ",
              "replaced and the readable keys kept (the file as it was: ", copy, ")");
    save();
    return;
  }
  // Damage outside a text: without the bytes JSON never holds there the file may read whole;
  // otherwise every member that reads on its own is kept.
  values_ = readableKeys(*text);
  if (values_.empty()) {
    base::log("UserDefaults: the settings file is unreadable; starting empty (the file as it ",
              "was: ", copy, ")");
    return;
  }
  base::log("UserDefaults: the settings file was damaged; the ", values_.size(),
            " key(s) that read were kept (the file as it was: ", copy, ")");
  save();
}

base::Value UserDefaults::readableKeys(std::string_view text) {
  std::string cleaned = withoutStrayBytes(text);
  auto parsed = base::parseJson(cleaned, "UserDefaults");
  return parsed && parsed->is_object() ? std::move(*parsed) : readableMembers(cleaned);
}

UserDefaults& UserDefaults::standard() {
  return *base::SingletonRegistry::get<UserDefaults>();
}

void UserDefaults::wrongType(const std::string& key, const char* wanted) {
  base::log("UserDefaults: \"", key, "\" does not hold ", wanted, "; read as absent");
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
  if (it->is_number()) return base::toJsonText(*it);
  wrongType(key, "a text");
  return "";
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (auto n = base::integerOf(*it)) return *n;
  wrongType(key, "a whole number");
  return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(d)) return d;
  }
  wrongType(key, "a number");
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
  if (it == values_.end()) return std::nullopt;
  const base::Value* hex = nullptr;
  if (it->is_object()) {
    auto tag = it->find(kBytesTag);
    if (tag != it->end() && tag->is_string()) hex = &*tag;
  }
  if (!hex || hex->get<std::string_view>().size() % 2 != 0) {
    wrongType(key, "bytes");
    return std::nullopt;
  }
  std::string_view text = hex->get<std::string_view>();
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = base::hexDigitValue(text[i]);
    int lo = base::hexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) {
      wrongType(key, "bytes");
      return std::nullopt;
    }
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

bool UserDefaults::setObject(const std::string& key, const base::Value& value) {
  if (value.is_null()) return removeObjectForKey(key);
  // Held as it will read back after a restart: invalid UTF-8 is replaced when written.
  values_[base::validUtf8(key)] = base::withValidUtf8(value);
  return save();
}

bool UserDefaults::setBytes(const std::string& key, const std::vector<uint8_t>& bytes) {
  return setObject(key, base::Value{{kBytesTag, base::toHexLower(bytes)}});
}

bool UserDefaults::removeObjectForKey(const std::string& key) {
  return values_.erase(key) ? save() : saved_;
}

void UserDefaults::removePersistentDomain() {
  values_ = base::Value::object();
  save();
  // The copies of damaged files hold the same keys: they go with them.
  removeDamagedCopies(filePath());
}

bool UserDefaults::synchronize() {
  return saved_ || save();
}

bool UserDefaults::save() {
  // The whole domain each time: a write that failed before is made with this one.
  const bool wasSaved = saved_;
  saved_ = writeFileAtomically(filePath(), base::toJsonText(values_, 2));
  if (!saved_ && wasSaved)
    base::log(
        "UserDefaults: the settings could not be written; the changes are kept in memory "
        "and written with the next one");
  if (saved_ && !wasSaved) base::log("UserDefaults: the settings kept in memory are on disk now");
  return saved_;
}

}  // namespace store
