#pragma once

#include <string>

// Text helpers for identifiers and digests.
class NSStringUUID {
 public:
  // A new UUID: 36 characters, upper-case hexadecimal in the groups 8-4-4-4-12.
  static std::string UUID();
  // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal characters.
  static std::string md5String(const std::string& text);
};
