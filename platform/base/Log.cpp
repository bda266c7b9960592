/*
 * Writes each diagnostic line to the installed sink, or to standard error without one; one lock
 * covers writing and replacement, so a sink must not log.
 */
#include "platform/base/Log.h"

#include <iostream>
#include <mutex>

namespace base {

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(logMutex());
  if (sink()) {
    sink()(line);
  } else {
    std::cerr << line << '\n';
  }
}

LogSink setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(logMutex());
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace base
