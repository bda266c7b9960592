#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Clock.h"
#include "platform/text/TimeZone.h"

namespace text {

// Date patterns with the usual pattern letters (ICU's SimpleDateFormat), English (United
// States) names and digits whatever the host's locale: y year (yy: two digits), Y week-based
// year (weeks start on Sunday; the week holding January 1 is the first), M month (MMM short
// name, MMMM full name), d day, H hour 0-23, h hour 1-12, a AM/PM, m minute, s second,
// S fraction of the second (to the millisecond), E weekday name (EEEE full), and the rest
// of ICU's letters. Text in single quotes stands for itself; '' is one quote; a letter ICU
// does not know makes the pattern unusable: it writes "" and reads nothing. Years before
// 1 AD are written as years of their era (1 BC is "0001").
std::string formatDate(std::string_view pattern, base::TimePoint t, Zone zone = Zone::Local);

// Reads a text written with the pattern, strictly: the whole text must match, fields out of
// range or a date the clock cannot hold give nothing; names match in any case. Fields the
// pattern leaves out default to 1970-01-01 00:00:00. A local time skipped by a clock change
// reads with the offset in force before the change; a repeated one as its later instant.
// Two-digit years fall within 80 years before and 20 years after the run loop's now.
std::optional<base::TimePoint> parseDate(std::string_view pattern, std::string_view text,
                                         Zone zone = Zone::Local);

}  // namespace text
