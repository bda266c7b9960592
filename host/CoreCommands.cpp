// Commands that need only the platform: time and the settings store.
#include <cmath>
#include <cstdlib>

#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"

namespace host {
namespace {

// At most a day at a time: a day of the real clock is longer than anyone waits at a prompt, and
// a longer wait on the virtual clock is more likely a slip of the finger.
constexpr double kLongestWait = 86400;

Registrar waitCmd("wait", "wait SECONDS          let time pass (0 to 86400 seconds, fractions too)",
                  [](HostContext& ctx, const auto& args) {
                    if (args.size() != 1) {
                      *ctx.out << "usage: wait SECONDS (0 to 86400)\n";
                      return;
                    }
                    // Plain decimal seconds only: strtod would take hex and exponents too.
                    const std::string& text = args[0];
                    size_t sign = text.rfind('-', 0) == 0 ? 1 : 0;
                    bool decimal =
                        text.size() > sign &&
                        text.find_first_not_of("0123456789.", sign) == std::string::npos &&
                        text.find('.') == text.rfind('.') &&
                        text.find_first_of("0123456789") != std::string::npos;
                    char* end = nullptr;
                    double secs = std::strtod(text.c_str(), &end);
                    if (!decimal || *end != '\0' || !std::isfinite(secs)) {
                      *ctx.out << "wait: " << args[0] << " is not a number of seconds\n";
                    } else if (secs < 0) {
                      *ctx.out << "wait: time does not go back (" << args[0] << " seconds)\n";
                    } else if (secs > kLongestWait) {
                      *ctx.out << "wait: " << args[0] << " seconds is more than a day (86400)\n";
                    } else {
                      ctx.wait(secs);
                    }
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
