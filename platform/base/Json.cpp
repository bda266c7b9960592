#include "platform/base/Json.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>

#include "platform/base/Log.h"

namespace base {

namespace {

// Builds the value tree of a document simdjson has parsed. Objects keep the last of repeated
// keys. Containers nested deeper than the limit stop the build.
struct TreeBuilder {
  int maxDepth;
  bool tooDeep = false;

  Value build(simdjson::dom::element e, int depth) {
    using simdjson::dom::element_type;
    switch (e.type()) {
      case element_type::ARRAY: {
        if (depth >= maxDepth) return deeper();
        Value out = Value::array();
        auto& items = out.get_ref<Value::array_t&>();
        simdjson::dom::array a = e.get_array().value_unsafe();
        items.reserve(a.size());
        for (simdjson::dom::element item : a) items.push_back(build(item, depth + 1));
        return out;
      }
      case element_type::OBJECT: {
        if (depth >= maxDepth) return deeper();
        Value out = Value::object();
        auto& fields = out.get_ref<Value::object_t&>();
        simdjson::dom::object o = e.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair field : o)
          fields.insert_or_assign(std::string(field.key), build(field.value, depth + 1));
        return out;
      }
      case element_type::STRING:
        return Value(std::string(e.get_string().value_unsafe()));
      case element_type::INT64: {
        // A whole number without a sign is unsigned, as the general reader keeps it.
        int64_t n = e.get_int64().value_unsafe();
        if (n >= 0) return Value(static_cast<uint64_t>(n));
        return Value(n);
      }
      case element_type::UINT64:
        return Value(e.get_uint64().value_unsafe());
      case element_type::DOUBLE:
        return Value(e.get_double().value_unsafe());
      case element_type::BOOL:
        return Value(e.get_bool().value_unsafe());
      case element_type::NULL_VALUE:
        break;
    }
    return Value(nullptr);
  }
  Value deeper() {
    tooDeep = true;
    return Value(nullptr);
  }
};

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

// The text's value through simdjson; nothing when it is not JSON or nests deeper than maxDepth.
// Numbers simdjson does not take (integers beyond 64 bits, decimals beyond the range of a
// double) go to the general parser, which keeps them as it always has; so does a text beyond the
// parser's capacity.
std::optional<Value> parseFast(std::string_view text, std::string_view what, int maxDepth) {
  auto& parser = threadParser(text.size());
  simdjson::dom::element root;
  auto error = parser.parse(text.data(), text.size(), true).get(root);
  if (error == simdjson::UTF8_ERROR) {
    // Invalid UTF-8 is replaced, not refused.
    std::string repaired = validUtf8(text);
    error = parser.parse(repaired.data(), repaired.size(), true).get(root);
  }
  std::optional<Value> out;
  bool tooDeep = error == simdjson::DEPTH_ERROR;
  if (!error) {
    TreeBuilder builder{maxDepth};
    out = builder.build(root, 0);
    tooDeep = builder.tooDeep;
  } else if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE ||
             error == simdjson::CAPACITY) {
    if (jsonDepth(text, maxDepth) > maxDepth) {
      tooDeep = true;
    } else {
      Value v = Value::parse(validUtf8(text), nullptr, /*allow_exceptions=*/false);
      if (!v.is_discarded()) out = std::move(v);
    }
  }
  if (tooDeep) {
    log(what, ": refused JSON nested deeper than ", maxDepth, " levels");
    return std::nullopt;
  }
  return out;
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
  if (text.size() > maxBytes) {
    log(what, ": refused JSON of ", text.size(), " bytes (more than ", maxBytes, ")");
    return std::nullopt;
  }
  return parseFast(text, what, maxDepth);
}

std::string toJsonText(const Value& value, int indent) {
  return value.dump(indent, ' ', false, Value::error_handler_t::replace);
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
    const auto& text = value.get_ref<const std::string&>();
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
  if (value.is_string()) return integerOfText(value.get_ref<const std::string&>());
  return std::nullopt;
}

bool statusIsOne(const Value& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("statusCode");
  if (it == reply.end()) return false;
  if (it->is_number_integer()) return it->get<int64_t>() == 1;
  if (it->is_string()) return it->get_ref<const std::string&>() == "1";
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

}  // namespace base
