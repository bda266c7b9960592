// The program's command line: a mode (demo or run) and the options that each area of the host
// registers next to the code that reads them.
#include <CLI/CLI.hpp>
#include <iostream>

#include "host/HostCommands.h"

namespace host {

namespace {

struct OptionSpec {
  std::string help;
  OptionKind kind;
  std::string modes;
};

std::map<std::string, OptionSpec>& optionSpecs() {
  static std::map<std::string, OptionSpec> specs;
  return specs;
}

bool takes(const OptionSpec& spec, const std::string& mode) {
  return (" " + spec.modes + " ").find(" " + mode + " ") != std::string::npos;
}

// Options the program itself reads (the rest are registered by the host's areas).
OptionRegistrar homeOption("home",
                           "the app's home folder (default $XDG_DATA_HOME/zuvo-companion, "
                           "or ~/.local/share/zuvo-companion)",
                           OptionKind::Value, "run");
OptionRegistrar clockOption("virtual-clock", "run on a virtual clock: time passes only with `wait`",
                            OptionKind::Flag, "run");
OptionRegistrar outOption("out", "where the demo writes its screenshots (default demo-out)",
                          OptionKind::Value, "demo");

}  // namespace

OptionRegistrar::OptionRegistrar(const std::string& name, const std::string& help, OptionKind kind,
                                 const std::string& modes) {
  optionSpecs()[name] = OptionSpec{help, kind, modes};
}

const std::vector<std::string>& HostContext::optionList(const std::string& key) const {
  static const std::vector<std::string> none;
  auto it = optionLists.find(key);
  return it == optionLists.end() ? none : it->second;
}

std::optional<int> parseCommandLine(HostContext& ctx, int argc, char** argv) {
  CLI::App app{
      "zuvo-companion: the companion app of a wrist-worn health monitor, run headless with a "
      "simulated wearable and fake servers as its peers.",
      "zuvo-companion"};
  app.require_subcommand(1);
  struct Mode {
    const char* name;
    const char* help;
  };
  const Mode modes[] = {
      {"demo",
       "plays the app's main roads on a virtual clock and writes a transcript and a PNG of "
       "every screen it passes"},
      {"run", "runs the app live and reads commands on standard input (`help` lists them)"}};
  // CLI11 writes each option's value into storage that outlives the parse.
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, CLI::Option*> seen;
  std::map<std::string, CLI::App*> subs;
  for (const auto& mode : modes) {
    CLI::App* sub = app.add_subcommand(mode.name, mode.help);
    subs[mode.name] = sub;
    for (const auto& [name, spec] : optionSpecs()) {
      if (!takes(spec, mode.name)) continue;
      std::string flag = "--" + name;
      std::string key = std::string(mode.name) + " " + name;
      switch (spec.kind) {
        case OptionKind::Flag:
          seen[key] = sub->add_flag(flag, spec.help);
          break;
        case OptionKind::Value:
          seen[key] = sub->add_option(flag, values[key], spec.help);
          break;
        case OptionKind::Repeatable:
          seen[key] = sub->add_option(flag, lists[key], spec.help)->expected(1)->take_all();
          break;
      }
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp& e) {
    std::cout << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "zuvo-companion: " << e.what() << "\n"
              << "usage: zuvo-companion demo [--out DIR] | zuvo-companion run [OPTIONS]   "
                 "(--help for more)\n";
    return 2;
  }
  for (const auto& [modeName, sub] : subs) {
    if (!sub->parsed()) continue;
    ctx.mode = modeName;
    for (const auto& [name, spec] : optionSpecs()) {
      std::string key = modeName + " " + name;
      auto it = seen.find(key);
      if (it == seen.end() || it->second->count() == 0) continue;
      switch (spec.kind) {
        case OptionKind::Flag:
          ctx.options[name] = "1";
          break;
        case OptionKind::Value:
          ctx.options[name] = values[key];
          break;
        case OptionKind::Repeatable:
          ctx.optionLists[name] = lists[key];
          ctx.options[name] = lists[key].empty() ? "" : lists[key].back();
          break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace host
