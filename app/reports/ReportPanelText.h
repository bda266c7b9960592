#pragma once

// The texts the report pages of blood pressure, mood and fatigue, steps and sleep derive from a
// reply: reply values shown as they came, the reading's two parts, the level rows of a mood or
// fatigue word, the distance and calories of a step total and the sleep summary lines.

#include <optional>
#include <string>
#include <utility>

#include "platform/base/Value.h"

class ReportPanelText {
 public:
  // A reply value as shown verbatim: a text as it is, a number in decimal, anything else "".
  static std::string verbatim(const base::Value& value);
  // The member `key` of a reply object (null when the reply is no object or lacks it).
  static base::Value member(const base::Value& reply, const char* key);
  // The member `key` of a reply shown verbatim.
  static std::string shown(const base::Value& reply, const char* key);
  // The member `key` of a row as a request or a sort carries it: a text as it is, a whole
  // number in decimal, a decimal number as its JSON text, anything else "".
  static std::string requestText(const base::Value& row, const char* key);
  // A statistics or history-list reply of the endpoint `path` without the values outside what the
  // wearable can measure: such a top-level figure is removed (the page shows it as missing) and
  // such a chart row is left out, with a log line. Replies of other endpoints come back unchanged.
  static base::Value plausibleReply(const std::string& path, base::Value reply);
  // Whether the reply is an object whose status says success.
  static bool statusOne(const base::Value& reply);
  // Whether the reply's "info" is a list with rows.
  static bool hasRows(const base::Value& reply);
  // The time now as the pages print it.
  static std::string nowText();
  // The single-precision value of a text widened to double (0 when it is not a number).
  static double floatOf(const std::string& text);
  // The leading whole number of a text (0 when there is none).
  static int64_t intOf(const std::string& text);
  // The two parts of a reading "128/85", as written; nothing unless there are exactly two.
  static std::optional<std::pair<std::string, std::string>> readingParts(const std::string& text);

  // What a level word sets on the mood and fatigue page.
  struct Level {
    float progress = 0;
    const char* key = "tired_label";
    const char* number = "--";  // no level word, no figure
    const char* icon = "wuxiao";
  };
  static Level fatigueLevel(const std::string& word);
  static Level moodLevel(const std::string& word);

  // The steps page's lines: the numbers and the unit keys.
  struct StepLines {
    std::string steps = "--";
    std::string distance1 = "--";
    const char* unit1 = "step_m";
    std::string distance2 = "--";
    const char* unit2 = "step_ft";
    std::string calories = "--";
    const char* calorieUnit = "kcal_str";
  };
  // The lines of a step total text (0.762 m a step; about 0.041 kcal a step); "--" for no
  // total.
  static StepLines stepLines(const std::string& stepsText);

  // The ECG figures of a report: the totals of its "Normal" and "Abnormal" rows (the day
  // report's rows are the first element of its "info"), the ring's abnormal share and the
  // verdict. Only a successful reply with recordings and heart-rate figures has a verdict.
  enum EcgVerdict { kNoVerdict = 0, kSinus, kTachycardia, kArrhythmia, kBradycardia };
  struct EcgSummary {
    float normal = 0, abnormal = 0;
    std::string normalText, abnormalText;  // the totals as shown; "" when no such row
    float share = 0.5f;
    EcgVerdict verdict = kNoVerdict;
    // Some recording was counted in the period (normal or abnormal time above 0).
    bool recorded() const { return normal > 0 || abnormal > 0; }
  };
  static EcgSummary ecgSummary(const base::Value& reply);

  // The sleep page's four value texts.
  struct SleepLines {
    std::string duration, deep, light, wakeups;
  };
  static SleepLines sleepNoData(const std::string& hour, const std::string& minute,
                                const std::string& times);
  // The wake-ups line: the count and the times word ("time" for one wake-up).
  static std::string wakeupsLine(int64_t count, const std::string& times);
  // The lines of a period's summary; the no-data form when the duration is 0:0 or unreadable.
  static SleepLines sleepLines(const base::Value& summary, const std::string& hour,
                               const std::string& minute, const std::string& times);
  // "07 h 05 min" of an "h:m" text, or nothing when it holds no ":".
  static std::optional<std::string> hoursAndMinutes(const std::string& text,
                                                    const std::string& hour,
                                                    const std::string& minute);
};
