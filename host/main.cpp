// zuvo-companion: runs the app headless on the platform layer, with the simulated wearable
// and the fake servers as its peers.
//
//   zuvo-companion demo [--out DIR]
//   zuvo-companion run [--home DIR] [--server URL] [--virtual-clock] ...
//   zuvo-companion --help
#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/DesktopWindowHost.h"
#include "host/HostCommands.h"
#include "host/OptionCheck.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/store/Sandbox.h"
#include "platform/text/Localization.h"

namespace {

// Reads one command: with line editing and history at a terminal, plainly from a pipe.
bool readCommand(bool terminal, std::string& line) {
  if (!terminal) return static_cast<bool>(std::getline(std::cin, line));
  char* input = readline("zuvo> ");
  if (!input) return false;
  line = input;
  if (!line.empty()) add_history(input);
  std::free(input);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  host::HostContext ctx;
  if (auto status = host::parseCommandLine(ctx, argc, argv)) return *status;
  if (auto bad = host::invalidUtf8Option(ctx.options, ctx.optionLists)) {
    std::cerr << "zuvo-companion: the value of --" << *bad << " is not valid UTF-8\n";
    return 2;
  }
  if (auto status = host::openDesktopWindow(ctx)) return *status;
  ctx.out = &std::cout;
  // The app's own console lines are marked, so the transcript tells them from the narration.
  base::setLogSink([&ctx](std::string_view line) { host::logLine(ctx, line); });
  // A key with two texts is a fault of the string files: said where a developer sees it, while
  // the app runs on with the first text.
  for (const auto& conflict : text::stringTableConflicts())
    std::cerr << "zuvo-companion: ERROR a string key has two texts: " << conflict << "\n";
  ctx.virtualClock = ctx.mode == "demo" || ctx.has("virtual-clock");
  std::shared_ptr<base::Clock> clock;
  if (ctx.virtualClock) {
    clock = std::make_shared<base::VirtualClock>();
  } else {
    clock = std::make_shared<base::RealClock>();
  }
  ctx.loop = std::make_shared<base::RunLoop>(clock);
  base::RunLoop::setMain(ctx.loop);

  std::filesystem::path home;
  if (ctx.mode == "demo") {
    ctx.outDir = ctx.option("out", "demo-out");
    std::error_code ec;
    std::filesystem::create_directories(ctx.outDir, ec);
    if (ec || !std::filesystem::is_directory(ctx.outDir)) {
      std::cerr << "zuvo-companion: the demo cannot write into " << ctx.outDir << ": "
                << (ec ? ec.message() : "not a folder") << "\n";
      return 2;
    }
    home = std::filesystem::path(ctx.outDir) / "home";
  } else {
    home =
        ctx.has("home") ? std::filesystem::path(ctx.option("home")) : store::Sandbox::defaultHome();
  }
  // Every demo starts from a fresh install. A home that cannot be used, or that another process
  // uses, stops the program before anything is written.
  if (auto problem = store::Sandbox::setHome(home, ctx.mode == "demo")) {
    std::cerr << "zuvo-companion: the home folder " << home.string() << " " << problem->reason
              << "\n";
    return problem->kind == store::HomeProblem::Kind::inUse ? 1 : 2;
  }

  host::boot(ctx);
  int status = 0;
  if (ctx.mode == "demo") {
    host::playDemo(ctx);
    if (ctx.unwritten > 0 || ctx.untapped > 0) {
      if (ctx.unwritten > 0)
        *ctx.out << "\ndemo failed: " << ctx.unwritten << " screenshot(s) could not be written to "
                 << ctx.outDir << "\n";
      if (ctx.untapped > 0)
        *ctx.out << "\ndemo failed: " << ctx.untapped << " step(s) found nothing to tap\n";
      status = 1;
    } else {
      *ctx.out << "\ndemo finished; screenshots in " << ctx.outDir << "\n";
    }
  } else if (host::hasDesktopWindow()) {
    *ctx.out << "zuvo-companion: type help for commands\n";
    bool terminal = isatty(STDIN_FILENO) != 0;
    host::runWithDesktopWindow(
        ctx, [terminal](std::string& line) { return readCommand(terminal, line); });
  } else {
    *ctx.out << "zuvo-companion: type help for commands\n";
    bool terminal = isatty(STDIN_FILENO) != 0;
    std::string line;
    while (!ctx.quit && readCommand(terminal, line)) {
      host::runCommand(ctx, line);
      ctx.wait(0);
      ctx.out->flush();
    }
  }
  host::shutdown(ctx);
  host::endLogRun(ctx);
  base::setLogSink(nullptr);
  return status;
}
