#pragma once

// The app's utility class: its shared instance, and class operations of several areas, each
// area in its own section and its own .cpp file (QDBaseView*.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"

class QDBaseView : public std::enable_shared_from_this<QDBaseView> {
 public:
  static std::shared_ptr<QDBaseView> shareInstance();

  // ---- Dates, JSON, identifiers, digests, notices (QDBaseView.cpp) ----

  // Dates in the local time zone; patterns as text::formatDate.
  static std::string getDateToStringWithFormatter(const std::string& format, base::TimePoint date);
  static std::optional<base::TimePoint> getStringToDateWithFormatter(const std::string& format,
                                                                     const std::string& string);
  // "yyyy-MM-dd HH:mm:ss"
  static std::string changeCustomDate(base::TimePoint date);
  // The day "yyyy-MM-dd" of a "yyyy-MM-dd HH:mm:ss" text; "" when it does not parse.
  static std::string stringFromFormatString(const std::string& text);
  // Whole seconds since 1970 as decimal text, cut toward zero.
  static std::string getTimestamp(base::TimePoint date);
  // "MM:SS" of a count of seconds, each at least two digits: 75 -> "01:15", 6000 -> "100:00".
  std::string TimeInterToString(int64_t seconds) const;

  // The JSON object or array of the text; null when it is empty or not JSON.
  static base::Value dictionaryWithJsonString(const std::string& json);
  // Pretty-printed JSON text (UTF-8).
  static std::string dictionaryToJson(const base::Value& value);
  static std::string ObjectToJsonString(const base::Value& value);

  static std::string identifierForVendor();
  static std::string identifierForAdvertising();
  // True when every character is a decimal digit (also for the empty text).
  static bool isValidateMobile(const std::string& text);

  // Adds 1 to the icon badge and schedules a local notice now with the text as its body,
  // {"infoID": text} and the default sound.
  static void scheduleLocalNotification(const std::string& text);
  static void addApplicationIconBadgeNumber();
  static void reduceApplicationIconBadgeNumber();

  // The localised text of the measure or level word the text contains; the text itself when
  // it contains none.
  static std::string localizedSting(const std::string& text);
  // Turns "\uXXXX" escapes (and the other backslash escapes) into characters.
  static std::string replaceUnicode(const std::string& text);

  // ---- Per-user files (QDBaseViewFiles.cpp) ----

  // Removes a file of the documents folder: true when it is gone (or never was), false when
  // the removal failed or the name is not a plain file name.
  static bool deleteFile(const std::string& fileName);

  // ---- Device packet text (QDBaseViewPackets.cpp) ----

  // ---- View factories (QDBaseViewFactories.cpp) ----

  // ---- Window overlay, text, sorting and validation (QDBaseViewText.cpp) ----

  // ---- Measurement store (QDBaseViewStore.cpp) ----
};
