// The wearable's own records in the host: timed measurements, a night of sleep and the step
// count typed as commands; the measurement plan, LED colours, device list and connect popup
// reachable with `open`; and the demo scene in which a night and a day of records arrive.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/ConnectBLEalertView.h"
#include "app/device/HealthPlanViewController.h"
#include "app/device/LedSettingsVC.h"
#include "app/device/PairZuvoVC.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Window.h"
#include "sim/servers/DeviceListActions.h"
#include "sim/servers/MeasurementUploads.h"

namespace host {
namespace {

// Drives the simulated wearable by single commands and in one scripted scene. A command finds the
// wearable, checks the typed text if it takes any, asks for the sending and says so when nothing
// is connected. The scene uses the same wearable together with the app's own screens, and compares
// the app server's record list before and after each stretch of time to tell how much got through.
// L shortens the lookup of a localized text.
std::string L(const char* key) {
  return text::localized(key);
}

// Accepts text only if strtoll reads it to the end and the result lies within lo and hi, both
// included. "12x" fails because reading stops at the x. Empty text needs its own test, since there
// the end pointer also stands on the closing zero. out is written even on failure: "300" with a
// limit of 255 returns false and leaves 300 behind, so use out only after true.
bool number(const std::string& text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && out >= lo && out <= hi;
}

// Prints the reason itself when there is no wearable, so a caller that gets null only has to
// return.
std::shared_ptr<sim::SimulatedWearable> wearableOrSay(HostContext& ctx) {
  auto w = simulatedWearable();
  if (!w) *ctx.out << "no wearable (started with --no-wearable)\n";
  return w;
}

// What each timed kind's value can be: the app reads steps and heart rate as signed 32-bit
// numbers, the breathing rate and both pressures from one byte each, mood and fatigue as 0 to 2.
struct TimedRange {
  int kind;
  const char* what;
  // The largest value allowed, itself included; timedCmd uses 0 as the lowest for each kind.
  long long hi;
};
// Also the list of kinds the command accepts: a kind without a row here gets the usage line. The
// pressure limit holds for both of its values.
constexpr TimedRange kTimedRanges[] = {
    {sim::SimulatedWearable::kTimedSteps, "steps", 2147483647},
    {sim::SimulatedWearable::kTimedHeartRate, "a heart rate", 2147483647},
    {sim::SimulatedWearable::kTimedMood, "a mood", 2},
    {sim::SimulatedWearable::kTimedFatigue, "a fatigue", 2},
    {sim::SimulatedWearable::kTimedBreathRate, "a breathing rate", 255},
    {sim::SimulatedWearable::kTimedBloodPressure, "a pressure", 255}};

Registrar timedCmd(
    "wearable", "timed",
    "wearable timed KIND VALUE [VALUE2]   a timed measurement (1 steps, 2 heart rate, 5 mood,\n"
    "                          6 fatigue, 7 breathing rate, 8 blood pressure: VALUE/VALUE2)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto w = wearableOrSay(ctx);
      if (!w) return;
      using W = sim::SimulatedWearable;
      long long kind = 0, value = 0, second = 0;
      const TimedRange* range = nullptr;
      // With no arguments the empty text is refused by number, so range stays null and the usage
      // line follows. A number without a row, such as 3, ends the same way.
      if (number(args.empty() ? "" : args[0], 0, 255, kind))
        for (const auto& r : kTimedRanges)
          if (r.kind == kind) range = &r;
      // Blood pressure takes both of its values, the others one.
      size_t values = kind == W::kTimedBloodPressure ? 3 : 2;
      if (!range || args.size() != values) {
        *ctx.out << "usage: wearable timed KIND VALUE [VALUE2]   (KIND 1, 2, 5, 6, 7, or 8 with "
                    "VALUE2)\n";
        return;
      }
      // Starts at 1 because args[0] is the kind. An empty answer from the check means the value is
      // fine; for "5 3" the limit is 2, so the message begins with "a mood" and nothing is sent.
      for (size_t i = 1; i < values; ++i) {
        std::string why = wholeNumber(0, range->hi)(args[i]);
        if (!why.empty()) {
          *ctx.out << "wearable timed: " << range->what << " " << why << "\n";
          return;
        }
      }
      // The results can be ignored here, as the loop above has already turned away bad values. The
      // limits also keep the casts below from losing anything.
      number(args[1], 0, range->hi, value);
      if (values == 3) number(args[2], 0, range->hi, second);
      bool sent = kind == W::kTimedBloodPressure
                      ? w->sendTimedBloodPressure(static_cast<int>(value), static_cast<int>(second))
                      : w->sendTimed(static_cast<int>(kind), static_cast<uint32_t>(value));
      *ctx.out << (sent ? "wearable sent a timed measurement\n"
                        : "the wearable is not connected: nothing sent\n");
    });

Registrar sleepCmd("wearable", "sleep-night",
                   "wearable sleep-night    the night's sleep records, in bursts",
                   [](HostContext& ctx, const std::vector<std::string>&) {
                     auto w = wearableOrSay(ctx);
                     if (!w) return;
                     // Asked beforehand because sendSleepNight gives back minutes and not whether
                     // anything was sent, unlike the other send calls here.
                     if (!w->isConnected()) {
                       *ctx.out << "the wearable is not connected: nothing sent\n";
                       return;
                     }
                     int minutes = w->sendSleepNight();
                     *ctx.out << "wearable sends a night of " << minutes
                              << " minutes of sleep, in bursts every "
                              << std::chrono::duration<double>(w->sleepBurstGap).count() << " s\n";
                   });

Registrar stepsCmd("wearable", "steps", "wearable steps N        the day's step count so far",
                   [](HostContext& ctx, const std::vector<std::string>& args) {
                     auto w = wearableOrSay(ctx);
                     if (!w) return;
                     long long steps = 0;
                     // The upper limit, 4294967295, is the largest 32-bit unsigned number, so the
                     // cast below keeps the value whole; 4294967296 gets the usage line.
                     if (args.empty() || !number(args[0], 0, 0xffffffffLL, steps)) {
                       *ctx.out << "usage: wearable steps N\n";
                       return;
                     }
                     *ctx.out << (w->sendSteps(static_cast<uint32_t>(steps))
                                      ? "wearable sent the step count\n"
                                      : "the wearable is not connected: nothing sent\n");
                   });

ScreenRegistrar planScreen("HealthPlanViewController", [](HostContext&) {
  return std::make_shared<HealthPlanViewController>();
});
ScreenRegistrar ledScreen("LedSettingsVC",
                          [](HostContext&) { return std::make_shared<LedSettingsVC>(); });
ScreenRegistrar deviceListScreen("PairZuvoVC", [](HostContext&) {
  auto screen = std::make_shared<PairZuvoVC>();
  // The one stored id fills all three id fields of the account below.
  std::string maker = store::UserDefaults::standard().stringForKey(SettingsKey::PlenzUserID);
  screen->ZuvoDataDic = {{"username", "user"},
                         {"account",
                          {{"zuvoId", maker},
                           {"id", maker},
                           {"last_date", ""},
                           {"note", ""},
                           {"userId", maker},
                           {"username", "user"}}}};
  return screen;
});
ViewRegistrar connectPopup("ConnectBLEalertView", [](HostContext&) -> std::shared_ptr<ui::View> {
  return ConnectBLEalertView::popViewWithMeasureSuccess(nullptr, nullptr, nullptr);
});

// ---- demo ----

std::shared_ptr<ui::ViewController> front() {
  auto delegate = AppDelegate::current();
  return delegate && delegate->window ? delegate->window->frontController() : nullptr;
}

Registrar recordsScene(
    "The wearable's own records, plan and LED colours", 65, [](HostContext& ctx) {
      Demo d(ctx, "records-", 1);
      auto wearable = simulatedWearable();
      if (!AppDelegate::current() || !ZuvoBLETool::shareInstance()->isBind || !wearable) {
        *ctx.out << "the wearable is not bound: skipped\n";
        return;
      }
      auto server = fakeAppServer();
      // Marks where this scene's records begin, so the summary at the end leaves out earlier
      // uploads. It is 0 without a server.
      size_t before = server ? sim::MeasurementUploads::records(*server).size() : 0;

      d.say("The user opens the measurement plan from the side menu and picks 60 minutes.");
      d.openMenu();
      d.tap(L("fuc_menu_plan"));
      d.wait(1, "the plan screen");
      d.shot("plan");
      // Null if another screen is in front; the plan steps are then skipped, but the menu is still
      // closed afterwards.
      auto plan = std::dynamic_pointer_cast<HealthPlanViewController>(front());
      if (plan) {
        d.tapView(plan->HPbuttonView, "the interval (" + plan->HPHourLabel->text() + ")");
        d.wait(0.1, "the wheel is open");
        // The row is found by its text, so the scene does not depend on where 60 stands in the
        // list.
        if (plan->pickView)
          for (size_t i = 0; i < plan->m_array.size(); ++i)
            if (plan->m_array[i] == "60") plan->pickView->pick->pickRow(static_cast<int>(i));
        *ctx.out << "  > turn the wheel to 60\n";
        d.shot("plan-wheel");
        d.tap(L("hp_pick_ok"));
        d.wait(1);
        // Asked of the wearable itself, so the line printed sets what the screen shows beside what
        // the device holds. No value means no plan.
        auto interval = wearable->measuringInterval();
        *ctx.out << "  the screen shows " << plan->HPHourLabel->text() << "; the wearable measures "
                 << (interval ? "every " + std::to_string(*interval) + " minutes" : "on no plan")
                 << "\n";
        d.shot("plan-set");
        d.wait(3, "the message went away");
        d.tap("@leftArrow");
        d.wait(1, "the plan screen closed");
      }
      d.closeMenu();

      // What reached the app server since `from`, as the narration tells it.
      auto uploaded = [server](size_t from, bool sleep) {
        size_t n = 0;
        if (!server) return n;
        auto records = sim::MeasurementUploads::records(*server);
        for (size_t i = from; i < records.size(); ++i) {
          std::string cmd = records[i].value("cmd", "");
          // The bracket is true for a sleep record, one whose cmd begins with SLEEP or is TURN
          // OVER. Comparing it with the flag gives 1 or 0 to add, so true counts sleep records and
          // false counts the others. With one SLEEP record and two of other kinds, the results are
          // 1 and 2. A record without a cmd counts as not sleep.
          n += (cmd.rfind("SLEEP", 0) == 0 || cmd == "TURN OVER") == sleep;
        }
        return n;
      };
      auto count = [server] {
        return server ? sim::MeasurementUploads::records(*server).size() : size_t{0};
      };
      d.say("Overnight the wristband recorded sleep; it sends the night in bursts.");
      // Taken before the sending, or records uploaded at once would be missed.
      size_t nightFrom = count();
      wearable->sendSleepNight();
      d.wait(45);
      size_t night = uploaded(nightFrom, true);
      *ctx.out << "  (45 s later: " << night << " of the night's 10 sleep records uploaded"
               << (night < 10 ? "; the app dropped the rest" : "") << ")\n";

      d.say("Through the day the wristband measures every hour by itself.");
      for (int hour = 0; hour < 3; ++hour) {
        // Taken anew for each hour, so each line counts that hour's uploads and not the running
        // total.
        size_t from = count();
        ctx.wait(3600);
        *ctx.out << "  (3600 s later: " << uploaded(from, false)
                 << " timed measurement(s) uploaded)\n";
      }
      d.shot("home-timeline");

      d.say("The user opens the LED colours and saves a night colour.");
      if (auto nav = AppDelegate::current()->home
                         ? AppDelegate::current()->home->navigationController()
                         : nullptr) {
        auto led = std::make_shared<LedSettingsVC>();
        nav->pushViewController(led, false);
        d.wait(1, "the LED screen");
        d.tap(L("Led_Setting_night"));
        led->redSlider->slideTo(9);
        led->blueSlider->slideTo(2);
        d.shot("led-night");
        // Read just before the save, as the only sign of success is a changed setting. If the
        // wearable already held these very colours, the scene reports no new ones.
        auto ledBefore = wearable->ledSetting();
        d.tap(L("Led_Setting_button_title"));
        d.wait(1);
        auto ledAfter = wearable->ledSetting();
        *ctx.out << "  (1 s later: "
                 << (ledAfter && ledAfter != ledBefore ? "the wearable took the colours"
                                                       : "the wearable has no new colours")
                 << ")\n";
        d.shot("led-saved");
        nav->popViewController(false);
        d.wait(1);
      }
      if (server) {
        auto records = sim::MeasurementUploads::records(*server);
        *ctx.out << "  app server <- bleOffData.do: " << records.size() - before
                 << " record(s) in this scene, the first ones:\n";
        // Stops at the end of the list or after 12 records, whichever comes first. With 5 records
        // before the scene and 30 now, the line above says 25 and this prints positions 5 to 16.
        for (size_t i = before; i < records.size() && i < before + 12; ++i)
          *ctx.out << "    " << records[i].value("cmd", "") << " " << records[i].value("value", "")
                   << "\n";
      }
    });

}  // namespace
}  // namespace host
