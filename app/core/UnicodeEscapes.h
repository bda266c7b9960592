#pragma once

#include <cstdint>

#include <string>

// Decodes the \uXXXX escapes of a text (four hexadecimal digits; a surrogate pair makes one
// character, a lone surrogate becomes U+FFFD). Every other character, a backslash included,
// stays as it is.
std::string decodeUnicodeEscapes(const std::string& text);

// Appends one code point to a UTF-8 text.
void appendUtf8(std::string& out, uint32_t cp);
