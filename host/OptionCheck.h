#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The name of the first option whose value is not valid UTF-8, or nothing. Option values end
// up in settings, file names and JSON, which hold text only.
std::optional<std::string> invalidUtf8Option(
    const std::map<std::string, std::string>& options,
    const std::map<std::string, std::vector<std::string>>& lists = {});

}  // namespace host
