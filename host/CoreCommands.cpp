// Commands that need only the platform: time and the settings store.
#include <cstdlib>

#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"

namespace host {
namespace {

Registrar waitCmd("wait", "wait SECONDS          let time pass", [](HostContext& ctx, const auto& args) {
  double secs = args.empty() ? 0 : std::atof(args[0].c_str());
  ctx.wait(secs);
});

Registrar settingsCmd("settings", "settings KEY          print a stored setting",
                      [](HostContext& ctx, const auto& args) {
                        if (args.empty()) {
                          *ctx.out << "usage: settings KEY\n";
                          return;
                        }
                        auto v = store::UserDefaults::standard().objectForKey(args[0]);
                        *ctx.out << args[0] << " = " << describeSetting(args[0], v) << "\n";
                      });

}  // namespace
}  // namespace host
