#pragma once

#include <filesystem>
#include <string>

namespace text {

// The app's string table: key -> English text, read from every *.json file of
// <resources>/strings/. A key with no entry gives the key itself, as the platform does.
std::string localized(const std::string& key);

// Where resources live: $ZUVO_RESOURCES, else the source tree's app/resources.
std::filesystem::path resourcesDir();

// Drops the loaded table (tests that change files).
void reloadStringTable();

}  // namespace text
