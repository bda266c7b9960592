#pragma once

// How the typed WeCare records read the values of a reply: a text field holds the value's text
// form ("<null>" for a JSON null, "(null)" for a missing key); a whole number reads a number's
// whole part or a text's leading decimal digits, and a null, a missing key or an empty text
// gives 0. A list or a dictionary where a single value belongs is logged and read as missing.

#include <cstdint>
#include <optional>
#include <string>

#include "app/wecare/WeCareFormat.h"
#include "platform/base/Value.h"
#include "platform/ui/ImageView.h"

class WecareRecordRules {
 public:
  // The value of the key, or nothing when the dictionary has no such key.
  static const base::Value* find(const base::Value& dict, const char* key);

  // The text rule of the row records.
  static std::string text(const base::Value& dict, const char* key);
  // The detail record's texts: the value's text form, nothing for a missing key.
  static std::optional<std::string> plainText(const base::Value& dict, const char* key);

  // The following-row integer: missing or "<null>" 0, else the value's integer value.
  static int64_t followingInteger(const base::Value& dict, const char* key);
  // The other integer rule: missing, "<null>" or empty text 0, else the integer value of the
  // value's text form.
  static int64_t judge(const base::Value* value);
  static int64_t judge(const base::Value& dict, const char* key) { return judge(find(dict, key)); }

  // Leading blanks, an optional sign and the digits up to the first other character; no
  // digits give 0; beyond the range of 64 bits the nearest bound.
  static int64_t integerOfText(const std::string& text);
  // A number's whole part (within 64 bits); a text by integerOfText; true 1; anything else 0.
  static int64_t integerOfValue(const base::Value& value);

  // Whether a text field holds a value that the screens show: not missing, not empty and not
  // one of the null markers "<null>" and "(null)".
  static bool hasValue(const std::optional<std::string>& text);

  // A measurement's local date and time as the screens read it, "yyyy-MM-dd HH:mm…": the
  // server puts a "T" or a blank between the date and the time.
  static std::string localDateTime(std::string text);

  // Whether a followed person's measurement is shown: its value holds a value (not empty, not
  // a null marker) that a reading of its kind can have (the ranges of what the wearable can
  // measure). The home's timeline of a followed person and both person screens use it.
  static bool shownReading(const std::string& kind, const std::optional<std::string>& value);

  // The display name of a row: its remark, else its name, each when it has a value, else the
  // localised "user_no_name"; escapes decoded.
  static std::string displayName(const std::optional<std::string>& remarks,
                                 const std::optional<std::string>& name);
  // The avatar of a row's sex code: "nan" for 1, "nv" for another code, "nan-hui" without one.
  static ui::Image avatar(const std::optional<std::string>& sex);

  // The shared-kinds text of a record with the eight flags: the prefix, then the localised
  // name of each kind shared (mood and fatigue as one, only when both are), without the last
  // character of the whole.
  template <class M>
  static std::string sharedKindsLine(const std::string& prefix, const M& m) {
    return withoutLastCharacter(prefix +
                                WeCareFormat::joinKinds({
                                    {"weCare_follower_BP", m.careBloodPressure == 1},
                                    {"weCare_follower_BR", m.careBreathRate == 1},
                                    {"weCare_follower_ECG", m.careEcg == 1},
                                    {"weCare_follower_FM", m.careFatigue == 1 && m.careMood == 1},
                                    {"weCare_follower_HR", m.careHeartRate == 1},
                                    {"weCare_follower_Steps", m.careSteps == 1},
                                    {"weCare_follower_Sleep", m.careSleepQuality == 1},
                                }));
  }
  // The length of a UTF-8 text in UTF-16 units.
  static size_t utf16Length(const std::string& text);
  // The text without its last character (a whole UTF-8 sequence).
  static std::string withoutLastCharacter(std::string text);
};
