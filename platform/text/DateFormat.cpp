#include "platform/text/DateFormat.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/base/RunLoop.h"

namespace text {

namespace {

struct Token {
  char letter = 0;  // 0: literal
  int count = 0;
  std::string literal;
};

bool isPatternLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isKnownField(char c) {
  switch (c) {
    case 'y':
    case 'Y':
    case 'M':
    case 'd':
    case 'H':
    case 'h':
    case 'a':
    case 'm':
    case 's':
    case 'S':
    case 'E':
      return true;
    default:
      return false;
  }
}

std::vector<Token> tokenize(std::string_view p) {
  std::vector<Token> out;
  auto addLiteral = [&](std::string_view s) {
    if (out.empty() || out.back().letter != 0) out.push_back(Token{});
    out.back().literal.append(s);
  };
  size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\'') {
      if (i + 1 < p.size() && p[i + 1] == '\'') {
        addLiteral("'");
        i += 2;
        continue;
      }
      size_t j = i + 1;
      std::string lit;
      while (j < p.size()) {
        if (p[j] == '\'') {
          if (j + 1 < p.size() && p[j + 1] == '\'') {
            lit += '\'';
            j += 2;
            continue;
          }
          break;
        }
        lit += p[j++];
      }
      addLiteral(lit);
      i = j < p.size() ? j + 1 : j;
      continue;
    }
    if (isPatternLetter(c) && isKnownField(c)) {
      size_t j = i;
      while (j < p.size() && p[j] == c) ++j;
      out.push_back(Token{c, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    addLiteral(std::string_view(&p[i], 1));
    ++i;
  }
  return out;
}

const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
const char* const kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

std::string padded(long long v, int width) {
  char buf[32];
  if (v < 0) {
    std::snprintf(buf, sizeof buf, "-%0*lld", width, -v);
  } else {
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  }
  return buf;
}

// The week-based year: the year of the Saturday that ends the date's week, when that week
// holds January 1 of the next year.
int weekYear(const CivilTime& c) {
  int daysToSaturday = 7 - c.weekday;  // weekday 1 = Sunday
  int daysInYear = isLeapYear(c.year) ? 366 : 365;
  return c.yearDay + daysToSaturday >= daysInYear ? c.year + 1 : c.year;
}

std::string formatYear(int year, int count) {
  if (count == 2) return padded(((year % 100) + 100) % 100, 2);
  return padded(year, count);
}

bool isNumericToken(const Token& t) {
  return t.letter != 0 && t.letter != 'a' && t.letter != 'E' && !(t.letter == 'M' && t.count >= 3);
}

}  // namespace

std::string formatDate(std::string_view pattern, base::TimePoint t, Zone zone) {
  CivilTime c = toCivil(t, zone);
  std::string out;
  for (const Token& tok : tokenize(pattern)) {
    switch (tok.letter) {
      case 0:
        out += tok.literal;
        break;
      case 'y':
        out += formatYear(c.year, tok.count);
        break;
      case 'Y':
        out += formatYear(weekYear(c), tok.count);
        break;
      case 'M':
        if (tok.count >= 4)
          out += kMonthLong[c.month - 1];
        else if (tok.count == 3)
          out += kMonthShort[c.month - 1];
        else
          out += padded(c.month, tok.count);
        break;
      case 'd':
        out += padded(c.day, tok.count);
        break;
      case 'H':
        out += padded(c.hour, tok.count);
        break;
      case 'h':
        out += padded(c.hour % 12 == 0 ? 12 : c.hour % 12, tok.count);
        break;
      case 'a':
        out += c.hour < 12 ? "AM" : "PM";
        break;
      case 'm':
        out += padded(c.minute, tok.count);
        break;
      case 's':
        out += padded(c.second, tok.count);
        break;
      case 'S': {
        std::string frac = padded(c.microsecond, 6);
        if (tok.count <= 6)
          out += frac.substr(0, static_cast<size_t>(tok.count));
        else
          out += frac + std::string(static_cast<size_t>(tok.count - 6), '0');
        break;
      }
      case 'E':
        out += tok.count >= 4 ? kDayLong[c.weekday - 1] : kDayShort[c.weekday - 1];
        break;
    }
  }
  return out;
}

std::optional<base::TimePoint> parseDate(std::string_view pattern, std::string_view text,
                                         Zone zone) {
  auto tokens = tokenize(pattern);
  CivilTime c;
  int hour12 = -1;
  int pm = -1;
  bool twoDigitYear = false;
  size_t pos = 0;

  auto readName = [&](const char* const* names, int n, int* index) {
    // Longest match first, case-insensitive.
    int best = -1;
    size_t bestLen = 0;
    for (int i = 0; i < n; ++i) {
      std::string_view name(names[i]);
      if (name.size() <= bestLen || pos + name.size() > text.size()) continue;
      bool same = true;
      for (size_t k = 0; k < name.size() && same; ++k)
        same = std::tolower(static_cast<unsigned char>(text[pos + k])) ==
               std::tolower(static_cast<unsigned char>(name[k]));
      if (same) {
        best = i;
        bestLen = name.size();
      }
    }
    if (best < 0) return false;
    *index = best;
    pos += bestLen;
    return true;
  };

  for (size_t ti = 0; ti < tokens.size(); ++ti) {
    const Token& tok = tokens[ti];
    if (tok.letter == 0) {
      if (text.substr(pos, tok.literal.size()) != tok.literal) return std::nullopt;
      pos += tok.literal.size();
      continue;
    }
    if (tok.letter == 'a') {
      int idx = 0;
      static const char* const kAmPm[] = {"AM", "PM"};
      if (!readName(kAmPm, 2, &idx)) return std::nullopt;
      pm = idx;
      continue;
    }
    if (tok.letter == 'E') {
      int idx = 0;
      if (!readName(kDayLong, 7, &idx) && !readName(kDayShort, 7, &idx)) return std::nullopt;
      continue;  // the weekday does not decide the date
    }
    if (tok.letter == 'M' && tok.count >= 3) {
      int idx = 0;
      if (!readName(kMonthLong, 12, &idx) && !readName(kMonthShort, 12, &idx)) return std::nullopt;
      c.month = idx + 1;
      continue;
    }
    // A numeric field: fixed width when another numeric field follows at once, else as many
    // digits as there are (bounded).
    bool adjacent = ti + 1 < tokens.size() && isNumericToken(tokens[ti + 1]);
    size_t maxDigits = adjacent ? static_cast<size_t>(tok.count)
                       : (tok.letter == 'y' || tok.letter == 'Y' || tok.letter == 'S')
                           ? 9
                           : std::max<size_t>(2, static_cast<size_t>(tok.count));
    bool negative = false;
    if ((tok.letter == 'y' || tok.letter == 'Y') && pos < text.size() && text[pos] == '-') {
      negative = true;
      ++pos;
    }
    size_t start = pos;
    long long v = 0;
    while (pos < text.size() && pos - start < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
      v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    size_t digits = pos - start;
    if (digits == 0) return std::nullopt;
    if (negative) v = -v;
    switch (tok.letter) {
      case 'y':
      case 'Y':
        c.year = static_cast<int>(v);
        twoDigitYear = tok.count == 2 && digits == 2;
        break;
      case 'M':
        c.month = static_cast<int>(v);
        break;
      case 'd':
        c.day = static_cast<int>(v);
        break;
      case 'H':
        c.hour = static_cast<int>(v);
        break;
      case 'h':
        if (v < 1 || v > 12) return std::nullopt;
        hour12 = static_cast<int>(v);
        break;
      case 'm':
        c.minute = static_cast<int>(v);
        break;
      case 's':
        c.second = static_cast<int>(v);
        break;
      case 'S': {
        // Digits of a fraction of a second.
        long long us = v;
        size_t d = digits;
        while (d < 6) {
          us *= 10;
          ++d;
        }
        while (d > 6) {
          us /= 10;
          --d;
        }
        c.microsecond = static_cast<int>(us);
        break;
      }
      default:
        break;
    }
  }
  if (pos != text.size()) return std::nullopt;
  if (twoDigitYear) {
    // Two-digit years fall within 80 years before and 20 years after today.
    int thisYear = toCivil(base::RunLoop::main().now(), zone).year;
    int base = thisYear - 80;
    int y = base - ((base % 100) + 100) % 100 + c.year;
    if (y < base) y += 100;
    c.year = y;
  }
  if (hour12 >= 0)
    c.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  else if (pm == 1 && c.hour < 12)
    c.hour += 12;
  return fromCivil(c, zone);
}

}  // namespace text
