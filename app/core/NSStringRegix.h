#pragma once

#include <string>

// The text validators (class operations of the text category "regix"): each is true when the
// whole text matches its pattern.
class NSStringRegix {
 public:
  static bool regixWithString(const std::string& pattern, const std::string& text);
  // Digits only; the empty text passes.
  static bool isValidateMobile(const std::string& text);
  // 16 or 19 digits.
  static bool isValidateBankNo(const std::string& text);
  // 15 or 18 characters, all digits but the last, which is a digit or X; the empty text fails.
  static bool isValidateIDCard(const std::string& text);
  // Only characters from U+4E00 to U+9FA5; the empty text passes.
  static bool isOnlyChinese(const std::string& text);
  // An e-mail address whose last label has two or more letters.
  static bool isEmail(const std::string& text);
  // At least one character, each a Latin letter, a digit or a character from U+4E00 to U+9FA5.
  static bool isNotSpecialcharacters(const std::string& text);
};
