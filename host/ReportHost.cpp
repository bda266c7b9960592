/*
 * Gives the report commands their generated data and the scenes their live objects. sampleMonth
 * builds records without a server, while reportSceneWorld gathers the server and user whose
 * records a scene seeds. frontReport looks the open screen up afresh on each call, so it follows
 * whatever the taps of a scene have opened or closed.
 */
#include "host/ReportHost.h"

#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "host/FoundationCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"

namespace host::report_host {

SampleMonth sampleMonth(HostContext& ctx) {
  SampleMonth month;
  for (const auto& r : sim::HomeRecords::generate(30, ctx.loop->now()))
    month.records.push_back(
        {r.value("measuredate", ""), r.value("measuretype", ""), r.value("measureData", "")});
  // Keeps the date part of the last record: "2024-03-09 08:15:00" gives "2024-03-09".
  month.anchor = month.records.empty() ? "" : month.records.back().date.substr(0, 10);
  return month;
}

std::shared_ptr<MyReportVC> frontReport() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  // Steps from the front controller back through its presenters, so a report beneath a presented
  // screen is still found.
  for (auto vc = delegate->window->frontController(); vc; vc = vc->presentingViewController()) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
      if (auto r = std::dynamic_pointer_cast<MyReportVC>(nav->topViewController())) return r;
    if (auto r = std::dynamic_pointer_cast<MyReportVC>(vc)) return r;
  }
  return nullptr;
}

std::optional<SceneWorld> reportSceneWorld(HostContext& ctx) {
  SceneWorld world{fakeAppServer(),
                   store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo)};
  if (!AppDelegate::current() || !world.server || world.user.empty()) {
    *ctx.out << "no user or no fake app server: skipped\n";
    return std::nullopt;
  }
  return world;
}

void showPeriod(Demo& d, const char* segment, const std::string& period, const std::string& shot) {
  d.tap(text::localized(segment));
  d.wait(1, "the " + period + " report arrived and was drawn");
  d.shot(shot);
}

}  // namespace host::report_host
