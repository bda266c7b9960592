#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/HostCommands.h"

namespace host {

// `run --window`: checks the options and opens the desktop window before the app starts.
// Returns the exit status to end with (no display, a bad --scale, no window), or nothing to go
// on (with or without a window).
std::optional<int> openDesktopWindow(HostContext& ctx);
bool hasDesktopWindow();

// The run loop with the window open: its events and drawing on the loop's thread, and the
// commands read (by readLine, on a thread of their own) run between the loop's turns. Ends when
// `quit` is typed, the app quits or the window is closed; not when the input ends.
void runWithDesktopWindow(HostContext& ctx, std::function<bool(std::string&)> readLine);

}  // namespace host
