#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"

namespace host {

// What a host session is made of. Each area of the host (device, server, screens) adds its
// boot step, its commands and its demo scenes from its own file by static registration.
struct HostContext {
  std::string mode;                            // "demo" or "run"
  std::map<std::string, std::string> options;  // --key value, or --flag with value "1"
  std::shared_ptr<base::RunLoop> loop;
  bool virtualClock = false;
  std::ostream* out = nullptr;
  std::string outDir;  // demo: where screenshots go
  bool quit = false;

  bool has(const std::string& key) const { return options.count(key) != 0; }
  std::string option(const std::string& key, const std::string& fallback = "") const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
  }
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

// Shutdown steps run in reverse boot order; registered from boot steps.
void atShutdown(StepFn fn);

bool runCommand(HostContext& ctx, const std::string& line);
void boot(HostContext& ctx);
void shutdown(HostContext& ctx);
void playDemo(HostContext& ctx);
std::vector<std::string> splitArgs(const std::string& line);

}  // namespace host
