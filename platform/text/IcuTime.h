#pragma once

// Shared by the zone and date code of this folder: the ICU zone the TZ rules name, and
// instants as ICU dates (milliseconds since 1970, a double).

#include <unicode/timezone.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/Clock.h"

namespace text::icutime {

// The zone of the TZ rules the process runs under, read again whenever TZ changes: a zone
// name ICU knows ("Europe/Rome"), a POSIX rule ("CET-1CEST,M3.5.0,M10.5.0/3", "CST-8"), or,
// when TZ is unset, the host's zone. A rule neither reads is logged and UTC is used. Per
// thread; the reference lasts until TZ changes.
const icu::TimeZone& localZone();
// Counts the changes of localZone() on this thread, so caches built for a zone can tell.
uint64_t localZoneGeneration();
const icu::TimeZone& utcZone();

// A POSIX TZ rule as an ICU zone; nothing when it is not one (or uses a form ICU's rules
// cannot hold: day numbers that count February 29, change times outside 0-24 h).
std::unique_ptr<icu::TimeZone> zoneFromPosixRule(std::string_view rule);

// Whole milliseconds of an instant (toward minus infinity); every instant fits.
UDate toUDate(base::TimePoint t);
// Nothing for a date the clock cannot hold (beyond about 292,000 years from 1970).
std::optional<base::TimePoint> fromUDate(UDate d);

// The instant of a wall-clock time given as milliseconds read as if it were UTC: a wall time
// skipped by a clock change is read with the offset in force before the change, a repeated
// one as its later instant (after the change).
UDate wallToInstant(UDate wall, const icu::TimeZone& zone);

bool isValidUtf8(std::string_view s);

}  // namespace text::icutime
