/*
 * Turns the TZ environment variable into an ICU time zone and converts between the clock's
 * microseconds and ICU's millisecond dates. Each request for the local zone goes through
 * localState, which compares TZ with the value it saw last and rebuilds the zone only on a
 * difference. The rebuild tries the host's zone when TZ is unset, otherwise a zone name and then a
 * POSIX rule, and ends at UTC. The state is per thread, so it needs no lock, but a rebuild
 * destroys the zone that earlier references point to.
 */
#include "platform/text/IcuTime.h"

#include <unicode/simpletz.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/Log.h"

namespace text::icutime {

namespace {

// In seconds; code that feeds ICU multiplies by 1000 as well.
constexpr int32_t kHour = 3600;

icu::UnicodeString u(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// A reader of the POSIX TZ form: std offset [dst [offset] [,start[/time],end[/time]]].
class PosixRuleReader {
 public:
  explicit PosixRuleReader(std::string_view s) : s_(s) {}

  bool atEnd() const { return i_ == s_.size(); }
  bool take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool nextIsOffset() const {
    return i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-' || isDigit(s_[i_]));
  }

  // A zone abbreviation: three or more letters, or <...> of letters, digits and signs.
  bool name() {
    size_t start = i_;
    if (take('<')) {
      while (i_ < s_.size() && (isAlnum(s_[i_]) || s_[i_] == '+' || s_[i_] == '-')) ++i_;
      // The start is at the "<", hence the minus one: for "<+03>" the loop stops at index 4 and
      // the length is 3.
      size_t len = i_ - start - 1;
      return take('>') && len >= 3;
    }
    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
    return i_ - start >= 3;
  }

  // [+-]hh[:mm[:ss]] in seconds, the hours at most maxHours.
  std::optional<int32_t> duration(int32_t maxHours) {
    int32_t sign = 1;
    if (take('-'))
      sign = -1;
    else
      take('+');
    // The sign is already consumed, so the number itself is never negative and the upper limit is
    // the only range check needed.
    auto h = number(3);
    if (!h || *h > maxHours) return std::nullopt;
    int32_t secs = *h * kHour;
    if (take(':')) {
      auto m = number(2);
      if (!m || *m > 59) return std::nullopt;
      secs += *m * 60;
      if (take(':')) {
        auto sec = number(2);
        if (!sec || *sec > 59) return std::nullopt;
        secs += *sec;
      }
    }
    return sign * secs;
  }

  // Reads at most maxDigits digits and leaves further ones for the next read. The callers ask for
  // three at most, so the sum cannot overflow.
  std::optional<int32_t> number(size_t maxDigits) {
    size_t start = i_;
    int32_t v = 0;
    while (i_ < s_.size() && i_ - start < maxDigits && isDigit(s_[i_]))
      v = v * 10 + (s_[i_++] - '0');
    if (i_ == start) return std::nullopt;
    return v;
  }

  // A change day as ICU rule fields: month 0-11, day of week in month (-1 last; with a day of
  // week of 0, the day of the month), day of week 1-7 (Sunday 1).
  struct Day {
    int8_t month = 0;
    int8_t weekInMonth = 0;
    int8_t dayOfWeek = 0;
  };
  std::optional<Day> day() {
    if (take('M')) {
      auto m = number(2);
      if (!m || *m < 1 || *m > 12 || !take('.')) return std::nullopt;
      auto w = number(1);
      if (!w || *w < 1 || *w > 5 || !take('.')) return std::nullopt;
      auto d = number(1);
      if (!d || *d > 6) return std::nullopt;
      // "M10.5.0" becomes month 9, week -1, day 1: the last Sunday of October.
      return Day{static_cast<int8_t>(*m - 1), static_cast<int8_t>(*w == 5 ? -1 : *w),
                 static_cast<int8_t>(*d + 1)};
    }
    if (take('J')) {
      // 1-365, February 29 never counted: a fixed month and day.
      auto n = number(3);
      // The upper limit also keeps the loop below inside the table. "J60" leaves 29 after January
      // and 1 after February, so it ends as month 2, day 1: March 1.
      if (!n || *n < 1 || *n > 365) return std::nullopt;
      static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      int left = *n;
      int month = 0;
      while (left > kDays[month]) left -= kDays[month++];
      return Day{static_cast<int8_t>(month), static_cast<int8_t>(left), 0};
    }
    return std::nullopt;  // a plain day number counts February 29 in leap years
  }

  // [/time] of a change, in milliseconds of local time (02:00 when absent).
  std::optional<int32_t> changeTime() {
    if (!take('/')) return 2 * kHour * 1000;
    auto t = duration(24);
    // A sign is accepted by duration, so a time before midnight has to be refused here.
    if (!t || *t < 0) return std::nullopt;
    return *t * 1000;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

  // A view, not a copy: the rule text must outlive the reader.
  std::string_view s_;
  // Moves forward only. A failed read does not put it back, so after a failure the caller has to
  // give up on the whole rule.
  size_t i_ = 0;
};

// What localState remembers between calls. tzSet keeps an unset TZ (the host's zone) apart from an
// empty one (UTC), which tz alone could not.
struct LocalZoneState {
  bool initialised = false;
  bool tzSet = false;
  std::string tz;
  std::unique_ptr<icu::TimeZone> zone;
  uint64_t generation = 0;
};

std::unique_ptr<icu::TimeZone> makeUtc() {
  // ICU owns the zone getGMT returns, so the caller, who will delete its zone, gets a clone.
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

bool isSystemZoneId(std::string_view id) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString canonical;
  UBool isSystem = false;
  icu::TimeZone::getCanonicalID(u(id), canonical, isSystem, status);
  // ICU also accepts custom ids such as "GMT+3", but does not flag them as system zones. They are
  // turned down here and read as POSIX rules instead, where the same text means three hours west
  // of Greenwich.
  return U_SUCCESS(status) && isSystem;
}

std::unique_ptr<icu::TimeZone> zoneForTz(const char* env) {
  if (!env) {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && *host != icu::TimeZone::getUnknown()) return host;
    base::log("time zone: the host's zone is unknown; using UTC");
    return makeUtc();
  }
  std::string_view tz(env);
  // POSIX lets a value start with a colon, so ":Europe/Rome" is looked up as "Europe/Rome", and a
  // lone ":" counts as empty.
  if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
  if (tz.empty()) return makeUtc();
  // Names go before rules: "EST5EDT" is both, and as a name it brings ICU's own data for that
  // zone. The check comes first because createTimeZone answers an unknown id with a placeholder
  // zone, not with an error.
  if (isSystemZoneId(tz))
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(u(tz)));
  if (auto rule = zoneFromPosixRule(tz)) return rule;
  base::log("time zone: TZ \"", tz, "\" is neither a zone name nor a rule; using UTC");
  return makeUtc();
}

LocalZoneState& localState() {
  thread_local LocalZoneState state;
  const char* env = std::getenv("TZ");
  // The environment is read on every call, so a change of TZ is noticed at the next request. A
  // value that ended in UTC is remembered too, and therefore logged once per thread and change.
  bool same = state.initialised && state.tzSet == (env != nullptr) && (!env || state.tz == env);
  if (!same) {
    state.initialised = true;
    state.tzSet = env != nullptr;
    state.tz = env ? env : "";
    state.zone = zoneForTz(env);
    ++state.generation;
  }
  return state;
}

}  // namespace

// The next call on this thread that finds TZ changed, localZoneGeneration included, destroys the
// zone referred to; fetch it anew instead of storing the reference.
const icu::TimeZone& localZone() {
  return *localState().zone;
}

uint64_t localZoneGeneration() {
  return localState().generation;
}

const icu::TimeZone& utcZone() {
  return *icu::TimeZone::getGMT();
}

// Reads the rule strictly from left to right, and any part that does not fit gives null. For
// "CET-1CEST,M3.5.0,M10.5.0/3" the raw offset is 3,600,000 ms, daylight time 7,200,000 ms and the
// saving 3,600,000 ms.
std::unique_ptr<icu::TimeZone> zoneFromPosixRule(std::string_view rule) {
  PosixRuleReader r(rule);
  if (!r.name()) return nullptr;
  auto stdOffset = r.duration(24);
  if (!stdOffset) return nullptr;
  // POSIX offsets count west of Greenwich; ICU's count east.
  int32_t raw = -*stdOffset * 1000;
  // A rule without a daylight name, such as "CST-8", ends here with a fixed offset of +28,800,000
  // ms. The rule text serves as the zone's id.
  if (r.atEnd()) return std::make_unique<icu::SimpleTimeZone>(raw, u(rule));
  if (!r.name()) return nullptr;
  // Daylight time is one hour ahead of standard time unless the rule gives its own offset.
  int32_t dst = raw + kHour * 1000;
  if (r.nextIsOffset()) {
    auto o = r.duration(24);
    if (!o) return nullptr;
    dst = -*o * 1000;
  }
  PosixRuleReader::Day start{2, 2, 1}, end{10, 1, 1};  // without rules: M3.2.0, M11.1.0
  int32_t startTime = 2 * kHour * 1000, endTime = 2 * kHour * 1000;
  if (!r.atEnd()) {
    if (!r.take(',')) return nullptr;
    auto s = r.day();
    if (!s) return nullptr;
    auto st = r.changeTime();
    if (!st || !r.take(',')) return nullptr;
    auto e = r.day();
    if (!e) return nullptr;
    auto et = r.changeTime();
    // Both changes must be there and nothing may follow them; the defaults are replaced only once
    // the whole rule has been read.
    if (!et || !r.atEnd()) return nullptr;
    start = *s;
    end = *e;
    startTime = *st;
    endTime = *et;
  }
  // ICU refuses a daylight rule that saves nothing, so equal offsets become a fixed zone.
  if (dst == raw) return std::make_unique<icu::SimpleTimeZone>(raw, u(rule));
  UErrorCode status = U_ZERO_ERROR;
  // Both change times are wall time, so the end is counted in daylight time: "/3" means 03:00 on
  // clocks still showing it.
  auto zone = std::make_unique<icu::SimpleTimeZone>(
      raw, u(rule), start.month, start.weekInMonth, start.dayOfWeek, startTime,
      icu::SimpleTimeZone::WALL_TIME, end.month, end.weekInMonth, end.dayOfWeek, endTime,
      icu::SimpleTimeZone::WALL_TIME, dst - raw, status);
  if (U_FAILURE(status)) return nullptr;
  return zone;
}

UDate toUDate(base::TimePoint t) {
  int64_t us = t.time_since_epoch().count();
  int64_t ms = us / 1000;
  // Division truncates toward zero, so instants before 1970 need a step down: -1 microsecond gives
  // 0 and then -1 ms.
  if (us % 1000 < 0) --ms;
  return static_cast<UDate>(ms);
}

std::optional<base::TimePoint> fromUDate(UDate d) {
  // Whole milliseconds whose microseconds fit a signed 64-bit count.
  constexpr double kLimit = 9223372036854775.0;
  // Checked before the cast, because converting a NaN or an infinity to an integer is undefined.
  if (!std::isfinite(d) || d > kLimit || d < -kLimit) return std::nullopt;
  auto ms = static_cast<int64_t>(std::floor(d));
  return base::TimePoint(std::chrono::microseconds(ms * 1000));
}

UDate wallToInstant(UDate wall, const icu::TimeZone& zone) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The true tells ICU that the date is wall time. Its two results add up to the full offset: with
  // one hour in all, a wall time of 3,600,000 gives instant 0.
  zone.getOffset(wall, true, raw, dst, status);
  if (U_FAILURE(status)) return wall;
  return wall - raw - dst;
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(s.size());
  while (i < n) {
    UChar32 c;
    // Moves i past one character and makes c negative for a malformed sequence. Empty text never
    // enters the loop and is valid.
    U8_NEXT(p, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace text::icutime
