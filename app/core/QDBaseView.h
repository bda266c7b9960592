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
  // A received packet as text: two lower-case hex digits per byte, no separators ("0aff").
  static std::string transformCharateristicValueFromData(const std::vector<uint8_t>& data);
  // The text as an unsigned hex number, either case, after optional white space and "0x";
  // stops at the first other character; no digit gives 0.
  static int64_t hexStr(const std::string& text);
  // Each hex digit as four binary digits ("0b" gives "00001011"); other characters are skipped.
  static std::string getBinaryByhex(const std::string& text);
  // The 20-byte firmware digest frame 0x18: the part number, then the first 16 hex digits of
  // the text as 8 bytes.
  static std::vector<uint8_t> MD5Data(const std::string& text, int64_t number);
  // The 19-byte calibration frame 0x19: "Systolic" and "Diastolic" (numbers or texts) as
  // signed 32-bit little-endian numbers.
  static std::vector<uint8_t> CalibrationData(const base::Value& dict);

  // Bounds-checked readers of packet text fields. Byte k is the characters 2k and 2k+1; each
  // gives nothing when the text is too short for the field, so a short packet is never read
  // past its end.
  static size_t packetByteCount(const std::string& text);
  static std::optional<int64_t> packetByte(const std::string& text, size_t k);
  // Bytes first .. first+count-1 (count 1 to 8) as a little-endian unsigned number.
  static std::optional<uint64_t> packetUnsigned(const std::string& text, size_t first,
                                                size_t count);
  // A 4-byte time at first: signed 32-bit seconds since 1970 on the wearable's clock.
  static std::optional<int32_t> packetTime(const std::string& text, size_t first);
  // Byte k's two characters read as a decimal number (the kind bytes of 0x3E and 0x44).
  static std::optional<int64_t> packetDecimalByte(const std::string& text, size_t k);

  // ---- View factories (QDBaseViewFactories.cpp) ----

  // ---- Window overlay, text, sorting and validation (QDBaseViewText.cpp) ----

  // ---- Measurement store (QDBaseViewStore.cpp) ----
};
