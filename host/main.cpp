// zuvo-companion: runs the app headless on the platform layer, with the simulated wearable
// and the fake servers as its peers.
//
//   zuvo-companion demo [--out DIR]
//   zuvo-companion run [--home DIR] [--server URL] [--virtual-clock] ...
#include <filesystem>
#include <iostream>
#include <string>

#include "host/HostCommands.h"
#include "host/OptionCheck.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/store/Sandbox.h"

namespace {

int usage() {
  std::cerr << "usage: zuvo-companion demo [--out DIR]\n"
               "       zuvo-companion run [--home DIR] [--server URL] [--virtual-clock]\n"
               "                          [--no-wearable] [--user ID --maker-id ID]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  host::HostContext ctx;
  ctx.mode = argv[1];
  if (ctx.mode != "demo" && ctx.mode != "run") return usage();
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) return usage();
    a = a.substr(2);
    if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
      ctx.options[a] = argv[++i];
    } else {
      ctx.options[a] = "1";
    }
  }
  if (auto bad = host::invalidUtf8Option(ctx.options)) {
    std::cerr << "zuvo-companion: the value of --" << *bad << " is not valid UTF-8\n";
    return 2;
  }
  ctx.out = &std::cout;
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
    std::filesystem::create_directories(ctx.outDir);
    home = std::filesystem::path(ctx.outDir) / "home";
    std::error_code ec;
    std::filesystem::remove_all(home, ec);  // every demo starts from a fresh install
  } else {
    home = ctx.option("home", "zuvo-home");
  }
  store::Sandbox::setHome(home);

  host::boot(ctx);
  if (ctx.mode == "demo") {
    host::playDemo(ctx);
    *ctx.out << "\ndemo finished; screenshots in " << ctx.outDir << "\n";
  } else {
    *ctx.out << "zuvo-companion: type help for commands\n";
    std::string line;
    while (!ctx.quit && std::getline(std::cin, line)) {
      host::runCommand(ctx, line);
      ctx.loop->runUntilIdle();
      ctx.out->flush();
    }
  }
  host::shutdown(ctx);
  return 0;
}
