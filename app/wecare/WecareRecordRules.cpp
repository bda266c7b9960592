/*
 * Holds the rules by which WeCare records read reply values and by which screens turn them into
 * display text. Reading starts at find, passes through single, which discards lists and
 * dictionaries, and ends in a text form or in one of the integer conversions. The display helpers
 * rely on hasValue to treat null markers like missing text. The functions keep no state of their
 * own.
 */
#include "app/wecare/WecareRecordRules.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "app/core/MeasurementRanges.h"
#include "app/core/QDBaseView.h"
#include "app/sos/followingInfoModel.h"
#include "app/wecare/WeCareFormat.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

namespace {

// A list or a dictionary has no text form here: it is logged and read as missing.
const base::Value* single(const base::Value* v, const char* key) {
  if (v && (v->is_array() || v->is_object())) {
    base::log("wecare: \"", key, "\" holds a ", v->is_array() ? "list" : "dictionary",
              " where one value belongs; read as missing");
    return nullptr;
  }
  return v;
}

}  // namespace

// The pointer refers into dict, so it is valid only while dict lives unchanged. Anything but a
// dictionary counts as having no keys.
const base::Value* WecareRecordRules::find(const base::Value& dict, const char* key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &*it;
}

std::string WecareRecordRules::text(const base::Value& dict, const char* key) {
  auto t = plainText(dict, key);
  return t ? *t : "(null)";
}

std::optional<std::string> WecareRecordRules::plainText(const base::Value& dict, const char* key) {
  const base::Value* v = single(find(dict, key), key);
  if (!v) return std::nullopt;
  return WeCareFormat::textForm(*v);
}

int64_t WecareRecordRules::followingInteger(const base::Value& dict, const char* key) {
  const base::Value* v = single(find(dict, key), key);
  if (!v || v->is_null()) return 0;
  if (v->is_string() && v->get<std::string_view>() == "<null>") return 0;
  return integerOfValue(*v);
}

int64_t WecareRecordRules::judge(const base::Value* value) {
  // Only the value arrives here, not its key, so the log message names it "value".
  const base::Value* v = single(value, "value");
  if (!v || v->is_null()) return 0;
  auto t = WeCareFormat::textForm(*v);
  if (!t || t->empty() || *t == "<null>") return 0;
  return integerOfText(*t);
}

int64_t WecareRecordRules::integerOfText(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulated as a negative number, so that the lowest bound fits.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    int digit = s[i] - '0';
    // Tests before multiplying, as signed overflow is undefined. With n at -922337203685477580, a
    // digit 8 still fits and gives exactly kMin, while a 9 is clamped.
    if (n < (kMin + digit) / 10) return negative ? kMin : std::numeric_limits<int64_t>::max();
    n = n * 10 - digit;
  }
  if (negative) return n;
  // The lowest bound has no positive counterpart, so "9223372036854775808" without a minus becomes
  // the largest value instead of being negated.
  return n == kMin ? std::numeric_limits<int64_t>::max() : -n;
}

int64_t WecareRecordRules::integerOfValue(const base::Value& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = std::trunc(v.get<double>());
    if (!std::isfinite(d)) return 0;
    // Casting a double outside the 64-bit range is undefined, so values are clamped slightly
    // inside it, from 9.2e18 on. NaN and infinity have already become 0.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) return integerOfText(v.get<std::string>());
  return 0;
}

bool WecareRecordRules::hasValue(const std::optional<std::string>& t) {
  return t && followingInfoModel::hasValue(*t);
}

std::string WecareRecordRules::localDateTime(std::string text) {
  if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
  return text;
}

bool WecareRecordRules::shownReading(const std::string& kind,
                                     const std::optional<std::string>& value) {
  return hasValue(value) && MeasurementRanges::plausibleText(kind, *value);
}

std::string WecareRecordRules::displayName(const std::optional<std::string>& remarks,
                                           const std::optional<std::string>& name) {
  // A remark that is only a null marker such as "(null)" does not hide the name.
  if (hasValue(remarks)) return QDBaseView::replaceUnicode(*remarks);
  if (hasValue(name)) return QDBaseView::replaceUnicode(*name);
  return QDBaseView::replaceUnicode(text::localized("user_no_name"));
}

ui::Image WecareRecordRules::avatar(const std::optional<std::string>& sex) {
  if (!hasValue(sex)) return ui::imageNamed("nan-hui");
  return ui::imageNamed(integerOfText(*sex) == 1 ? "nan" : "nv");
}

std::string WecareRecordRules::withoutLastCharacter(std::string text) {
  if (text.empty()) return text;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte: for "aé", bytes 61 C3
  // A9, end moves from 2 to 1 and "a" remains.
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  return text;
}

size_t WecareRecordRules::utf16Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;
    // A lead byte from F0 up starts a four-byte sequence, which needs a surrogate pair in UTF-16.
    // The letter "a" followed by one emoji of that kind counts 1 + 2 = 3.
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}
