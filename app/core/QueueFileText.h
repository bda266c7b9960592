#pragma once

// The queue file's text as the offline queue reads it (OfflineUploadQueue.cpp): JSON values
// found by their brackets before they are parsed, a digest of bytes that stays the same from
// build to build, and the copy of a damaged file kept beside it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace queuefile {

// A 64-bit digest of the bytes, fixed here (not the standard library's hash) so a journal
// written by one build is read by the next.
uint64_t digestOf(std::string_view s);
// The first place at or after `at` that is not JSON white space.
size_t skipSpace(std::string_view s, size_t at);
// The end of the JSON value that starts at s[at], following only brackets and texts (the
// parser checks the rest); npos when it does not end.
size_t valueEnd(std::string_view s, size_t at);
// The end of the object of texts that starts at s[at] ('{'), or npos when none ends there
// within maxBytes (a nested container, or a line end inside a text).
size_t flatObjectEnd(std::string_view s, size_t at, size_t maxBytes);
// Whether the text is all decimal digits (and not empty).
bool isDecimal(const std::string& s);
// Keeps text beside path as "<name>.damaged", or "<name>.damaged-N" when that one holds other
// bytes: a copy is never overwritten. True when the text is kept.
bool keepCopy(const std::filesystem::path& path, const std::string& text);

}  // namespace queuefile
