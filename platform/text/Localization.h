#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The app's string table: key -> English text, read from every *.json file of
// <resources>/strings/. A key with no entry gives the key itself, as the platform does.
std::string localized(const std::string& key);

// The text of a key for a count of things: the key's "_one" entry ("key_one") when the count
// is 1 and the table has one, else the key's own text (the form for any other count).
std::string localizedCount(const std::string& key, long long count);

// A label and its value as one text, "Label: value": one blank after the colon, whatever blanks
// or colon the label ends with and blanks the value starts with. labelPrefix is the part
// before the value.
std::string labelPrefix(std::string_view label);
std::string labelled(std::string_view label, std::string_view value);

// Where resources live: $ZUVO_RESOURCES, else the source tree's app/resources.
std::filesystem::path resourcesDir();

// Keys that the string files define twice with different texts ("key: "a" in x.json, "b" in
// y.json"), each also written to the log as an error when the table is read; the text read
// first (by file name) is the one used.
std::vector<std::string> stringTableConflicts();

// Drops the loaded table (tests that change files).
void reloadStringTable();

}  // namespace text
