#pragma once

// Reading the WeCare replies and rows, and the small pieces the WeCare screens share: the
// display name and avatar of a row, the shared-kinds line, the request URLs and parameters,
// and the system alert with indexed buttons.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/ImageView.h"

class WeCareFormat {
 public:
  // The text form of a row value: texts as they are, numbers in decimal, null "<null>";
  // nothing for lists and objects (and for a missing value).
  static std::optional<std::string> textOf(const base::Value& row, const char* key);
  static std::optional<std::string> textForm(const base::Value& v);
  // A value formatted into a text: texts as they are, numbers in decimal, anything else
  // (absent) "(null)".
  static std::string shown(const base::Value& v);
  // The row's value as a text only when it is one.
  static std::optional<std::string> stringOf(const base::Value& row, const char* key);
  // Whether the row's value is the text `expected`.
  static bool isText(const base::Value& row, const char* key, const char* expected);
  // A whole number: an integral JSON number, or a text of decimal digits (with a sign).
  static std::optional<int64_t> integerOf(const base::Value& v);
  // The row's value as a whole number only when it is a JSON number.
  static std::optional<int64_t> numberOf(const base::Value& row, const char* key);
  // "statusCode" of a reply read as an integer is 1.
  static bool succeeded(const base::Value& reply);

  // The display name of a following-list row: its "remarks", else its "name", each only when
  // not empty and not a null marker, else the localised "user_no_name"; escapes decoded.
  static std::string displayName(const base::Value& row);
  // The avatar of a row: "nan" for the text "1", "nv" for another text, "nan-hui" without one.
  static std::string avatar(const base::Value& row);
  static ui::Image avatarImage(const base::Value& row);

  // The localised texts of the kinds shared, in the given order, joined without separator
  // (each kind's text ends with ","): pairs of a text key and whether it is shared.
  static std::string joinKinds(const std::vector<std::pair<const char*, bool>>& kinds);

  // The setting "URL" followed by the path.
  static std::string url(const std::string& path);
  // The stored user id (empty when none or not a text).
  static std::string userId();
  static bool hasUserId();
  // The current time as whole seconds since 1970.
  static std::string timestampNow();
  // The detail request of a relation: URL and parameters.
  static std::string detailURL();
  static base::Value detailParameters(const std::string& friendsTableId);

  // A system alert over the screen in front; the handler gets the index of the pressed
  // button (0 the first).
  static void alert(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons,
                    std::function<void(int index)> handler = nullptr);
  // The fixed "Prompt" alert with one "OK" button.
  static void prompt(const std::string& message);
};
