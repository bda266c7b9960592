#include "platform/text/DateFormat.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

// All-numeric patterns with fixed widths (yyyy, MM, dd, HH, mm, ss and plain separators, as
// in "yyyy-MM-dd HH:mm:ss") are written and read without the format object: the zone's offset
// comes from ICU and the civil date from the standard library, for years where ICU's calendar
// is the proleptic Gregorian one. Whatever this path cannot decide (other letters, quotes,
// texts that do not fit the widths, fields out of range, far-out years) goes through ICU.
class NumericPattern {
 public:
  static NumericPattern from(std::string_view pattern) {
    NumericPattern p;
    std::string seen;
    for (size_t i = 0; i < pattern.size();) {
      char c = pattern[i];
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || byte < 0x20 || byte >= 0x7f) return {};
        p.pieces_.push_back({0, c});
        ++i;
        continue;
      }
      size_t width = c == 'y' ? 4 : 2;
      if (std::string_view("yMdHms").find(c) == std::string_view::npos || j - i != width ||
          seen.find(c) != std::string::npos)
        return {};
      seen += c;
      p.pieces_.push_back({c, 0});
      i = j;
    }
    p.usable_ = true;
    return p;
  }

  bool usable() const { return usable_; }

  std::optional<std::string> format(UDate instant, const icu::TimeZone& zone) const {
    using namespace std::chrono;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(instant, false, raw, dst, status);
    if (U_FAILURE(status)) return std::nullopt;
    sys_time<milliseconds> local{milliseconds(static_cast<int64_t>(instant) + raw + dst)};
    auto day = floor<days>(local);
    year_month_day date(day);
    int year = static_cast<int>(date.year());
    if (year < kFirstYear || year > kLastYear) return std::nullopt;
    hh_mm_ss<seconds> time(floor<seconds>(local - day));
    std::string out;
    out.reserve(pieces_.size() + 8);
    for (const Piece& piece : pieces_) {
      switch (piece.field) {
        case 0:
          out += piece.literal;
          break;
        case 'y':
          digits(out, year, 4);
          break;
        case 'M':
          digits(out, static_cast<int>(static_cast<unsigned>(date.month())), 2);
          break;
        case 'd':
          digits(out, static_cast<int>(static_cast<unsigned>(date.day())), 2);
          break;
        case 'H':
          digits(out, static_cast<int>(time.hours().count()), 2);
          break;
        case 'm':
          digits(out, static_cast<int>(time.minutes().count()), 2);
          break;
        default:
          digits(out, static_cast<int>(time.seconds().count()), 2);
          break;
      }
    }
    return out;
  }

  // The wall time the text names, as milliseconds since 1970 in UTC; nothing when this path
  // cannot decide. Fields left out are those of 1970-01-01 00:00:00.
  std::optional<UDate> parseWall(std::string_view text) const {
    using namespace std::chrono;
    int v[6] = {1970, 1, 1, 0, 0, 0};  // y M d H m s
    size_t i = 0;
    for (const Piece& piece : pieces_) {
      if (piece.field == 0) {
        if (i >= text.size() || text[i] != piece.literal) return std::nullopt;
        ++i;
        continue;
      }
      size_t width = piece.field == 'y' ? 4 : 2;
      if (text.size() - i < width) return std::nullopt;
      int n = 0;
      for (size_t k = 0; k < width; ++k) {
        char c = text[i + k];
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
      }
      i += width;
      // A further digit would be read into this field by the full reader.
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') return std::nullopt;
      v[std::string_view("yMdHms").find(piece.field)] = n;
    }
    if (i != text.size()) return std::nullopt;
    if (v[0] < kFirstYear || v[0] > kLastYear || v[3] > 23 || v[4] > 59 || v[5] > 59)
      return std::nullopt;
    year_month_day date{year(v[0]), month(static_cast<unsigned>(v[1])),
                        day(static_cast<unsigned>(v[2]))};
    if (!date.ok()) return std::nullopt;
    auto wall = sys_days(date) + hours(v[3]) + minutes(v[4]) + seconds(v[5]);
    return static_cast<UDate>(duration_cast<milliseconds>(wall.time_since_epoch()).count());
  }

 private:
  // After the Julian-Gregorian change of ICU's calendar, and four-digit years only.
  static constexpr int kFirstYear = 1600;
  static constexpr int kLastYear = 9999;

  struct Piece {
    char field;  // 0: the literal
    char literal;
  };

  static void digits(std::string& out, int value, int width) {
    char buf[4];
    for (int k = width - 1; k >= 0; --k) {
      buf[k] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
  }

  std::vector<Piece> pieces_;
  bool usable_ = false;
};

// One pattern in one zone: a writer, and a reader with the digit reader above, each with a
// calendar of its own (ICU copies the format's calendar on every call otherwise).
struct Formatter {
  std::unique_ptr<icu::SimpleDateFormat> writer, reader;  // none: ICU cannot use the pattern
  std::unique_ptr<icu::Calendar> writeCalendar, readCalendar;
  NumericPattern numeric;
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
  f.numeric = NumericPattern::from(pattern);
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
  if (f.numeric.usable()) {
    const icu::TimeZone& tz = zone == Zone::UTC ? icutime::utcZone() : icutime::localZone();
    if (auto out = f.numeric.format(icutime::toUDate(t), tz)) return std::move(*out);
  }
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
  if (f->numeric.usable()) {
    if (auto wall = f->numeric.parseWall(text))
      return icutime::fromUDate(placeInZone ? icutime::wallToInstant(*wall, icutime::localZone())
                                            : *wall);
  }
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
