#include "platform/text/DateFormat.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/base/RunLoop.h"
#include "platform/text/IcuTime.h"

namespace text {

namespace {

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// UTF-8 as UTF-16; dates are nearly always ASCII, which is widened directly.
icu::UnicodeString toUtf16(std::string_view s) {
  auto n = static_cast<int32_t>(s.size());
  if (!isAscii(s)) return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), n));
  icu::UnicodeString out;
  char16_t* buf = out.getBuffer(n);
  if (!buf) return out;
  for (int32_t i = 0; i < n; ++i) buf[i] = static_cast<char16_t>(s[static_cast<size_t>(i)]);
  out.releaseBuffer(n);
  return out;
}

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  const char16_t* p = s.getBuffer();
  int32_t n = s.length();
  out.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (p[i] >= 0x80) {
      out.clear();
      s.toUTF8String(out);
      return out;
    }
    out[static_cast<size_t>(i)] = static_cast<char>(p[i]);
  }
  return out;
}

// Reads the digits of a numeric field for the reader below. ICU's default number format
// copies itself for every numeric field it reads, which made reading a date ten times as
// slow as writing one; the date format keeps every range check. No sign is read.
class FieldDigits : public icu::NumberFormat {
 public:
  FieldDigits* clone() const override { return new FieldDigits(*this); }
  using icu::NumberFormat::format;
  using icu::NumberFormat::parse;
  icu::UnicodeString& format(double number, icu::UnicodeString& appendTo,
                             icu::FieldPosition& pos) const override {
    return format(static_cast<int64_t>(number), appendTo, pos);
  }
  icu::UnicodeString& format(int32_t number, icu::UnicodeString& appendTo,
                             icu::FieldPosition& pos) const override {
    return format(static_cast<int64_t>(number), appendTo, pos);
  }
  // Decimal digits, padded to the minimum count, the lowest ones kept beyond the maximum.
  icu::UnicodeString& format(int64_t number, icu::UnicodeString& appendTo,
                             icu::FieldPosition&) const override {
    if (number < 0) appendTo.append(u'-');
    uint64_t v = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    char16_t digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char16_t>(u'0' + v % 10);
      v /= 10;
    } while (v != 0 && n < 20);
    int width = std::min(std::max(n, getMinimumIntegerDigits()), getMaximumIntegerDigits());
    for (int i = width - 1; i >= 0; --i) appendTo.append(i < n ? digits[i] : u'0');
    return appendTo;
  }
  void parse(const icu::UnicodeString& text, icu::Formattable& result,
             icu::ParsePosition& pos) const override {
    int32_t i = pos.getIndex();
    int64_t v = 0;
    while (i < text.length()) {
      UChar32 c = text.char32At(i);
      int32_t d = u_charDigitValue(c);
      if (d < 0 || d > 9 || !u_isdigit(c)) break;
      if (v < kSaturated) v = v * 10 + d;
      i += U16_LENGTH(c);
    }
    if (i == pos.getIndex()) {
      pos.setErrorIndex(i);
      return;
    }
    result.setInt64(v);
    pos.setIndex(i);
  }
  UClassID getDynamicClassID() const override {
    static char id = 0;
    return &id;
  }

 private:
  static constexpr int64_t kSaturated = 100000000000000LL;  // beyond every field's range
};

// One pattern in one zone: a writer, and a reader with the digit reader above, each with a
// calendar of its own (ICU copies the format's calendar on every call otherwise).
struct Formatter {
  std::unique_ptr<icu::SimpleDateFormat> writer, reader;  // none: ICU cannot use the pattern
  std::unique_ptr<icu::Calendar> writeCalendar, readCalendar;
  bool readsZone = false;     // a zone field: the texts carry their own offset or zone
  bool twoDigitYear = false;  // y or Y of one or two letters: two digits take a century
  UDate centuryFor = NAN;     // the "now" the two-digit-year window was last set from
};

struct PatternFields {
  bool usable = true;
  bool readsZone = false;
  bool twoDigitYear = false;
};

// Walks the pattern's fields outside quotes: letters ICU does not know make it unusable.
PatternFields inspect(const icu::UnicodeString& p) {
  static const icu::UnicodeString kLetters(icu::DateFormatSymbols::getPatternUChars());
  PatternFields out;
  bool quoted = false;
  for (int32_t i = 0; i < p.length();) {
    char16_t c = p[i];
    if (c == u'\'') {
      quoted = !quoted;
      ++i;
      continue;
    }
    bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (quoted || !letter) {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < p.length() && p[j] == c) ++j;
    if (kLetters.indexOf(c) < 0) out.usable = false;
    if (icu::UnicodeString(u"zZOvVxX").indexOf(c) >= 0) out.readsZone = true;
    if ((c == u'y' || c == u'Y') && j - i <= 2) out.twoDigitYear = true;
    i = j;
  }
  return out;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const icu::UnicodeString& pattern,
                                                  const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // English (United States) names and digits, fixed whatever the host's locale.
  auto format =
      std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return nullptr;
  format->setTimeZone(zone);
  // Strict: fields out of range and whitespace or numbers where the pattern has none fail.
  format->setLenient(false);
  return format;
}

Formatter makeFormatter(std::string_view pattern, const icu::TimeZone& zone) {
  Formatter f;
  if (!icutime::isValidUtf8(pattern)) return f;
  icu::UnicodeString p = toUtf16(pattern);
  PatternFields fields = inspect(p);
  if (!fields.usable) return f;
  auto writer = makeFormat(p, zone);
  auto reader = makeFormat(p, zone);
  if (!writer || !reader) return f;
  writer->adoptNumberFormat(new FieldDigits);
  reader->adoptNumberFormat(new FieldDigits);
  f.writeCalendar.reset(writer->getCalendar()->clone());
  f.readCalendar.reset(reader->getCalendar()->clone());
  if (!f.writeCalendar || !f.readCalendar) return Formatter{};
  f.readCalendar->setLenient(false);
  f.writer = std::move(writer);
  f.reader = std::move(reader);
  f.readsZone = fields.readsZone;
  f.twoDigitYear = fields.twoDigitYear;
  return f;
}

// Formatters per pattern, one set for UTC and one for the local zone (dropped when TZ
// changes). Patterns are few in the app; any number of patterns from outside keeps the
// cache bounded.
class FormatterCache {
 public:
  Formatter& get(std::string_view pattern, Zone zone) {
    Slot& slot = zone == Zone::UTC ? utc_ : local_;
    if (zone == Zone::Local) {
      uint64_t generation = icutime::localZoneGeneration();
      if (generation != localGeneration_) {
        local_.clear();
        localGeneration_ = generation;
      }
    }
    // The same pattern as last time: no lookup.
    if (slot.last && slot.lastPattern == pattern) return *slot.last;
    slot.lastPattern.assign(pattern);
    auto it = slot.map.find(slot.lastPattern);
    if (it == slot.map.end()) {
      if (slot.map.size() >= kMaxPatterns) slot.map.clear();
      const icu::TimeZone& tz = zone == Zone::UTC ? icutime::utcZone() : icutime::localZone();
      it = slot.map.emplace(slot.lastPattern, makeFormatter(pattern, tz)).first;
    }
    slot.last = &it->second;
    return it->second;
  }

 private:
  static constexpr size_t kMaxPatterns = 64;
  struct Slot {
    std::unordered_map<std::string, Formatter> map;
    std::string lastPattern;
    Formatter* last = nullptr;
    void clear() {
      map.clear();
      last = nullptr;
    }
  };
  Slot utc_, local_;
  uint64_t localGeneration_ = 0;
};

FormatterCache& cache() {
  thread_local FormatterCache c;
  return c;
}

// Two-digit years fall within 80 years before and 20 years after the run loop's "now".
void setCentury(Formatter& f) {
  UDate now = icutime::toUDate(base::RunLoop::main().now());
  if (now == f.centuryFor) return;
  std::unique_ptr<icu::Calendar> cal(f.reader->getCalendar()->clone());
  UErrorCode status = U_ZERO_ERROR;
  cal->setLenient(true);
  cal->setTime(now, status);
  cal->add(UCAL_YEAR, -80, status);
  UDate start = cal->getTime(status);
  if (U_FAILURE(status)) return;
  f.reader->set2DigitYearStart(start, status);
  if (U_SUCCESS(status)) f.centuryFor = now;
}

}  // namespace

std::string formatDate(std::string_view pattern, base::TimePoint t, Zone zone) {
  Formatter& f = cache().get(pattern, zone);
  if (!f.writer) return {};
  UErrorCode status = U_ZERO_ERROR;
  f.writeCalendar->setTime(icutime::toUDate(t), status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString out;
  icu::FieldPosition pos(icu::FieldPosition::DONT_CARE);
  f.writer->format(*f.writeCalendar, out, pos);
  return toUtf8(out);
}

std::optional<base::TimePoint> parseDate(std::string_view pattern, std::string_view text,
                                         Zone zone) {
  if (!isAscii(text) && !icutime::isValidUtf8(text)) return std::nullopt;
  // A local text without a zone field is read as a wall time in UTC, then placed in the
  // zone: a wall time that a clock change skips still reads (with the offset before it).
  Formatter* f = &cache().get(pattern, Zone::UTC);
  if (!f->reader) return std::nullopt;
  bool placeInZone = zone == Zone::Local && !f->readsZone;
  if (zone == Zone::Local && f->readsZone) f = &cache().get(pattern, Zone::Local);
  if (f->twoDigitYear) setCentury(*f);
  icu::UnicodeString s = toUtf16(text);
  icu::ParsePosition pos(0);
  icu::Calendar& cal = *f->readCalendar;
  cal.clear();
  f->reader->parse(s, cal, pos);
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != s.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UDate d = cal.getTime(status);
  // A text that named its own zone leaves it in the calendar: the next text starts afresh.
  if (f->readsZone) cal.setTimeZone(f->reader->getTimeZone());
  if (U_FAILURE(status)) return std::nullopt;
  if (placeInZone) d = icutime::wallToInstant(d, icutime::localZone());
  return icutime::fromUDate(d);
}

}  // namespace text
