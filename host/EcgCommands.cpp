// The ECG in the host: which verdict the simulated wearable gives for the next ECG.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/DeviceCommands.h"
#include "host/HostCommands.h"

namespace host {
namespace {

// Turns one argument into the verdict byte for the simulated wearable's next ECG: normal is 0,
// abnormal is 1, and other text is read as a number. The starting value of -1 marks a missing or
// unusable argument, which the range test then refuses.
Registrar ecgVerdictCmd(
    "wearable", "ecg-verdict",
    "wearable ecg-verdict normal|abnormal|BYTE   the verdict of the wearable's ECG results",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto w = simulatedWearable();
      if (!w) {
        *ctx.out << "no wearable (started with --no-wearable)\n";
        return;
      }
      long verdict = -1;
      if (args.size() == 1) {
        if (args[0] == "normal") {
          verdict = 0;
        } else if (args[0] == "abnormal") {
          verdict = 1;
        } else {
          char* end = nullptr;
          // Base 0 takes the base from the prefix: 16, 0x10 and 020 all give 16. "12z" stops at
          // the z and becomes -1.
          verdict = std::strtol(args[0].c_str(), &end, 0);
          if (args[0].empty() || *end != '\0') verdict = -1;
        }
      }
      if (verdict < 0 || verdict > 255) {
        *ctx.out << "usage: wearable ecg-verdict normal|abnormal|BYTE (0 to 255; 0 is normal)\n";
        return;
      }
      w->setNextEcgVerdict(static_cast<int>(verdict));
      *ctx.out << "wearable's ECG verdict byte: " << verdict
               << (verdict == 0 ? " (normal)" : " (abnormal)") << "\n";
    });

}  // namespace
}  // namespace host
