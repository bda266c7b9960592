#include "host/OptionCheck.h"

#include "platform/base/Json.h"

namespace host {

std::optional<std::string> invalidUtf8Option(const std::map<std::string, std::string>& options) {
  for (const auto& [name, value] : options)
    if (!base::isValidUtf8(name) || !base::isValidUtf8(value)) return base::validUtf8(name);
  return std::nullopt;
}

}  // namespace host
