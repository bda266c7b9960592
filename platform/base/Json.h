#pragma once

// Checked reading and writing of JSON and numbers that come from outside the app (server
// replies, pushes, packets, the settings store and files read back). Nothing here throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

// Deeper than every reply and file the app reads; shallow enough that a value can be copied
// recursively without exhausting the stack.
constexpr int kMaxJsonDepth = 64;
// Larger than every reply the app reads and every file it writes.
constexpr size_t kMaxJsonBytes = size_t{16} << 20;

// The JSON value of text, or nothing when it is not JSON, is longer than maxBytes or nests
// containers deeper than maxDepth. The last two are logged with `what` naming the source.
std::optional<Value> parseJson(std::string_view text, std::string_view what,
                               size_t maxBytes = kMaxJsonBytes, int maxDepth = kMaxJsonDepth);
// The same for a std::string, read in place when it has room to spare after its text.
std::optional<Value> parseJsonText(const std::string& text, std::string_view what, size_t maxBytes,
                                   int maxDepth);
template <typename S>
requires std::same_as<S, std::string> std::optional<Value> parseJson(
    const S& text, std::string_view what, size_t maxBytes = kMaxJsonBytes,
    int maxDepth = kMaxJsonDepth) {
  return parseJsonText(text, what, maxBytes, maxDepth);
}

// Follows the strings of JSON text one byte at a time, for scanners that look at the text's
// structure without parsing it.
class JsonStringTracker {
 public:
  // Takes the next byte; true when it belongs to a string, its quotes included.
  bool take(char c) {
    if (inString_) {
      if (escaped_)
        escaped_ = false;
      else if (c == '\\')
        escaped_ = true;
      else if (c == '"')
        inString_ = false;
      return true;
    }
    inString_ = c == '"';
    return inString_;
  }
  // Whether the next byte is read inside a string.
  bool inString() const { return inString_; }
  void reset() { inString_ = escaped_ = false; }

 private:
  bool inString_ = false;
  bool escaped_ = false;
};

// The first place at or after `at` that is not JSON white space.
size_t skipJsonSpace(std::string_view s, size_t at);
// The end of the JSON value that starts at s[at], following only brackets and texts (the
// parser checks the rest); npos when it does not end.
size_t jsonValueEnd(std::string_view s, size_t at);

// The deepest nesting of arrays and objects in JSON text (0 for a scalar). Stops counting
// once maxDepth is passed, so the result is at most maxDepth + 1.
int jsonDepth(std::string_view text, int maxDepth = kMaxJsonDepth);

// The bytes a text needs free after its end (in its std::string's capacity) to be parsed in
// place; a text without them is copied first. Buffers that are read as JSON keep them.
constexpr size_t kJsonReadRoom = 64;

// The value as JSON text (indent < 0: compact; otherwise pretty-printed with that indent).
// Invalid UTF-8 in texts is replaced by U+FFFD; never throws.
std::string toJsonText(const Value& value, int indent = -1);

// The value's JSON text appended to out, as toJsonText gives it; pretty-printed lines start
// currentIndent further in.
void appendJson(std::string& out, const Value& value, int indent = -1, int currentIndent = 0);
// The text as a JSON string, quotes and escapes included.
void appendJsonString(std::string& out, std::string_view text);

// Valid UTF-8 of text: invalid sequences are replaced by U+FFFD.
std::string validUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);
// The value with invalid UTF-8 replaced in every text and key (the value as it reads back
// after a write as JSON).
Value withValidUtf8(const Value& value);

// An integer from outside: a JSON integer, a JSON number without a fraction, or a decimal
// text (an optional '-' and digits only), each within the range of int64_t. Nothing otherwise.
std::optional<int64_t> integerOf(const Value& value);
std::optional<int64_t> integerOfText(std::string_view text);

// The reply's "statusCode" is the integer 1 or the text "1".
bool statusIsOne(const Value& reply);
// "statusCode" for a log line: its JSON text, or "absent".
std::string statusCodeText(const Value& reply);

}  // namespace base
