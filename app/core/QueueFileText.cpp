// The queue file's text as the offline queue reads it: JSON values found by their brackets
// before they are parsed, a digest of bytes that stays the same from build to build, and the
// copy of a damaged file kept beside it.
#include "app/core/QueueFileText.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"

namespace queuefile {

// A 64-bit digest of the bytes, fixed here (not the standard library's hash) so a journal
// written by one build is read by the next.
uint64_t digestOf(std::string_view s) {
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL,
                     k3 = 0x165667B19E3779F9ULL, k4 = 0x85EBCA77C2B2AE63ULL;
  auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
  uint64_t h = k3 ^ (s.size() * k1);
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h ^= rotl(w * k2, 31) * k1;
    h = rotl(h, 27) * k1 + k4;
  }
  for (; i < s.size(); ++i) {
    h ^= static_cast<unsigned char>(s[i]) * k3;
    h = rotl(h, 11) * k1;
  }
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  h ^= h >> 32;
  return h;
}

namespace {

bool isJsonSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

size_t skipSpace(std::string_view s, size_t at) {
  while (at < s.size() && isJsonSpace(s[at])) ++at;
  return at;
}

// The end of the JSON value that starts at s[at], following only brackets and texts (the
// parser checks the rest); npos when it does not end.
size_t valueEnd(std::string_view s, size_t at) {
  char first = s[at];
  if (first != '{' && first != '[' && first != '"') {
    while (at < s.size() && !isJsonSpace(s[at]) && s[at] != ',' && s[at] != ']' && s[at] != '}')
      ++at;
    return at;
  }
  int depth = 0;
  bool inText = false, escaped = false;
  for (size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    if (inText) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inText = false;
        if (depth == 0) return i + 1;
      }
      continue;
    }
    if (c == '"') {
      inText = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the object of texts that starts at s[at] ('{'), or npos when none ends there
// within maxBytes (a nested container, or a line end inside a text).
size_t flatObjectEnd(std::string_view s, size_t at, size_t maxBytes) {
  base::JsonStringTracker strings;
  size_t last = std::min(s.size(), at + maxBytes);
  for (size_t i = at + 1; i < last; ++i) {
    char c = s[i];
    if (strings.inString() && static_cast<unsigned char>(c) < 0x20) return std::string_view::npos;
    if (strings.take(c)) continue;
    if (c == '{' || c == '[') return std::string_view::npos;
    if (c == '}') return i + 1;
  }
  return std::string_view::npos;
}

bool isDecimal(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps text beside path as "<name>.damaged", or "<name>.damaged-N" when that one holds other
// bytes: a copy is never overwritten. True when the text is kept.
bool keepCopy(const std::filesystem::path& path, const std::string& text) {
  for (int n = 1;; ++n) {
    std::filesystem::path copy =
        path.string() + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(copy, ec) && !ec) {
      bool ok = store::writeFileAtomically(copy, text);
      if (ok)
        base::log("offline queue: ", path.filename().string(), " as it was is kept in ",
                  copy.filename().string());
      return ok;
    }
    if (auto held = store::readFile(copy); held && *held == text) return true;
    if (ec || n >= 1000) return false;
  }
}

}  // namespace queuefile
