// The queue file's text as the offline queue reads it: JSON values found by their brackets
// before they are parsed, and a digest of bytes that stays the same from build to build.
#include "app/core/QueueFileText.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Json.h"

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

// Where a reading of an object of texts stands after a byte.
enum class Flat {
  Open,
  Key,
  KeyEscape,
  AfterKey,
  AfterColon,
  Text,
  TextEscape,
  AfterText,
  AfterComma,
  Done,
  Broken
};

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

Flat step(Flat at, char c) {
  const bool control = static_cast<unsigned char>(c) < 0x20;
  switch (at) {
    case Flat::Key:
    case Flat::Text:
      if (control) return Flat::Broken;
      if (c == '\\') return at == Flat::Key ? Flat::KeyEscape : Flat::TextEscape;
      if (c == '"') return at == Flat::Key ? Flat::AfterKey : Flat::AfterText;
      return at;
    case Flat::KeyEscape:
      return control ? Flat::Broken : Flat::Key;
    case Flat::TextEscape:
      return control ? Flat::Broken : Flat::Text;
    default:
      break;
  }
  if (isSpace(c)) return at;
  switch (at) {
    case Flat::Open:
      return c == '"' ? Flat::Key : c == '}' ? Flat::Done : Flat::Broken;
    case Flat::AfterComma:
      return c == '"' ? Flat::Key : Flat::Broken;
    case Flat::AfterKey:
      return c == ':' ? Flat::AfterColon : Flat::Broken;
    case Flat::AfterColon:
      return c == '"' ? Flat::Text : Flat::Broken;
    case Flat::AfterText:
      return c == ',' ? Flat::AfterComma : c == '}' ? Flat::Done : Flat::Broken;
    default:
      return Flat::Broken;
  }
}

}  // namespace

// Each '{' starts a reading; every reading takes each later byte until it ends or breaks. A '{'
// outside a text breaks a reading, and a reading that starts inside a text of another stands
// outside texts where that one stands inside, so at most two readings are under way at once.
std::vector<std::pair<size_t, size_t>> flatObjects(std::string_view s) {
  struct Reading {
    size_t start;
    Flat at;
  };
  std::vector<Reading> readings;
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    size_t kept = 0;
    for (Reading r : readings) {
      r.at = step(r.at, c);
      if (r.at == Flat::Done) out.emplace_back(r.start, i + 1);
      if (r.at != Flat::Done && r.at != Flat::Broken) readings[kept++] = r;
    }
    readings.resize(kept);
    if (c == '{') readings.push_back({i, Flat::Open});
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool isDecimal(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace queuefile
