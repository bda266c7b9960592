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

std::string_view trimmedEnd(std::string_view text, std::string_view drop) {
  size_t end = text.find_last_not_of(drop);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The members that read of a settings file damaged in places, each member read on its own.
// The store writes one member a line at an indent of two, its value's further lines deeper,
// so a line indented by two or less that does not close a value starts a member.
base::Value readableMembers(std::string_view text) {
  std::vector<std::string_view> members;
  size_t memberStart = std::string_view::npos;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    size_t indent = line.find_first_not_of(" \t\r");
    if (indent != std::string_view::npos && indent <= 2 && line[indent] != '}' &&
        line[indent] != ']') {
      if (memberStart != std::string_view::npos)
        members.push_back(text.substr(memberStart, pos - memberStart));
      memberStart = pos;
    }
    pos = end + 1;
  }
  if (memberStart != std::string_view::npos) members.push_back(text.substr(memberStart));
  base::Value out = base::Value::object();
  for (std::string_view member : members) {
    // From the key's opening quote: whatever stands before it is damage.
    size_t quote = member.find('"');
    if (quote == std::string_view::npos) continue;
    std::string_view body = trimmedEnd(member.substr(quote), " \t\r\n,");
    // The last member ends with the brace that closes the whole object.
    std::string_view unclosed = body;
    if (!unclosed.empty() && unclosed.back() == '}')
      unclosed = trimmedEnd(unclosed.substr(0, unclosed.size() - 1), " \t\r\n,");
    for (std::string_view candidate : {body, unclosed}) {
      auto parsed = base::parseJson("{" + std::string(candidate) + "}", "UserDefaults");
      if (!parsed || !parsed->is_object()) continue;
      for (auto& [key, value] : parsed->items()) out[key] = std::move(value);
      break;
    }
  }
  return out;
}

}  // namespace

std::filesystem::path UserDefaults::filePath() {
  return Sandbox::library() / "Preferences" / "settings.json";
}

std::filesystem::path UserDefaults::damagedCopyPath() {
  auto p = filePath();
  return p.replace_filename(p.filename().string() + ".damaged");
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
  bool copied = writeFileAtomically(damagedCopyPath(), *text);
  std::string copy = copied ? damagedCopyPath().filename().string() : "no copy could be written";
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
  std::string cleaned = withoutStrayBytes(*text);
  parsed = base::parseJson(cleaned, "UserDefaults");
  values_ = parsed && parsed->is_object() ? std::move(*parsed) : readableMembers(cleaned);
  if (values_.empty()) {
    base::log("UserDefaults: the settings file is unreadable; starting empty (the file as it ",
              "was: ", copy, ")");
    return;
  }
  base::log("UserDefaults: the settings file was damaged; the ", values_.size(),
            " key(s) that read were kept (the file as it was: ", copy, ")");
  save();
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
  // The copy of a damaged file holds the same keys: it goes with them.
  std::error_code ec;
  std::filesystem::remove(damagedCopyPath(), ec);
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
