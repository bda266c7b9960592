#pragma once

// The queue file's text as the offline queue reads it (OfflineUploadQueue.cpp): JSON values
// found by their brackets before they are parsed, and a digest of bytes that stays the same from
// build to build.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace queuefile {

// A 64-bit digest of the bytes, fixed here (not the standard library's hash) so a journal
// written by one build is read by the next.
uint64_t digestOf(std::string_view s);
// Every object of texts in s ({"key": "text", ...} as JSON writes it, control bytes aside), as
// [start, end) in the order they start, found in one pass over s. Objects may overlap where one
// starts inside a text of another; no byte lies inside more than two of them, so together they
// are at most twice as long as s.
std::vector<std::pair<size_t, size_t>> flatObjects(std::string_view s);
// Whether the text is all decimal digits (and not empty).
bool isDecimal(const std::string& s);

}  // namespace queuefile
