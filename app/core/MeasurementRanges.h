#pragma once

// What the wearable can measure, one range per kind of record. A value from a server (or read
// back from a file) outside its kind's range is no reading of the wearable: the readers of the
// home data and of the reports skip it like a malformed record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MeasurementRanges {
 public:
  struct Range {
    const char* kind;  // the record's "measuretype"
    double lowest;     // both ends belong to the range
    double highest;
    // The least value the wearable reports as a reading: a rate of 0 is no reading of its own
    // (a server's summary may still give 0 for a period without readings).
    double lowestMeasured;
  };
  // Heart rate, breathing rate and both blood-pressure values come from the wearable as one
  // unsigned byte (0 to 255); the step count of a period stays far below ten million; a
  // night's sleep, in minutes, lasts at most a day.
  static const std::vector<Range>& table();
  // The range of a kind; nothing for a kind without one (mood, fatigue, ECG).
  static std::optional<Range> rangeOf(std::string_view kind);
  // The level words a kind of word reading can hold (mood, fatigue, ECG; the server's "Energy"
  // is fatigue); nothing for a kind of numbers.
  static const std::vector<std::string_view>* wordsOf(std::string_view kind);

  // Whether a number of the kind lies in its range (always for a kind without one).
  static bool plausible(std::string_view kind, double value);
  // Whether a value text of the kind can be a reading: a blood pressure is two numbers
  // ("128/85"), a sleep a duration "h:mm" or "h:mm:ss", each in the kind's range; a mood, a
  // fatigue or an ECG one of its words; heart rate, breathing rate and steps a number in
  // range. A text of these last three kinds that is no number is not judged here (true), nor
  // is a kind outside the table.
  static bool plausibleText(std::string_view kind, std::string_view value);

  // Whether a record the wearable delivered holds a value it can measure. One that does not
  // is logged and is to be dropped: neither stored, uploaded nor alerted.
  static bool fromWearable(const std::string& kind, const std::string& value);

  // The text as a number when the whole text (blanks around it aside) is one decimal number,
  // with an optional sign, fraction and exponent.
  static std::optional<double> numberOf(std::string_view text);
};
