#include "platform/base/Json.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace base {

namespace arena {

// Builds the value tree of a document simdjson has parsed, each node in place. Objects keep the
// last of repeated keys. Containers nested deeper than the limit stop the build.
struct ValueBuilder {
  // Objects of up to this many members are sorted through a table of positions.
  static constexpr size_t kOrderedByPosition = 16;

  int maxDepth;
  // The parsed document (see build).
  const std::uint64_t* tape;
  const std::uint8_t* texts;
  bool tooDeep = false;

  // simdjson's document as its tape: a word for each node in the order of the text, its kind in
  // the top byte (a number takes a second word, its value). A container's word holds the index
  // after its closing word and the count of its children, up to 0xFFFFFF; an object's children
  // are key and value in turn. A text's word holds where its 32-bit length and bytes are in the
  // document's buffer of texts. The tape is read directly: going through an element for each
  // node took a tenth of the parse.
  static constexpr std::uint64_t kPayload = simdjson::internal::JSON_VALUE_MASK;

  // The root node of a parsed document, after the tape's first word.
  static constexpr size_t kRoot = 1;

  std::string_view textAt(size_t i) const {
    const std::uint8_t* at = texts + (tape[i] & kPayload);
    std::uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return {reinterpret_cast<const char*>(at + sizeof n), n};
  }
  template <typename N>
  N numberAfter(size_t i) const {
    N n;
    std::memcpy(&n, &tape[i + 1], sizeof n);
    return n;
  }
  // The index after the node at i.
  size_t after(size_t i) const {
    switch (static_cast<char>(tape[i] >> 56)) {
      case '[':
      case '{':
        return static_cast<std::uint32_t>(tape[i]);
      case 'l':
      case 'u':
      case 'd':
        return i + 2;
      default:
        return i + 1;
    }
  }
  // The children of the container at i that ends before `end` (a member counts once).
  size_t countOf(size_t i, size_t end, bool isObject) const {
    size_t n = (tape[i] >> 32) & simdjson::internal::JSON_COUNT_MASK;
    if (n < simdjson::internal::JSON_COUNT_MASK) return n;
    n = 0;
    for (size_t j = i + 1; j + 1 < end; ++n) j = after(isObject ? j + 1 : j);
    return n;
  }

  // Builds the node at tape index i into out, a null value; returns the index after the node.
  size_t build(size_t i, int depth, Value& out) {
    const std::uint64_t word = tape[i];
    switch (static_cast<char>(word >> 56)) {
      case '[': {
        const size_t end = static_cast<std::uint32_t>(word);
        if (depth >= maxDepth) return deeper(end);
        auto* items = newArray(out);
        items->resize(countOf(i, end, false));
        Value* next = items->data();
        for (size_t j = i + 1; j + 1 < end;) j = build(j, depth + 1, *next++);
        return end;
      }
      case '{': {
        const size_t end = static_cast<std::uint32_t>(word);
        if (depth >= maxDepth) return deeper(end);
        auto* members = newObject(out);
        const size_t n = countOf(i, end, true);
        members->resize(n);
        Member* m = members->data();
        size_t j = i + 1;
        size_t k = 0;
        if (n >= 2 && n <= kOrderedByPosition && lastSorted && lastSorted->size() == n) {
          // The keys of the last object sorted, in the same order: each member is built where
          // it belongs. The children may sort objects of their own in the meantime.
          const Member* last = lastSorted->data();
          const auto order = lastOrder;
          for (; k < n; ++k) {
            std::string_view key = textAt(j);
            if (!sameText(key, last[order[k]].key())) break;
            Member& to = m[order[k]];
            to.first.setText(key);
            j = build(j + 1, depth + 1, to.second);
          }
          if (k == n) {
            lastSorted = members;
            lastOrder = order;
            return end;
          }
          unplace(*members, k, order);
        }
        for (; k < n; ++k) {
          m[k].first.setText(textAt(j));
          j = build(j + 1, depth + 1, m[k].second);
        }
        sortMembers(*members);
        return end;
      }
      case '"':
        out.setText(textAt(i));
        return i + 1;
      case 'l': {
        // A whole number without a sign is unsigned, as the general reader keeps it.
        auto n = numberAfter<std::int64_t>(i);
        if (n >= 0)
          set(out, Value::value_t::number_unsigned, static_cast<std::uint64_t>(n));
        else
          set(out, Value::value_t::number_integer, n);
        return i + 2;
      }
      case 'u':
        set(out, Value::value_t::number_unsigned, numberAfter<std::uint64_t>(i));
        return i + 2;
      case 'd':
        set(out, Value::value_t::number_float, numberAfter<double>(i));
        return i + 2;
      case 't':
        set(out, Value::value_t::boolean, true);
        return i + 1;
      case 'f':
        set(out, Value::value_t::boolean, false);
        return i + 1;
      default:  // null
        return i + 1;
    }
  }
  size_t deeper(size_t end) {
    tooDeep = true;
    return end;
  }

  // The builder writes each node once, into a null value (all its bytes zero): the payload is
  // stored as the constructors store it, with nothing to destroy first.
  template <typename P>
  static void set(Value& out, Value::value_t type, P payload) {
    out.store(payload);
    out.type_ = type;
  }
  template <typename C>
  static C* newContainer(Value& out, Value::value_t type) {
    C* made = new (ValueAllocator<C>().allocate(1)) C();
    set(out, type, made);
    return made;
  }
  static Value::array_t* newArray(Value& out) {
    return newContainer<Value::array_t>(out, Value::value_t::array);
  }
  static Value::object_t* newObject(Value& out) {
    return newContainer<Value::object_t>(out, Value::value_t::object);
  }

  // The sorted position of each key of the last object sorted, in the order of its text, for
  // the next object with the same keys in the same order (the records of a list).
  const Value::object_t* lastSorted = nullptr;
  std::array<std::uint8_t, kOrderedByPosition> lastOrder{};

  // Members in the order of the text, sorted by key; of repeated keys the last one stays.
  void sortMembers(Value::object_t& members) {
    const size_t n = members.size();
    if (n <= 1) return;
    lastSorted = nullptr;
    auto less = [&](size_t a, size_t b) { return members[a].key() < members[b].key(); };
    if (n <= kOrderedByPosition) {
      std::array<std::uint8_t, kOrderedByPosition> byKey{};
      for (size_t i = 0; i < n; ++i) byKey[i] = static_cast<std::uint8_t>(i);
      for (size_t i = 1; i < n; ++i)
        for (size_t k = i; k > 0 && less(byKey[k], byKey[k - 1]); --k)
          std::swap(byKey[k], byKey[k - 1]);
      bool repeated = false;
      for (size_t k = 1; k < n && !repeated; ++k)
        repeated = members[byKey[k]].key() == members[byKey[k - 1]].key();
      if (!repeated) {
        std::array<std::uint8_t, kOrderedByPosition> order{};
        for (size_t k = 0; k < n; ++k) order[byKey[k]] = static_cast<std::uint8_t>(k);
        place(members, order);
        lastSorted = &members;
        lastOrder = order;
        return;
      }
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key() < b.key(); });
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i + 1 < n && members[i].key() == members[i + 1].key()) continue;
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
    members.resize(kept);
  }

  // Texts of up to 32 bytes compared as Value::copyShort copies them, in at most two
  // fixed-size loads from each: a key's bytes were stored in that way moments before.
  static bool sameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 32) return a == b;
    auto same = [&](size_t at, auto word) {
      decltype(word) x, y;
      std::memcpy(&x, a.data() + at, sizeof x);
      std::memcpy(&y, b.data() + at, sizeof y);
      return x == y;
    };
    if (n >= 16) return same(0, __uint128_t{}) && same(n - 16, __uint128_t{});
    if (n >= 8) return same(0, std::uint64_t{}) && same(n - 8, std::uint64_t{});
    if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
  }

  // The first `built` members of the text, which were built at their positions in `order`,
  // moved back to the order of the text; the others are null.
  static void unplace(Value::object_t& members, size_t built,
                      const std::array<std::uint8_t, kOrderedByPosition>& order) {
    const size_t n = members.size();
    alignas(Member) unsigned char moved[kOrderedByPosition * sizeof(Member)];
    std::memcpy(moved, static_cast<void*>(members.data()), n * sizeof(Member));
    // A null value is all zero bytes.
    std::memset(static_cast<void*>(members.data()), 0, n * sizeof(Member));
    for (size_t k = 0; k < built; ++k)
      std::memcpy(static_cast<void*>(&members[k]), moved + order[k] * sizeof(Member),
                  sizeof(Member));
  }

  // Moves the i-th member to position order[i].
  static void place(Value::object_t& members,
                    const std::array<std::uint8_t, kOrderedByPosition>& order) {
    const size_t n = members.size();
    bool identity = true;
    for (size_t i = 0; i < n && identity; ++i) identity = order[i] == i;
    if (identity) return;
    // A value holds no pointer into itself: its bytes move as they are, with nothing to destroy
    // or clear on the way.
    static_assert(std::is_standard_layout_v<Member> && sizeof(Member) == 2 * sizeof(Value));
    alignas(Member) unsigned char moved[kOrderedByPosition * sizeof(Member)];
    std::memcpy(moved, static_cast<void*>(members.data()), n * sizeof(Member));
    for (size_t i = 0; i < n; ++i)
      std::memcpy(static_cast<void*>(&members[order[i]]), moved + i * sizeof(Member),
                  sizeof(Member));
  }

  // A value the general reader has read.
  static void fromGeneral(const nlohmann::json& j, Value& out) {
    using T = nlohmann::json::value_t;
    switch (j.type()) {
      case T::object: {
        auto* members = newObject(out);
        members->resize(j.size());
        Member* next = members->data();
        // The general reader's objects are sorted by key already.
        for (const auto& [k, v] : j.items()) {
          next->first.setText(k);
          fromGeneral(v, next->second);
          ++next;
        }
        return;
      }
      case T::array: {
        auto* items = newArray(out);
        items->resize(j.size());
        Value* next = items->data();
        for (const auto& v : j) fromGeneral(v, *next++);
        return;
      }
      case T::string:
        out.setText(j.get_ref<const std::string&>());
        return;
      case T::boolean:
        out = Value(j.get<bool>());
        return;
      case T::number_integer:
        out = Value(j.get<int64_t>());
        return;
      case T::number_unsigned:
        out = Value(j.get<uint64_t>());
        return;
      case T::number_float:
        out = Value(j.get<double>());
        return;
      default:
        return;
    }
  }
};

}  // namespace arena

namespace {

using arena::ValueBuilder;

// One parser a thread: its buffers are reused from text to text. Buffers grown for a text far
// larger than the replies the app usually reads are kept while such texts follow each other
// (growing them again costs several parses), and given back before the next smaller text.
constexpr size_t kParserKeepBytes = size_t{1} << 20;
simdjson::dom::parser& threadParser(size_t textBytes) {
  thread_local simdjson::dom::parser parser(kMaxJsonBytes);
  if (textBytes <= kParserKeepBytes && parser.capacity() > kParserKeepBytes)
    parser = simdjson::dom::parser(kMaxJsonBytes);
  return parser;
}

// The text's value through the general reader, for what simdjson does not take.
std::optional<Value> parseGeneral(std::string_view text) {
  auto general = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (general.is_discarded()) return std::nullopt;
  Value out;
  ValueBuilder::fromGeneral(general, out);
  return out;
}

// The text's value through simdjson; nothing when it is not JSON or nests deeper than maxDepth.
// Numbers simdjson does not take (integers beyond 64 bits, decimals beyond the range of a
// double) go to the general parser, which keeps them as it always has; so does a text beyond the
// parser's capacity. With repairUtf8, invalid UTF-8 is replaced instead of refused.
struct Parsed {
  std::optional<Value> value;
  bool tooDeep = false;
};
Parsed parseText(simdjson::dom::parser& parser, std::string_view text, int maxDepth, bool padded,
                 bool repairUtf8) {
  simdjson::dom::element root;
  auto error = parser.parse(text.data(), text.size(), !padded).get(root);
  std::string repaired;
  if (error == simdjson::UTF8_ERROR && repairUtf8) {
    repaired = validUtf8(text);
    text = repaired;
    error = parser.parse(text.data(), text.size(), true).get(root);
  }
  Parsed out;
  out.tooDeep = error == simdjson::DEPTH_ERROR;
  if (!error) {
    ValueBuilder builder{maxDepth, parser.doc.tape.get(), parser.doc.string_buf.get()};
    out.value.emplace();
    builder.build(ValueBuilder::kRoot, 0, *out.value);
    out.tooDeep = builder.tooDeep;
  } else if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE ||
             error == simdjson::CAPACITY) {
    if (jsonDepth(text, maxDepth) > maxDepth)
      out.tooDeep = true;
    else
      out.value = repairUtf8 ? parseGeneral(validUtf8(text)) : parseGeneral(text);
  }
  if (out.tooDeep) out.value.reset();
  return out;
}

std::optional<Value> parseChecked(std::string_view text, std::string_view what, size_t maxBytes,
                                  int maxDepth, bool padded) {
  if (text.size() > maxBytes) {
    log(what, ": refused JSON of ", text.size(), " bytes (more than ", maxBytes, ")");
    return std::nullopt;
  }
  Parsed parsed = parseText(threadParser(text.size()), text, maxDepth, padded, /*repairUtf8=*/true);
  if (parsed.tooDeep) log(what, ": refused JSON nested deeper than ", maxDepth, " levels");
  return std::move(parsed.value);
}

}  // namespace

int jsonDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  int deepest = 0;
  JsonStringTracker strings;
  for (char c : text) {
    if (strings.take(c)) continue;
    if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > maxDepth) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<Value> parseJson(std::string_view text, std::string_view what, size_t maxBytes,
                               int maxDepth) {
  return parseChecked(text, what, maxBytes, maxDepth, /*padded=*/false);
}

std::optional<Value> parseJsonText(const std::string& text, std::string_view what, size_t maxBytes,
                                   int maxDepth) {
  // simdjson reads a little past the end; the string's spare room is enough when it is there.
  static_assert(kJsonReadRoom >= simdjson::SIMDJSON_PADDING);
  bool padded = text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING;
  return parseChecked(text, what, maxBytes, maxDepth, padded);
}

// The deepest nesting Value::parse takes (simdjson's own limit).
constexpr int kMaxParseDepth = 1024;

Value Value::parse(std::string_view text, std::nullptr_t, bool allow_exceptions, bool) {
  // A byte order mark before the text is skipped, as the general reader skips it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Files and requests are read on any thread; no parser is kept for those threads (one kept on
  // them made the leak check of the sanitizer builds crash now and then at exit).
  simdjson::dom::parser parser(kMaxJsonBytes);
  auto out = parseText(parser, text, kMaxParseDepth, /*padded=*/false, /*repairUtf8=*/false).value;
  if (out) return std::move(*out);
  if (allow_exceptions) throw ValueError("not JSON");
  return Value(value_t::discarded);
}

namespace {
// The length of the valid UTF-8 sequence at s[i], or 0 when none starts there.
size_t sequenceLength(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}
}  // namespace

namespace {

void appendIndent(std::string& out, int n, char c) {
  out.append(static_cast<size_t>(n), c);
}

void appendNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // The shortest text that reads back as the same double, as the general writer gives it.
  char buffer[64];
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, d);
  out.append(buffer, end);
}

template <typename N>
void appendInteger(std::string& out, N n) {
  char buffer[24];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, r.ptr);
}

void appendJsonIndented(std::string& out, const Value& v, int indent, char indentChar,
                        int current) {
  switch (v.type()) {
    case Value::value_t::object:
    case Value::value_t::array: {
      const bool isObject = v.is_object();
      if (v.empty()) {
        out += isObject ? "{}" : "[]";
        return;
      }
      out += isObject ? '{' : '[';
      const int inner = current + indent;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != v.begin()) out += ',';
        if (indent >= 0) {
          out += '\n';
          appendIndent(out, inner, indentChar);
        }
        if (isObject) {
          appendJsonString(out, it.key());
          out += indent >= 0 ? ": " : ":";
        }
        appendJsonIndented(out, *it, indent, indentChar, inner);
      }
      if (indent >= 0) {
        out += '\n';
        appendIndent(out, current, indentChar);
      }
      out += isObject ? '}' : ']';
      return;
    }
    case Value::value_t::string:
      appendJsonString(out, v.textView());
      return;
    case Value::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Value::value_t::number_integer:
      appendInteger(out, v.get<int64_t>());
      return;
    case Value::value_t::number_unsigned:
      appendInteger(out, v.get<uint64_t>());
      return;
    case Value::value_t::number_float:
      appendNumber(out, v.get<double>());
      return;
    case Value::value_t::discarded:
      out += "<discarded>";
      return;
    default:
      out += "null";
      return;
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  out += '"';
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t n = sequenceLength(text, i);
      if (n == 0) {
        // The general writer's replacement of invalid sequences, one U+FFFD for each.
        out.resize(start);
        out += nlohmann::json(std::string(text))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
      }
      i += n - 1;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(esc, sizeof esc);
      }
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

void appendJson(std::string& out, const Value& value, int indent, int currentIndent) {
  appendJsonIndented(out, value, indent, ' ', currentIndent);
}

std::string Value::dump(int indent, char indent_char, bool, error_handler_t) const {
  std::string out;
  appendJsonIndented(out, *this, indent, indent_char, 0);
  return out;
}

std::string toJsonText(const Value& value, int indent) {
  return value.dump(indent);
}

bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

Value withValidUtf8(const Value& value) {
  if (value.is_string()) {
    std::string_view text = value.get<std::string_view>();
    return isValidUtf8(text) ? value : Value(validUtf8(text));
  }
  if (value.is_array()) {
    Value out = Value::array();
    for (const auto& v : value) out.push_back(withValidUtf8(v));
    return out;
  }
  if (value.is_object()) {
    Value out = Value::object();
    for (const auto& [k, v] : value.items()) out[validUtf8(k)] = withValidUtf8(v);
    return out;
  }
  return value;
}

std::optional<int64_t> integerOfText(std::string_view text) {
  size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::optional<int64_t> integerOf(const Value& value) {
  if (value.is_number_unsigned()) {
    uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) {
    double d = value.get<double>();
    // -2^63 is exact as a double; 2^63 is the first value out of range.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0)
      return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (value.is_string()) return integerOfText(value.get<std::string_view>());
  return std::nullopt;
}

bool statusIsOne(const Value& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("statusCode");
  if (it == reply.end()) return false;
  if (it->is_number_integer()) return it->get<int64_t>() == 1;
  if (it->is_string()) return it->get<std::string_view>() == "1";
  return false;
}

std::string statusCodeText(const Value& reply) {
  if (!reply.is_object()) return "absent";
  auto it = reply.find("statusCode");
  if (it == reply.end()) return "absent";
  std::string text = toJsonText(*it);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

namespace {

bool isJsonSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

size_t skipJsonSpace(std::string_view s, size_t at) {
  while (at < s.size() && isJsonSpace(s[at])) ++at;
  return at;
}

size_t jsonValueEnd(std::string_view s, size_t at) {
  char first = s[at];
  if (first != '{' && first != '[' && first != '"') {
    while (at < s.size() && !isJsonSpace(s[at]) && s[at] != ',' && s[at] != ']' && s[at] != '}')
      ++at;
    return at;
  }
  int depth = 0;
  JsonStringTracker strings;
  for (size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    if (strings.inString()) {
      strings.take(c);
      if (!strings.inString() && depth == 0) return i + 1;
      continue;
    }
    if (strings.take(c)) continue;
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace base
