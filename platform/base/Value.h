#pragma once

#include <nlohmann/json.hpp>

namespace base {

// Payloads of notifications, settings values and JSON replies.
using Value = nlohmann::json;

}  // namespace base
