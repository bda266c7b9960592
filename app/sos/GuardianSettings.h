#pragma once

// The guardian settings: the alarm limits of the timed measurements and the three alert
// targets, one dictionary in the settings store under "GuandianMessage". Values may be texts
// or numbers (as the server sent them); a null value counts as absent.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Value.h"

class EachModel;

class GuardianSettings {
 public:
  static constexpr const char* kKey = "GuandianMessage";

  static constexpr const char* dyastolicLower = "dyastolicLower";
  static constexpr const char* dyastolicHighter = "dyastolicHighter";
  static constexpr const char* systolicLower = "systolicLower";
  static constexpr const char* systolicHighter = "systolicHighter";
  static constexpr const char* heartLower = "heartLower";
  static constexpr const char* heartHighter = "heartHighter";
  static constexpr const char* breathLower = "breathLower";
  static constexpr const char* breathHighter = "breathHighter";
  static constexpr const char* isToMe = "isToMe";
  static constexpr const char* isToSOS = "isToSOS";
  static constexpr const char* isToWeCare = "isToWeCare";

  // The eleven keys with their default texts (stored when the server has no settings).
  static base::Value defaults();
  // The server's record made ready to store, holding what the settings screen shows of it:
  // every member kept except null ones (absent, so that limit does not apply); a record
  // without any limit gets the eight default limits and the own-phone target on.
  static base::Value fromServer(const base::Value& serverRecord);

  // The stored record; null when absent (or not a dictionary).
  static base::Value stored();
  // Replaces the whole stored record.
  static void store(const base::Value& record);

  // A value's text form: texts as they are, integral numbers as their digits; nothing for an
  // absent, null or other value.
  static std::optional<std::string> textOf(const base::Value& record, const char* key);
  // The integer value of a text: leading blanks, a sign and the digits that follow; 0 when it
  // does not start with a number.
  static int64_t integerValue(const std::string& text);
  // A flag is on when its integer value is 1.
  static bool flagOn(const base::Value& record, const char* key);

  // The limit rule for one value: the pair applies only when both limits are present and not
  // empty; out of range is below the lower or above the upper limit.
  static bool outOfRange(const base::Value& record, const char* lowerKey, const char* upperKey,
                         int64_t value);
  // The limit rule for a timed record: heart rate, breathing rate, or blood pressure
  // ("larger/smaller": the diastolic pair first, the systolic pair only when that one is not
  // used or in range). Other kinds are never out of range.
  static bool outOfRange(const base::Value& record, const EachModel& model);
};
