// The program's command line: a mode (demo or run) and the options that each area of the host
// registers next to the code that reads them.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "app/core/AppConfig.h"
#include "host/HostCommands.h"

namespace host {

namespace {

// Turns the program's arguments into the mode and options of a HostContext. OptionRegistrar
// objects fill one shared table keyed by option name, and parseCommandLine builds a CLI11
// subcommand for each mode from it, parses, and copies the options that were given into the
// context. The table is read while the subcommands are built, so an option has to be registered
// before that call. Rules between two options are checked last, on the filled context.
struct OptionSpec {
  std::string help;
  OptionKind kind;
  std::string modes;
  OptionValue value;
};

// The table is a local static, built on first use, so a registrar in another source file can add
// to it whatever order the static objects are initialised in. The map also keeps options sorted by
// name, which decides the order they are added to a mode and which complaint withoutEffect finds
// first.
std::map<std::string, OptionSpec>& optionSpecs() {
  static std::map<std::string, OptionSpec> specs;
  return specs;
}

// Modes is a list separated by spaces. Padding both sides makes only whole words match: "demo run"
// becomes " demo run ", which contains " run " but not " ru ".
bool takes(const OptionSpec& spec, const std::string& mode) {
  return (" " + spec.modes + " ").find(" " + mode + " ") != std::string::npos;
}

// Options the program itself reads (the rest are registered by the host's areas).
OptionRegistrar homeOption("home",
                           "the app's home folder (default $XDG_DATA_HOME/zuvo-companion, "
                           "or ~/.local/share/zuvo-companion)",
                           OptionKind::Value, "run",
                           {.name = "DIR", .check = [](const std::string& dir) {
                              // A check answers with an empty text to accept the value, or with
                              // the reason for refusing it.
                              return dir.empty() ? std::string("takes a folder, not an empty text")
                                                 : std::string();
                            }});
OptionRegistrar clockOption("virtual-clock", "run on a virtual clock: time passes only with `wait`",
                            OptionKind::Flag, "run");
OptionRegistrar outOption("out", "where the demo writes its screenshots (default demo-out)",
                          OptionKind::Value, "demo", {.name = "DIR"});

const char* const kUsage =
    "usage: zuvo-companion demo [--out DIR] | zuvo-companion run [OPTIONS] | zuvo-companion "
    "--version   (--help for more)";

// Options that have no effect without another one (or another one's value): the first one
// given without it, with the reason, or nothing.
std::optional<std::string> withoutEffect(const HostContext& ctx) {
  for (const auto& [name, spec] : optionSpecs()) {
    // Either the name of another option or NAME=VALUE. The option --scale needs "window", so `run
    // --scale 2` alone is refused with "--scale has no effect without --window".
    const std::string& needs = spec.value.needs;
    if (needs.empty() || !ctx.has(name)) continue;
    auto eq = needs.find('=');
    std::string other = needs.substr(0, eq);
    bool met =
        ctx.has(other) && (eq == std::string::npos || ctx.option(other) == needs.substr(eq + 1));
    if (!met)
      return "--" + name + " has no effect without --" +
             (eq == std::string::npos ? other : other + " " + needs.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace

OptionRegistrar::OptionRegistrar(const std::string& name, const std::string& help, OptionKind kind,
                                 const std::string& modes, OptionValue value) {
  // A name has one entry for all modes: registering it again replaces the earlier one, so an
  // option of both modes lists both in a single registration.
  optionSpecs()[name] = OptionSpec{help, kind, modes, std::move(value)};
}

// Builds a check for OptionValue; the limits are captured by copy and both are allowed values.
std::function<std::string(const std::string&)> wholeNumber(long long lo, long long hi) {
  return [lo, hi](const std::string& text) -> std::string {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover error would
    // refuse a good number.
    errno = 0;
    long long n = std::strtoll(text.c_str(), &end, 10);
    // strtoll itself would skip leading spaces and take a plus sign; this refuses both. A
    // misplaced minus, as in "1-2", passes here but stops the conversion early, so the *end test
    // catches it.
    bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
    if (digits && *end == '\0' && errno == 0 && n >= lo && n <= hi) return "";
    return "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not " + text;
  };
}

const std::vector<std::string>& HostContext::optionList(const std::string& key) const {
  // A shared empty list lets a missing key return a reference without adding an entry to the
  // context.
  static const std::vector<std::string> none;
  auto it = optionLists.find(key);
  return it == optionLists.end() ? none : it->second;
}

// Returns nothing to go on, 0 after help or the version, and 2 after a usage error. When the parse
// itself fails, ctx is left untouched.
std::optional<int> parseCommandLine(HostContext& ctx, int argc, char** argv) {
  CLI::App app{
      "zuvo-companion: the companion app of a wrist-worn health monitor, run headless with a "
      "simulated wearable and fake servers as its peers.",
      "zuvo-companion"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zuvo-companion " + AppConfig::shared()->appVersion());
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
  // Map entries keep their address as others are added, so the references given to CLI11 below
  // stay valid.
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, CLI::Option*> seen;
  std::map<std::string, CLI::App*> subs;
  for (const auto& mode : modes) {
    CLI::App* sub = app.add_subcommand(mode.name, mode.help);
    subs[mode.name] = sub;
    for (const auto& [name, spec] : optionSpecs()) {
      if (!takes(spec, mode.name)) continue;
      std::string flag = "--" + name;
      // Mode and name together, such as "run home", so an option taken by both modes has separate
      // storage in each.
      std::string key = std::string(mode.name) + " " + name;
      CLI::Option* option = nullptr;
      switch (spec.kind) {
        case OptionKind::Flag:
          option = sub->add_flag(flag, spec.help);
          break;
        case OptionKind::Value:
          option = sub->add_option(flag, values[key], spec.help);
          break;
        case OptionKind::Repeatable:
          // One value for each time the option is given, all of them kept; otherwise a list option
          // would also swallow the arguments after its value.
          option = sub->add_option(flag, lists[key], spec.help)->expected(1)->take_all();
          break;
      }
      if (!spec.value.name.empty()) option->type_name(spec.value.name);
      // A refused value is a usage error: its reason, then the usage line.
      if (auto check = spec.value.check) option->check(CLI::Validator(check, ""));
      seen[key] = option;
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
    // Help and version requests are ParseErrors too, with exit code 0. Help is caught above, so
    // the version ends here, and app.exit prints it.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::string what = e.what();
    // CLI11 says "--user: 1 required N missing" for an option given last without its value.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) &&
        what.find(" missing") != std::string::npos)
      what = what.substr(0, what.find(':')) + " needs a value after it";
    // Without a mode, or with an unknown one, the modes there are.
    if (app.get_subcommands().empty())
      what = (argc > 1 && argv[1][0] != '-' ? "unknown mode " + std::string(argv[1])
                                            : std::string("a mode is needed")) +
             " (the modes are demo and run)";
    std::cerr << "zuvo-companion: " << what << "\n" << kUsage << "\n";
    return 2;
  }
  for (const auto& [modeName, sub] : subs) {
    if (!sub->parsed()) continue;
    ctx.mode = modeName;
    for (const auto& [name, spec] : optionSpecs()) {
      std::string key = modeName + " " + name;
      auto it = seen.find(key);
      // An option that was not given stays out of the context, so it differs from one given an
      // empty value.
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
          // The last value also goes into options: a, then b, gives the list {a, b} and the single
          // value b.
          ctx.options[name] = lists[key].empty() ? "" : lists[key].back();
          break;
      }
    }
  }
  if (auto why = withoutEffect(ctx)) {
    std::cerr << "zuvo-companion: " << *why << "\n" << kUsage << "\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace host
