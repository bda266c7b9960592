// The choice of radio: the simulated one with its wearable, or the computer's Bluetooth
// adapter through BlueZ.
#include "host/RadioCommands.h"

#include <chrono>
#include <string>

#include "platform/ble/BluezRadio.h"

namespace host {
namespace {

// The one slot for the BlueZ radio: chosenRadio fills it, bluezStatus and the shutdown step read
// it. It is null until BlueZ is chosen.
std::shared_ptr<ble::BluezRadio>& bluez() {
  static std::shared_ptr<ble::BluezRadio> radio;
  return radio;
}

OptionRegistrar radioOption("radio",
                            "sim (the simulated wearable, default) or bluez (the computer's "
                            "Bluetooth adapter through BlueZ on the system D-Bus)",
                            OptionKind::Value, "run",
                            {.name = "sim|bluez", .check = [](const std::string& v) {
                               // An empty string accepts the value; anything else is the
                               // complaint.
                               return v == "sim" || v == "bluez" ? std::string()
                                                                 : "takes sim or bluez, not " + v;
                             }});
OptionRegistrar adapterOption("adapter",
                              "with --radio bluez: the adapter to use, e.g. hci0 (default: the "
                              "first one BlueZ reports)",
                              OptionKind::Value, "run", {.name = "NAME", .needs = "radio=bluez"});

}  // namespace

std::shared_ptr<ble::Radio> chosenRadio(HostContext& ctx) {
  std::string which = ctx.option("radio", "sim");
  // Returns before the slot is touched, so bluezStatus stays empty for the simulated radio.
  if (which == "sim") return nullptr;
  if (which != "bluez") {
    *ctx.out << "unknown radio " << which << " (sim or bluez); using the simulated one\n";
    return nullptr;
  }
  ble::BluezRadio::Options options;
  options.adapter = ctx.option("adapter", "");
  // The wait is given five seconds. Whatever line it returns, the radio is kept and handed back,
  // so a failed start does not end the run.
  auto radio = ble::BluezRadio::make(options);
  *ctx.out << radio->waitForStartup(std::chrono::seconds(5)) << "\n";
  bluez() = radio;
  // The radio is shut down while the slot still holds it, and the slot is emptied afterwards; from
  // then on bluezStatus returns an empty string.
  atShutdown([](HostContext&) {
    if (auto r = bluez()) r->shutdown();
    bluez().reset();
  });
  return radio;
}

std::string bluezStatus() {
  auto r = bluez();
  return r ? r->statusLine() : std::string();
}

}  // namespace host
