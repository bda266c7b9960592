#pragma once

#include <string>
#include <string_view>

namespace text {

// MD5 of the bytes as 32 lower-case hexadecimal characters.
std::string md5Hex(std::string_view data);

// A new random (version 4) UUID: 36 characters, upper-case hexadecimal digits in the groups
// 8-4-4-4-12 separated by "-".
std::string makeUuid();

// True for text of the 8-4-4-4-12 hexadecimal form (either case).
bool isUuidText(std::string_view s);

}  // namespace text
