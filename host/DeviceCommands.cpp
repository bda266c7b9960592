// The phone's Bluetooth and the simulated wearable: the radio is made at boot with the wearable
// in range (unless --no-wearable), and commands move the wearable and switch Bluetooth.
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/core/DeviceNotificationNames.h"
#include "app/device/ZuvoBLETool.h"
#include "host/DeviceCommands.h"
#include "host/HostCommands.h"
#include "host/RadioCommands.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ble/SimulatedRadio.h"
#include "sim/wearable/SimulatedWearable.h"

namespace host {
namespace {

// Sets up the simulated radio and wearable at boot and gives the commands that drive them. The
// static registrars hand their handlers to the host; the boot step fills the one shared
// DeviceWorld, and the handlers look it up when they run. A radio from chosenRadio leaves both
// pointers null, while --no-wearable leaves only the wearable null. The trace observation lives
// there too, so it outlasts the command that started it, and the shutdown step empties all three.
struct DeviceWorld {
  std::shared_ptr<ble::SimulatedRadio> radio;
  std::shared_ptr<sim::SimulatedWearable> wearable;
  base::Observation trace;
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
// Both pointers are null until the boot step fills them.
DeviceWorld& world() {
  static DeviceWorld w;
  return w;
}

// Read only at boot, and only when the simulated radio is made; with a chosen radio it changes
// nothing.
OptionRegistrar noWearableOption("no-wearable", "start with no wearable in range", OptionKind::Flag,
                                 "run");

const std::set<std::string>& deviceNotificationNames() {
  namespace N = DeviceNotificationName;
  // Built once and kept, because the trace handler looks a name up here on each notification it
  // receives.
  static const std::set<std::string> names{N::BLEisConnect,
                                           N::BLEstates,
                                           N::isBind,
                                           N::TimingMeasurement,
                                           N::heart_rate_result,
                                           N::pulse_wave_result,
                                           N::ecg_original_result,
                                           N::match_result,
                                           N::bind_mesage_result,
                                           N::device_version_match_result,
                                           N::device_updata_result,
                                           N::mood_value_result,
                                           N::fatigue_value_result,
                                           N::breathe_rate_value_result,
                                           N::blood_pressure_result,
                                           N::ecg_result,
                                           N::battery_state_result,
                                           N::bind_request,
                                           N::StepsValues,
                                           N::HealthPlan,
                                           N::UpDateFinish,
                                           N::ZuvoSOS,
                                           N::postNotificationName};
  return names;
}

// First of the boot steps: every later one may use Bluetooth.
Registrar boot(1, [](HostContext& ctx) {
  auto& w = world();
  // A chosen radio is shared but not stored in the world, and no wearable is made for it; the null
  // w.radio is how the bluetooth command later tells the two cases apart. Either way the shared
  // radio is set before the BLE manager is first asked for below.
  if (auto chosen = chosenRadio(ctx)) {
    ble::Radio::setShared(chosen);
  } else {
    w.radio = std::make_shared<ble::SimulatedRadio>();
    ble::Radio::setShared(w.radio);
    if (!ctx.has("no-wearable")) {
      w.wearable = std::make_shared<sim::SimulatedWearable>();
      w.wearable->placeOn(*w.radio);
    }
  }
  // The app's BLE manager watches the phone's Bluetooth from the start; the home screen asks
  // it to scan.
  ZuvoBLETool::shareInstance();
  // The wearable was placed on the radio, so its reference is dropped first. Each reset gives up
  // only this struct's share: a caller still holding the pointer from simulatedWearable() keeps
  // the object alive.
  atShutdown([](HostContext&) {
    auto& w = world();
    w.trace.reset();
    w.wearable.reset();
    w.radio.reset();
  });
});

// Accepts exactly "on" or "off" at index at and ignores further arguments. On failure it has
// already printed the message and left on unchanged, so callers just return.
bool parseOnOff(HostContext& ctx, const std::vector<std::string>& args, size_t at, bool& on) {
  if (args.size() > at && (args[at] == "on" || args[at] == "off")) {
    on = args[at] == "on";
    return true;
  }
  *ctx.out << "expected on or off\n";
  return false;
}

Registrar wearableCmd("wearable", "wearable on|off|battery N|sos   the simulated wearable",
                      [](HostContext& ctx, const std::vector<std::string>& args) {
                        auto w = world().wearable;
                        if (!w) {
                          *ctx.out << "no wearable (started with --no-wearable)\n";
                          return;
                        }
                        // Must come before the tests below, which read args[0] without checking
                        // the size.
                        if (args.empty()) {
                          *ctx.out << "wearable " << w->config().name << " " << w->identityText()
                                   << ": " << (w->inRange() ? "in range" : "out of range") << ", "
                                   << (w->isConnected() ? "connected" : "not connected")
                                   << ", battery " << w->battery() << "%, "
                                   << (w->boundPhone() ? "bound" : "not bound") << ", firmware "
                                   << w->firmwareVersion() << "\n";
                          return;
                        }
                        if (args[0] == "on" || args[0] == "off") {
                          bool on = args[0] == "on";
                          // Off only moves the wearable out of range and leaves its power alone;
                          // on sets both.
                          w->setInRange(on);
                          if (on)
                            w->setPoweredOn(true);  // also wakes a wearable the app powered off
                          *ctx.out << "wearable " << (on ? "in range" : "out of range") << "\n";
                        } else if (args[0] == "battery" && args.size() == 2) {
                          char* end = nullptr;
                          long level = std::strtol(args[1].c_str(), &end, 10);
                          // Text that is empty leaves end on the terminator, so it needs its own
                          // test. "80x" parses as 80 but stops at the x and is refused; a number
                          // too large for long comes back as LONG_MAX and fails the upper bound.
                          if (args[1].empty() || *end != '\0' || level < 0 || level > 100) {
                            *ctx.out << "battery level is a whole number from 0 to 100, not "
                                     << args[1] << "\n";
                            return;
                          }
                          w->setBattery(static_cast<int>(level));
                          *ctx.out << "wearable battery " << level << "%\n";
                        } else if (args[0] == "sos") {
                          w->pressSos();
                          *ctx.out << "wearable SOS button pressed\n";
                        } else {
                          // Also reached by battery without exactly one level, because the
                          // argument count is part of that branch's condition.
                          printUsage(ctx, "wearable");
                        }
                      });

Registrar bluetoothCmd("bluetooth", "bluetooth on|off      the phone's Bluetooth",
                       [](HostContext& ctx, const std::vector<std::string>& args) {
                         bool on = false;
                         if (!world().radio) {  // the BlueZ radio: the adapter is the switch
                           *ctx.out << bluezStatus()
                                    << " (switch the adapter with bluetoothctl power on|off)\n";
                           return;
                         }
                         // Checked after the radio, so with no simulated radio the command prints
                         // the status whatever its arguments are.
                         if (!parseOnOff(ctx, args, 0, on)) return;
                         world().radio->setPoweredOn(on);
                         *ctx.out << "Bluetooth " << (on ? "on" : "off") << "\n";
                       });

Registrar traceCmd("trace", "trace on|off          print each device notification with its packet",
                   [](HostContext& ctx, const std::vector<std::string>& args) {
                     bool on = false;
                     if (!parseOnOff(ctx, args, 0, on)) return;
                     auto& w = world();
                     if (!on) {
                       w.trace.reset();
                       *ctx.out << "trace off\n";
                       return;
                     }
                     // The handler runs after this command has returned, so it captures the stream
                     // pointer by value and not the ctx reference. The stream has to outlive the
                     // trace.
                     std::ostream* out = ctx.out;
                     // Stored in the shared struct so that trace off and the shutdown step can
                     // reset it.
                     w.trace = base::NotificationCenter::defaultCenter().addObserver(
                         "", [out](const base::Notification& n) {
                           if (!deviceNotificationNames().count(n.name)) return;
                           *out << "[device] " << n.name;
                           // The packet is printed only when userInfo is a string; with other
                           // kinds, null included, the line holds the name alone.
                           if (n.userInfo.is_string()) *out << " " << n.userInfo.get<std::string>();
                           *out << "\n";
                         });
                     *ctx.out << "trace on\n";
                   });

Registrar bindButtonCmd("wearable", "bind-button",
                        "wearable bind-button    the wearable's bind button: it asks to be bound",
                        [](HostContext& ctx, const std::vector<std::string>& args) {
                          auto w = world().wearable;
                          if (!w) {
                            *ctx.out << "no wearable (started with --no-wearable)\n";
                          } else if (!args.empty()) {
                            *ctx.out << "usage: wearable bind-button\n";
                          } else if (w->boundPhone()) {
                            *ctx.out << "the wearable is bound: the button does nothing\n";
                          } else {
                            // Pressed only while no phone is bound, but with or without a
                            // connection; the message says when the request goes out.
                            w->pressBindButton();
                            *ctx.out << (w->isConnected()
                                             ? "wearable bind button pressed: it asks to bind\n"
                                             : "wearable bind button pressed: it asks at the "
                                               "next connection\n");
                          }
                        });

}  // namespace
// Returns a shared owner, null before the boot step and again after shutdown, so callers ask for
// it when a command runs and test it.
std::shared_ptr<sim::SimulatedWearable> simulatedWearable() {
  return world().wearable;
}

}  // namespace host
