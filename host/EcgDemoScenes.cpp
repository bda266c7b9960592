// The demo's ECG measurement, after the screens' scenes: the user opens the ECG screen from the
// side menu and touches the wearable's ring; the live waveform runs for 40 seconds and the
// wearable's verdict comes in on the way. Done and five stars store the record with its raw
// samples, which go to the app server with their sample file.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/device/ZuvoBLETool.h"
#include "app/measurement/ECGVC.h"
#include "app/shell/AppDelegate.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "sim/servers/MeasurementUploads.h"

namespace host {
namespace {

std::string L(const char* key) {
  return text::localized(key);
}

std::shared_ptr<ECGVC> frontEcgScreen() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  return std::dynamic_pointer_cast<ECGVC>(delegate->window->frontController());
}

Registrar ecgScene("ECG measurement with the live waveform", 60, [](HostContext& ctx) {
  Demo d(ctx, "ecg-", 1);
  auto wearable = simulatedWearable();
  if (!AppDelegate::current() || !ZuvoBLETool::shareInstance()->isBind || !wearable) {
    *ctx.out << "the wearable is not bound: skipped\n";
    return;
  }
  auto server = fakeAppServer();
  size_t before = server ? sim::MeasurementUploads::records(*server).size() : 0;
  size_t filesBefore = server ? sim::MeasurementUploads::files(*server).size() : 0;
  wearable->setNextEcgVerdict(0);

  d.say("The user opens the side menu and picks ECG, then touches the wristband's ring.");
  d.openMenu();
  d.tap(L("Measurement_ECG"));
  d.wait(20, "the wearable streams its raw ECG; the screen filters and draws it");
  auto screen = frontEcgScreen();
  if (screen)
    *ctx.out << "  waveform: " << screen->originalView->cunrrentPoint().size() << " points shown, "
             << screen->ary.size() << " raw samples kept\n";
  d.shot("live-waveform");
  d.wait(21, "the count-down ran out; the wearable's verdict arrived on the way");
  d.shot("result");

  d.say("Done asks for a rating; the user gives five stars and rates now.");
  d.tap(L("button_done"));
  d.wait(0.5, "the rating dialog");
  if (screen && screen->startsView) d.tapView(screen->startsView->buttonArray[4], "the fifth star");
  d.tap(L("StartsRATENOW"));
  d.wait(1, "the screen closed; the record was stored and uploaded");
  if (server) {
    auto records = sim::MeasurementUploads::records(*server);
    for (size_t i = before; i < records.size(); ++i)
      *ctx.out << "  app server <- bleOffData.do: " << records[i].value("cmd", "") << " "
               << records[i].value("value", "") << ", rating " << records[i].value("rating", "")
               << "\n";
    auto files = sim::MeasurementUploads::files(*server);
    for (size_t i = filesBefore; i < files.size(); ++i)
      *ctx.out << "  app server <- sample file " << files[i].fileName << " ("
               << files[i].content.size() << " bytes)\n";
  }
});

}  // namespace
}  // namespace host
