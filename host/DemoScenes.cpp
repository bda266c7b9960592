// The demo's main road, as a person would live it: a registered user's first start, the bind
// question answered Yes, the side menu, a blood-pressure measurement to its result, Done and
// four stars, the record on the app server, the home screen again; then a heart-rate
// measurement during which the wearable goes out of range. Each step prints what the screen
// shows and writes a PNG of it into the output folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dashboard/HomeViewController.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/MeasurementBaseVC.h"
#include "app/shell/AppDelegate.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/LaunchCommands.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "sim/servers/MeasurementUploads.h"

namespace host {
namespace {

// Plays three scenes against the running app, tapping its screens through a shared Demo and
// changing the simulated wearable underneath. The first scene launches the app and binds the
// wearable; the other two skip themselves when it is not bound. Both measurement scenes count the
// fake server's records before they start, so that afterwards they can tell what was added.
std::string L(const char* key) {
  return text::localized(key);
}

// One narrator for all scenes, so the picture numbers run on: after the first scene's 01 and 02,
// the side menu is 03. It keeps a reference to the context of the first call, which must outlive
// the scenes; a later call's argument is not used.
Demo& demo(HostContext& ctx) {
  static Demo d(ctx);
  return d;
}

// Without a fake server the list is empty, so counts taken from it are 0.
std::vector<base::Value> uploadedRecords() {
  auto server = fakeAppServer();
  return server ? sim::MeasurementUploads::records(*server) : std::vector<base::Value>{};
}

// Takes the records from the caller, so a scene can pass only its new ones. An empty list still
// prints a line.
void printRecords(std::ostream& out, const std::vector<base::Value>& records) {
  if (records.empty()) out << "  app server: no measurement records\n";
  for (const auto& r : records)
    out << "  app server <- bleOffData.do: " << r.value("cmd", "") << " " << r.value("value", "")
        << ", rating " << r.value("rating", "") << ", time " << r.value("time", "") << "\n";
}

// Null when there is no app or window, or when the front screen is not a measurement, so callers
// must test it.
std::shared_ptr<MeasurementBaseVC> frontMeasurement() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  auto front = delegate->window->frontController();
  return std::dynamic_pointer_cast<MeasurementBaseVC>(front);
}

Registrar firstStart("First start and binding", 30, [](HostContext& ctx) {
  auto& d = demo(ctx);
  if (!simulatedWearable()) {
    *ctx.out << "no simulated wearable: skipped\n";
    return;
  }
  simulatedWearable()->setNextBloodPressure(126, 82);
  // Written before the launch, because the scene plays a user who is already registered.
  writeRegistration("1", "1");
  d.say("A registered user opens the app for the first time; the wearable lies next to the phone.");
  launchApp(ctx);
  d.wait(1, "the home screen found the wearable, which asks to be bound");
  d.shot("first-start-bind-question");
  d.say("The user answers Yes.");
  // Buttons are found by their localized text, looked up by key, so the step does not depend on
  // one language's wording.
  d.tap(L("Measurement_buttonYES"));
  d.wait(3, "bound; the wearable reports its battery");
  d.shot("home-bound");
});

Registrar bloodPressure("Blood pressure from the side menu", 40, [](HostContext& ctx) {
  auto& d = demo(ctx);
  auto delegate = AppDelegate::current();
  if (!delegate || !ZuvoBLETool::shareInstance()->isBind) {
    *ctx.out << "the wearable is not bound: skipped\n";
    return;
  }
  size_t before = uploadedRecords().size();
  d.say("The user opens the side menu.");
  d.openMenu();
  d.shot("side-menu");
  d.say("... and picks blood pressure. The count-down starts at once.");
  d.tap(L("Measurement_BPStr"));
  d.wait(1);
  d.shot("blood-pressure-start");
  d.wait(19, "measuring");
  d.shot("blood-pressure-measuring");
  // The waits since the tap add up to 1 + 19 + 21 = 41 seconds. Shortening them could take the
  // picture while the count-down still runs.
  d.wait(21, "the count-down ran out; the wearable's result arrived on the way");
  d.shot("blood-pressure-result");
  // Fetched while the measurement is still in front; the pointer then keeps the screen alive until
  // the star is tapped.
  auto screen = frontMeasurement();
  d.say("Done asks for a rating; the user gives four stars and rates now.");
  d.tap(L("button_done"));
  d.wait(0.5);
  // Without a screen or its rating view, no star is tapped and no failed tap is counted.
  if (screen && screen->startsView)
    d.tapView(screen->startsView->buttonArray[3], "the fourth star");
  d.shot("rating");
  d.tap(L("StartsRATENOW"));
  d.wait(1, "the screen closed; the record was stored and uploaded");
  auto records = uploadedRecords();
  // Only the records added since the scene began: with 2 before and 3 now, the third. This relies
  // on new ones coming last; the min keeps the start within the list if it has shrunk.
  printRecords(*ctx.out, std::vector<base::Value>(
                             records.begin() + static_cast<long>(std::min(before, records.size())),
                             records.end()));
  d.shot("side-menu-again");
  d.say("The user closes the side menu: the home screen again.");
  d.tapAt({350, 333}, "the home screen beside the menu");
  d.wait(1);
  d.shot("home-after-blood-pressure");
});

Registrar heartRate("Heart rate, the wearable out of range halfway", 50, [](HostContext& ctx) {
  auto& d = demo(ctx);
  auto delegate = AppDelegate::current();
  if (!delegate || !ZuvoBLETool::shareInstance()->isBind || !simulatedWearable()) {
    *ctx.out << "the wearable is not bound: skipped\n";
    return;
  }
  size_t before = uploadedRecords().size();
  d.say("From the home screen's shortcut the user starts a heart-rate measurement.");
  // A missing bar or button gives null, which tapView reports as nothing to tap and counts as a
  // failed step.
  auto button = delegate->home->tabBarView ? delegate->home->tabBarView->viewWithTag(100) : nullptr;
  d.tapView(button, L("Measurement_HR"));
  d.wait(20, "measuring");
  d.shot("heart-rate-measuring");
  d.say("The user walks away: the wearable goes out of range.");
  simulatedWearable()->setInRange(false);
  d.wait(1, "the count-down noticed the lost wearable and closed the screen");
  d.shot("home-wearable-lost");
  // Only the counts are compared: an interrupted measurement is expected to leave the number of
  // records as it was.
  size_t after = uploadedRecords().size();
  *ctx.out << "  app server: "
           << (after == before ? "nothing new stored" : "a record was stored (unexpected)") << "\n";
  // The wearable is shared with the other scenes, so it is brought back and given time to
  // reconnect before this one ends.
  simulatedWearable()->setInRange(true);
  d.wait(6, "the wearable is back in range and connects again");
});

}  // namespace
}  // namespace host
