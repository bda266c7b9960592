#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace base {

// Console diagnostics: free text lines without levels. Never log secrets, whole replies,
// health values or positions.
void logLine(std::string_view line);

template <class... Args>
void log(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  logLine(out.str());
}

// Redirects log lines (tests capture them; the host can silence them). Returns the old sink.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace base
