/*
 * Checks the single-valued options before the lists, each map in name order, and stops at the
 * first name or value that is not valid UTF-8.
 */
#include "host/OptionCheck.h"

#include "platform/base/Json.h"

namespace host {

std::optional<std::string> invalidUtf8Option(
    const std::map<std::string, std::string>& options,
    const std::map<std::string, std::vector<std::string>>& lists) {
  for (const auto& [name, value] : options)
    if (!base::isValidUtf8(name) || !base::isValidUtf8(value)) return base::validUtf8(name);
  for (const auto& [name, values] : lists)
    for (const auto& value : values)
      if (!base::isValidUtf8(name) || !base::isValidUtf8(value)) return base::validUtf8(name);
  return std::nullopt;
}

}  // namespace host
