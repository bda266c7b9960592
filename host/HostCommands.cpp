#include "host/HostCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace host {

namespace {
struct Command {
  std::string usage;
  CommandFn fn;
};
std::map<std::string, Command>& commands() {
  static std::map<std::string, Command> c;
  return c;
}
std::map<std::pair<std::string, std::string>, Command>& subcommands() {
  static std::map<std::pair<std::string, std::string>, Command> c;
  return c;
}
std::multimap<int, StepFn>& bootSteps() {
  static std::multimap<int, StepFn> s;
  return s;
}
std::multimap<int, std::pair<std::string, StepFn>>& scenes() {
  static std::multimap<int, std::pair<std::string, StepFn>> s;
  return s;
}
std::vector<StepFn>& shutdownSteps() {
  static std::vector<StepFn> s;
  return s;
}
std::vector<std::pair<StepFn, StepFn>>& sceneWatches() {
  static std::vector<std::pair<StepFn, StepFn>> s;
  return s;
}
struct LogRun {
  std::string line;
  long repeats = 0;
};
LogRun& logRun() {
  static LogRun run;
  return run;
}
}  // namespace

void logLine(HostContext& ctx, std::string_view line) {
  auto& run = logRun();
  if (!run.line.empty() && line == run.line) {
    ++run.repeats;
    return;
  }
  endLogRun(ctx);
  run.line = line;
  *ctx.out << "app log │ " << line << "\n";
}

void endLogRun(HostContext& ctx) {
  auto& run = logRun();
  if (run.repeats == 1) {
    *ctx.out << "app log │ " << run.line << "\n";
  } else if (run.repeats > 1) {
    *ctx.out << "app log │ (" << run.repeats << " more times) " << run.line << "\n";
  }
  run = LogRun{};
}

void HostContext::wait(double secs) {
  if (secs <= 0) {
    loop->runUntilIdle();
  } else if (virtualClock) {
    loop->advance(base::seconds(secs));
  } else {
    loop->runFor(base::seconds(secs));
  }
}

Registrar::Registrar(const std::string& name, const std::string& usage, CommandFn fn) {
  commands()[name] = Command{usage, std::move(fn)};
}

Registrar::Registrar(const std::string& name, const std::string& sub, const std::string& usage,
                     CommandFn fn) {
  subcommands()[{name, sub}] = Command{usage, std::move(fn)};
}

Registrar::Registrar(int bootOrder, StepFn fn) {
  bootSteps().emplace(bootOrder, std::move(fn));
}

Registrar::Registrar(const std::string& demoScene, int order, StepFn fn) {
  scenes().emplace(order, std::make_pair(demoScene, std::move(fn)));
}

void atShutdown(StepFn fn) {
  shutdownSteps().push_back(std::move(fn));
}

void aroundScenes(StepFn begin, StepFn end) {
  sceneWatches().emplace_back(std::move(begin), std::move(end));
}

std::vector<std::string> splitArgs(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

bool runCommand(HostContext& ctx, const std::string& line) {
  auto args = splitArgs(line);
  if (args.empty() || args[0][0] == '#') return true;
  std::string name = args[0];
  args.erase(args.begin());
  if (name == "help") {
    for (const auto& [n, c] : commands()) *ctx.out << "  " << c.usage << "\n";
    for (const auto& [n, c] : subcommands()) *ctx.out << "  " << c.usage << "\n";
    *ctx.out << "  help\n  quit\n";
    return true;
  }
  if (name == "quit" || name == "exit") {
    ctx.quit = true;
    return true;
  }
  if (!args.empty()) {
    auto sub = subcommands().find({name, args[0]});
    if (sub != subcommands().end()) {
      sub->second.fn(ctx, std::vector<std::string>(args.begin() + 1, args.end()));
      endLogRun(ctx);
      return true;
    }
  }
  auto it = commands().find(name);
  if (it == commands().end()) {
    *ctx.out << "unknown command: " << name << " (try help)\n";
    return false;
  }
  it->second.fn(ctx, args);
  endLogRun(ctx);
  return true;
}

// The tag of "#TAG" (a whole number); nothing for any other text.
std::optional<int> tagOf(const std::string& what) {
  if (what.size() < 2 || what[0] != '#') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long tag = std::strtol(what.c_str() + 1, &end, 10);
  if (*end != '\0' || errno != 0 || tag < INT_MIN || tag > INT_MAX ||
      !std::isdigit(static_cast<unsigned char>(what.back())))
    return std::nullopt;
  return static_cast<int>(tag);
}

void printUsage(HostContext& ctx, const std::string& name) {
  *ctx.out << "usage:\n";
  auto it = commands().find(name);
  if (it != commands().end()) *ctx.out << "  " << it->second.usage << "\n";
  for (const auto& [key, c] : subcommands())
    if (key.first == name) *ctx.out << "  " << c.usage << "\n";
}

void boot(HostContext& ctx) {
  for (auto& [order, step] : bootSteps()) step(ctx);
}

void shutdown(HostContext& ctx) {
  auto& steps = shutdownSteps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)(ctx);
  steps.clear();
}

void playDemo(HostContext& ctx) {
  for (auto& [order, scene] : scenes()) {
    *ctx.out << "\n=== " << scene.first << " ===\n";
    for (auto& watch : sceneWatches()) watch.first(ctx);
    scene.second(ctx);
    endLogRun(ctx);
    for (auto& watch : sceneWatches()) watch.second(ctx);
  }
}

}  // namespace host
