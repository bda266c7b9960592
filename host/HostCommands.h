#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/RunLoop.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace host {

// What a host session is made of. Each area of the host (device, server, screens) adds its
// boot step, its commands and its demo scenes from its own file by static registration.
struct HostContext {
  std::string mode;                            // "demo" or "run"
  std::map<std::string, std::string> options;  // --key value, or --flag with value "1"
  std::map<std::string, std::vector<std::string>> optionLists;  // repeatable options
  std::shared_ptr<base::RunLoop> loop;
  bool virtualClock = false;
  std::ostream* out = nullptr;
  std::string outDir;  // demo: where screenshots go
  int unwritten = 0;   // demo: screenshots that could not be written (the demo fails)
  int untapped = 0;    // demo: steps that found nothing to tap (the demo fails)
  bool quit = false;

  bool has(const std::string& key) const { return options.count(key) != 0; }
  std::string option(const std::string& key, const std::string& fallback = "") const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
  }
  const std::vector<std::string>& optionList(const std::string& key) const;
  // Lets time pass: advances a virtual clock, or turns the real loop.
  void wait(double seconds);
};

using CommandFn = std::function<void(HostContext&, const std::vector<std::string>& args)>;
using StepFn = std::function<void(HostContext&)>;

struct Registrar {
  // A command typed in `run`: name, usage line for help, handler.
  Registrar(const std::string& name, const std::string& usage, CommandFn fn);
  // A subcommand of a command: `name sub ARGS...` runs fn with ARGS before the command itself
  // sees the line.
  Registrar(const std::string& name, const std::string& sub, const std::string& usage,
            CommandFn fn);
  // A boot step, run in ascending order before the first command or scene.
  Registrar(int bootOrder, StepFn fn);
  // A demo scene, played in ascending order.
  Registrar(const std::string& demoScene, int order, StepFn fn);
};

// A command-line option, registered next to the code that reads it. A flag's value is "1";
// a repeatable option's values are in HostContext::optionLists.
enum class OptionKind { Flag, Value, Repeatable };
// What an option's value is: its name in --help ("N", "DIR"), and why a value is refused (the
// text after "--NAME: "; empty: the value is taken). needs: the option ("NAME" or
// "NAME=VALUE") without which this one has no effect; it is refused without it.
struct OptionValue {
  std::string name;
  std::function<std::string(const std::string&)> check;
  std::string needs;
};
// A whole number from lo to hi, for OptionValue::check.
std::function<std::string(const std::string&)> wholeNumber(long long lo, long long hi);
struct OptionRegistrar {
  // name without the leading "--"; modes: the modes that take it ("run", "demo" or both).
  OptionRegistrar(const std::string& name, const std::string& help,
                  OptionKind kind = OptionKind::Value, const std::string& modes = "run demo",
                  OptionValue value = {});
};

// A screen or view that `open NAME` shows, by its class name. A screen is pushed onto the
// navigation stack in front (or presented when there is none); a view is shown on the key
// window unless its maker has shown it already.
using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>(HostContext&)>;
using ViewMaker = std::function<std::shared_ptr<ui::View>(HostContext&)>;
struct ScreenRegistrar {
  ScreenRegistrar(const std::string& className, ScreenMaker make);
};
struct ViewRegistrar {
  ViewRegistrar(const std::string& className, ViewMaker make);
};

// Parses the command line (mode, then options) into ctx. Returns the exit status to end with
// (0 after --help or --version, 2 on a usage error or a refused value), or nothing to go on.
std::optional<int> parseCommandLine(HostContext& ctx, int argc, char** argv);

// The fake account server's messages (PINs), listed by `outbox` after the hand-overs; how many.
size_t printAccountOutbox(HostContext& ctx);

// Shutdown steps run in reverse boot order; registered from boot steps.
void atShutdown(StepFn fn);

// Steps the demo runs around every scene: begin before the scene, end after it. Registered
// from boot steps.
void aroundScenes(StepFn begin, StepFn end);

bool runCommand(HostContext& ctx, const std::string& line);
// "usage:" and the usage lines of a command and of all its subcommands.
void printUsage(HostContext& ctx, const std::string& name);
// The app's console lines on the transcript ("app log │ ..."). A run of the same line is
// folded: the first is printed and the rest counted; the count is printed in one line when
// another line comes, a command or a demo scene ends, or endLogRun is called.
void logLine(HostContext& ctx, std::string_view line);
void endLogRun(HostContext& ctx);
void boot(HostContext& ctx);
void shutdown(HostContext& ctx);
void playDemo(HostContext& ctx);
std::vector<std::string> splitArgs(const std::string& line);
// The tag of "#TAG" (a whole number), as `tap` and `window at` take it; nothing for any other
// text.
std::optional<int> tagOf(const std::string& what);

}  // namespace host
