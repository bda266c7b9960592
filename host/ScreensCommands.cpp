// The measurement screens in the host: when the simulated wearable answers a measurement, and
// the measure alert popup.
#include <cstdlib>
#include <map>
#include <string>

#include "app/measurement/MeasureAlertView.h"
#include "host/DeviceCommands.h"
#include "host/HostCommands.h"

namespace host {
namespace {

// Measurement names the commands take, by the start command the wearable answers.
const std::map<std::string, uint8_t>& measurements() {
  // Built on the first call and kept for the rest of the run, so the reference handed out stays
  // valid. The keys are also spelled out in the usage texts and in the message for an unknown
  // name; a new one has to be added there too.
  static const std::map<std::string, uint8_t> m{
      {"bp", 0x0C}, {"hr", 0x02}, {"br", 0x0B}, {"mf", 0x06}, {"ecg", 0x0D}};
  return m;
}

// Reads an optional measurement name at args[at]; false (with a message) for an unknown one.
bool measurementAt(HostContext& ctx, const std::vector<std::string>& args, size_t at,
                   std::optional<uint8_t>& command) {
  // A missing name is a success that leaves the command empty, which the callers take to mean
  // every measurement.
  if (args.size() <= at) return true;
  auto it = measurements().find(args[at]);
  if (it == measurements().end()) {
    *ctx.out << "measurement is one of bp, hr, br, mf, ecg\n";
    return false;
  }
  command = it->second;
  return true;
}

Registrar resultDelayCmd(
    "wearable", "result-delay",
    "wearable result-delay SECONDS [bp|hr|br|mf|ecg]   when the wearable answers a measurement",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto w = simulatedWearable();
      if (!w) {
        *ctx.out << "no wearable (started with --no-wearable)\n";
        return;
      }
      char* end = nullptr;
      // With no argument the value is -1 and end stays null, so the test below must check
      // args.empty() before it reads *end. Otherwise end marks where the number stopped: "2.5"
      // ends at the terminator and passes, "5x" stops at the x and is turned down.
      double secs = args.empty() ? -1 : std::strtod(args[0].c_str(), &end);
      if (args.empty() || *end != '\0' || secs < 0 || secs > 3600) {
        *ctx.out << "usage: wearable result-delay SECONDS [bp|hr|br|mf|ecg]\n";
        return;
      }
      std::optional<uint8_t> command;
      // The name is checked before anything is set, so an unknown one leaves the wearable as it
      // was.
      if (!measurementAt(ctx, args, 1, command)) return;
      if (command) {
        w->setResultDelay(*command, base::seconds(secs));
      } else {
        w->setResultDelay(base::seconds(secs));
      }
      *ctx.out << "wearable answers " << (args.size() > 1 ? args[1] : "every measurement")
               << " after " << secs << " s\n";
    });

Registrar noResultCmd(
    "wearable", "no-result",
    "wearable no-result [on|off] [bp|hr|br|mf|ecg]   the wearable sends no result",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto w = simulatedWearable();
      if (!w) {
        *ctx.out << "no wearable (started with --no-wearable)\n";
        return;
      }
      // A bare `no-result` means on, for every measurement. In `no-result hr` the first word is
      // not a switch, so it stays on and the name is read at 0; in `no-result off hr` the name is
      // read at 1.
      bool on = true;
      size_t at = 0;
      if (!args.empty() && (args[0] == "on" || args[0] == "off")) {
        on = args[0] == "on";
        at = 1;
      }
      std::optional<uint8_t> command;
      if (!measurementAt(ctx, args, at, command)) return;
      if (command) {
        w->setNoResult(*command, on);
      } else {
        w->setNoResult(on);
      }
      *ctx.out << "wearable " << (on ? "sends no result" : "sends results") << " for "
               << (args.size() > at ? args[at] : "every measurement") << "\n";
    });

Registrar measureAlertCmd("measure-alert", "measure-alert [TITLE]   show the measure alert popup",
                          [](HostContext& ctx, const std::vector<std::string>& args) {
                            std::string title;
                            // Joins the words with single spaces, so a title of several words
                            // needs no quotes.
                            for (const auto& a : args) title += (title.empty() ? "" : " ") + a;
                            if (title.empty()) title = "Measuring";
                            // The popup's callbacks can run after this handler has returned, so
                            // they copy the stream pointer instead of holding a reference to the
                            // handler's locals. The stream itself must outlive the popup.
                            std::ostream* out = ctx.out;
                            MeasureAlertView::popViewWithMeasureType(
                                title, [out] { *out << "measure alert: count-down ran out\n"; },
                                nullptr, [out] { *out << "measure alert: closed\n"; });
                            ctx.wait(0);
                          });

}  // namespace
}  // namespace host
