// The keyboard in the host: its height (so that a person can see a screen scroll a field clear
// of a taller keyboard), and wearables on the maker account's list (so that the device list has
// rows low enough on the screen for the keyboard to cover when one is renamed).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/SettingsKeys.h"
#include "host/AccountCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Keyboard.h"
#include "sim/servers/DeviceListActions.h"
#include "sim/servers/FakeAccountServer.h"

namespace host {
namespace {

Registrar keyboardCmd(
    "keyboard",
    "keyboard [HEIGHT]     the keyboard: whether it is up and how high; HEIGHT (points) sets\n"
    "                      its height from its next rise (tap a field to raise it)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      if (!args.empty()) {
        char* end = nullptr;
        double h = std::strtod(args[0].c_str(), &end);
        if (args.size() > 1 || !end || *end != '\0' || !(h >= 1 && h <= ui::Screen::height())) {
          *ctx.out << "usage: keyboard [HEIGHT], 1 to " << ui::Screen::height() << " points\n";
          return;
        }
        ui::Keyboard::setHeight(h);
      }
      *ctx.out << "keyboard " << (ui::Keyboard::isVisible() ? "up" : "down") << ", "
               << ui::Keyboard::height() << " points high\n";
    });

Registrar addDeviceCmd(
    "server", "add-device",
    "server add-device NAME   a wearable (made-up identity) on the user's maker-account list",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto account = fakeAccountServer();
      if (!account || args.empty()) {
        *ctx.out << "usage: server add-device NAME (with the fake account server)\n";
        return;
      }
      std::string name;
      for (const auto& a : args) name += (name.empty() ? "" : " ") + a;
      std::string kzrid = store::UserDefaults::standard().stringForKey(SettingsKey::PlenzUserID);
      static int made = 0;
      char id[32];
      std::snprintf(id, sizeof id, "02:00:00:00:%02x:%02x", (made >> 8) & 0xff, made & 0xff);
      ++made;
      sim::DeviceListActions::addDevice(*account, kzrid, id, name);
      *ctx.out << "the user's maker account lists " << name << " (" << id
               << "); open PairZuvoVC to see it\n";
    });

}  // namespace
}  // namespace host
