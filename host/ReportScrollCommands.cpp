// The single-scroll report screen in the host: `open MyReportViewController`, and the demo's
// scene that walks its seven pages over thirty seeded days, the page scrolled to its chart, the
// history list and a share.
#include <memory>
#include <string>

#include "app/core/SettingsKeys.h"
#include "app/reports/MyReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/Outbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"

namespace host {
namespace {

// Registers the single-scroll report screen under its class name and a demo scene that opens it
// through the same `open` command. The scene needs a running app, the fake app server and a stored
// user id, and it seeds records only when that user has none. It then looks the live controller up
// in the window's chain of presented screens, scrolls it directly, and drives the rest by tapping
// localized labels, waiting for reports to arrive before it takes their pictures.
std::string L(const char* key) {
  return text::localized(key);
}

ScreenRegistrar scrollReportScreen("MyReportViewController",
                                   [](HostContext&) -> std::shared_ptr<ui::ViewController> {
                                     // The report gets a navigation controller of its own, which
                                     // is why frontScrollReport has to look inside navigation
                                     // controllers too.
                                     return ui::NavigationController::make(
                                         std::make_shared<MyReportViewController>());
                                   });

std::shared_ptr<MyReportViewController> frontScrollReport() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  // Walks from the front screen back towards its presenters, so the report is still found when
  // something else is presented over it.
  for (auto vc = delegate->window->frontController(); vc; vc = vc->presentingViewController()) {
    // Only the top of a navigation stack counts; a report with another screen pushed over it is
    // not matched here and the walk goes on.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
      if (auto r = std::dynamic_pointer_cast<MyReportViewController>(nav->topViewController()))
        return r;
    if (auto r = std::dynamic_pointer_cast<MyReportViewController>(vc)) return r;
  }
  return nullptr;
}

Registrar scrollReportScene("The single-scroll report screen", 86, [](HostContext& ctx) {
  Demo d(ctx, "scroll-report-", 2);
  auto server = fakeAppServer();
  std::string user = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  if (!AppDelegate::current() || !server || user.empty()) {
    *ctx.out << "no user or no fake app server: skipped\n";
    return;
  }
  // Seeding only an empty store keeps records the user already has and stops a second run from
  // adding another thirty days.
  if (sim::HomeRecords::records(*server, user).empty())
    sim::HomeRecords::seed(*server, user, 30, ctx.loop->now());
  d.say(
      "Nothing in the app opens the single-scroll report screen; the host opens it by its "
      "class name.");
  runCommand(ctx, "open MyReportViewController");
  d.wait(1, "the heart-rate page drew the day report");
  auto report = frontScrollReport();
  if (!report) {
    *ctx.out << "the screen did not open: skipped\n";
    return;
  }
  d.shot("heart-rate-day");
  // The page scrolled down to its chart.
  if (report->scrollView) {
    auto size = report->scrollView->contentSize();
    // The largest useful offset is the content height less the visible height: 1500 of content in
    // a 600 view gives 900. Content shorter than the view gives a negative number, which the next
    // line turns into 0.
    double bottom = size.height - report->scrollView->height();
    report->scrollView->setContentOffset({0, bottom > 0 ? bottom : 0});
    *ctx.out << "  > scroll the page to its chart\n";
    d.shot("heart-rate-day-scrolled");
  }
  struct Page {
    const char* tab;
    const char* name;
  };
  // Heart rate is not listed because the screen opens on it and its month is shot before the loop.
  // The tab is a localization key, the name becomes part of the picture's name, as in
  // "blood-pressure-month".
  const Page pages[] = {{"seg_ecg", "ecg"},    {"seg_bp", "blood-pressure"},
                        {"seg_br", "breath"},  {"seg_mf", "mood-fatigue"},
                        {"seg_step", "steps"}, {"seg_sleep", "sleep"}};
  d.say("Each measure tab builds its page anew for the month.");
  // The month is chosen once, before the loop; the loop changes only the measure and relies on the
  // period staying chosen.
  d.tap(L("seg_sec_month"));
  d.wait(1, "the heart-rate month");
  d.shot("heart-rate-month");
  for (const auto& p : pages) {
    d.tap(L(p.tab));
    d.wait(1, "the month report arrived and was drawn");
    d.shot(std::string(p.name) + "-month");
  }
  d.say("The sleep history replaces the page; the trend button brings the page back.");
  // Sleep is the last entry of pages, so the history opened here is the sleep one; a new last
  // entry would change that.
  d.tap(L("list1"));
  d.wait(1, "the first page of the sleep list");
  d.shot("sleep-history");
  d.tap(L("trend1"));
  d.wait(1, "back on the sleep page");
  d.say("The user shares the page by e-mail.");
  d.tap(L("share1"));
  d.wait(1, "the share panel slid up");
  d.tap(L("share_Email"));
  d.wait(1, "the mail with the page's picture went to the outbox");
  auto entries = sys::Outbox::shared().entries();
  // Only the newest entry is looked at, since earlier ones may come from other scenes. The empty
  // test must come first, as back() needs an entry.
  if (!entries.empty() && entries.back().message.kind == "email")
    for (const auto& a : entries.back().attachments)
      *ctx.out << "  outbox: email with " << a.name << " (" << a.type << ", " << a.size
               << " bytes)\n";
  d.tap(L("weCare_follower_confirm"));
  d.tap("@leftArrow");
  d.wait(1, "the screen closed");
});

}  // namespace
}  // namespace host
