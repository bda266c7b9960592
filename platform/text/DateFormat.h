#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Clock.h"
#include "platform/text/TimeZone.h"

namespace text {

// Date patterns with the usual pattern letters, English (United States) conventions:
//   y year (yy: two digits, else at least that many digits), Y week-based year (weeks start
//   on Sunday; the week holding January 1 is the first), M month (MMM short name, MMMM full
//   name), d day, H hour 0-23, h hour 1-12, a AM/PM, m minute, s second, S fraction of the
//   second, E weekday name (EEEE full). Other letters, and any text in single quotes, stand
//   for themselves; '' is one quote.
std::string formatDate(std::string_view pattern, base::TimePoint t, Zone zone = Zone::Local);

// Reads a text written with the pattern. The whole text must match; fields out of range give
// nothing. Fields the pattern leaves out default to 1970-01-01 00:00:00.
std::optional<base::TimePoint> parseDate(std::string_view pattern, std::string_view text,
                                         Zone zone = Zone::Local);

}  // namespace text
