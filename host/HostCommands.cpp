#include "host/HostCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

#include "platform/base/Value.h"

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

// The app's console texts that a reader of the transcript cannot read as they stand (kept as
// the app writes them): what they mean. Each is shown once a run, with its meaning beside it.
constexpr std::pair<std::string_view, std::string_view> kMeanings[] = {
    {"上传成功", "upload succeeded"},
    {"上传app版本", "sending the app's version"},
    {"离线数据上传成功", "offline records uploaded"},
    {"HPOneMin = (null)", "no short measuring intervals set"}};

// The texts with a meaning and the lines with a long JSON document already shown this run.
std::set<std::string, std::less<>>& shownOnce() {
  static std::set<std::string, std::less<>> shown;
  return shown;
}

// A JSON document in a line longer than this, or over several lines, is cut to one line (and
// shown once a run).
constexpr size_t kLongestJson = 100;
constexpr size_t kJsonShown = 60;

bool longJson(std::string_view line) {
  auto at = line.find_first_of("{[");
  if (at == std::string_view::npos) return false;
  std::string_view json = line.substr(at);
  return json.size() > kLongestJson || json.find('\n') != std::string_view::npos;
}

// The line as the transcript shows it: a long JSON document in it cut to its start, with its
// size; a text with a meaning given beside it.
std::string shown(std::string_view line) {
  for (const auto& [text, meaning] : kMeanings)
    if (line == text) return std::string(text) + "   (" + std::string(meaning) + ")";
  if (!longJson(line)) return std::string(line);
  auto at = line.find_first_of("{[");
  std::string_view json = line.substr(at);
  auto doc = base::Value::parse(json, nullptr, false);
  if (doc.is_discarded()) return std::string(line);
  std::string flat = doc.dump();
  std::ostringstream out;
  out << line.substr(0, at) << flat.substr(0, kJsonShown) << "... (" << doc.size()
      << (doc.is_array() ? " items" : " members") << ", " << json.size() << " bytes)";
  return out.str();
}
}  // namespace

void logLine(HostContext& ctx, std::string_view line) {
  bool once = longJson(line);
  for (const auto& [text, meaning] : kMeanings) once = once || line == text;
  if (once && shownOnce().count(line)) return;
  if (once) shownOnce().emplace(line);
  auto& run = logRun();
  if (!run.line.empty() && line == run.line) {
    ++run.repeats;
    return;
  }
  endLogRun(ctx);
  run.line = line;
  *ctx.out << "app log │ " << shown(line) << "\n";
}

void endLogRun(HostContext& ctx) {
  auto& run = logRun();
  if (run.repeats == 1) {
    *ctx.out << "app log │ " << shown(run.line) << "\n";
  } else if (run.repeats > 1) {
    *ctx.out << "app log │ (" << run.repeats << " more times) " << shown(run.line) << "\n";
  }
  run = LogRun{};
}

void HostContext::wait(double secs) {
  if (virtualClock) {
    // Also at no time at all: the replies to what was sent arrive at this instant.
    loop->advance(base::seconds(std::max(secs, 0.0)));
  } else if (secs <= 0) {
    loop->runUntilIdle();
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
