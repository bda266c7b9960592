#pragma once

#include <string>

#include "host/HostCommands.h"

namespace host {

// Writes the settings a finished registration leaves for the user and the maker account,
// with this session's app server as the server base URL.
void writeRegistration(const std::string& userId, const std::string& makerId);
// Launches the app (its app delegate) and lets the first turn of the run loop pass.
void launchApp(HostContext& ctx);

}  // namespace host
