// The report screen in the host: `open MyReportVC` and the report charts and share panel as
// views, and the demo's scene of the reports over thirty seeded days.
#include <memory>
#include <string>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/reports/MyReportShareView.h"
#include "app/reports/MyReportVC.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/ReportHost.h"
#include "platform/system/Outbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/ReportEndpoints.h"

namespace host {
namespace {

std::string L(const char* key) {
  return text::localized(key);
}

// A month of heart-rate figures from thirty generated days ending now.
base::Value sampleHeartRateMonth(HostContext& ctx) {
  // The records and the anchor come from one call, so the statistics are computed for a month the
  // records reach.
  auto month = report_host::sampleMonth(ctx);
  auto stats = sim::ReportStatistics::compute(month.records, {"Heart Rate"}, sim::ValueForm::Number,
                                              sim::ReportPeriod::Month, month.anchor);
  return sim::ReportEndpoints::heartRateReply(stats, sim::ReportPeriod::Month);
}

ScreenRegistrar reportScreen("MyReportVC", [](HostContext&) -> std::shared_ptr<ui::ViewController> {
  // The report sits on a navigation stack, where frontReport looks for it as the top controller.
  return ui::NavigationController::make(std::make_shared<MyReportVC>());
});

ViewRegistrar hrChart("HR_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  auto reply = sampleHeartRateMonth(ctx);
  auto chart = std::make_shared<HR_View>(ui::Rect{0, 100, ui::Screen::width(), 238});
  chart->setBackgroundColor(ui::Color::white());
  auto days = MyReportVC::monthDaysOfText(reply.value("measuredate", ""));
  // The day count is read from the reply's own measuredate, so it belongs to the month being
  // drawn; 30 stands in when that text is missing or gives no count.
  chart->setNumber(days.value_or(30));
  chart->setDataSource(reply);
  return chart;
});

ViewRegistrar ecgRing("ECG_View", [](HostContext&) -> std::shared_ptr<ui::View> {
  // Half of the width left over goes on each side: on a screen 320 wide, x is (320 - 200) / 2 =
  // 60.
  auto ring = std::make_shared<ECG_View>(ui::Rect{(ui::Screen::width() - 200) / 2, 100, 200, 200});
  ring->setBackgroundColor(ui::Color::clear());
  ring->setNormal_time("24");
  ring->setAbnormal_time("6");
  // The share of abnormal recordings, matching the two counts above: 6 of 24 + 6 is 0.2. The three
  // values are set separately, so change them together.
  ring->setPercent(0.2f);
  return ring;
});

ViewRegistrar sharePanel("MyReportShareView", [](HostContext&) -> std::shared_ptr<ui::View> {
  // The panel rests on the bottom edge: on a screen 568 high it starts at 313 and is 255 high.
  return std::make_shared<MyReportShareView>(
      ui::Rect{0, ui::Screen::height() - 255, ui::Screen::width(), 255});
});

Registrar reportScene("My reports over thirty days", 80, [](HostContext& ctx) {
  Demo d(ctx, "reports-", 2);
  auto world = report_host::reportSceneWorld(ctx);
  if (!world) return;
  // Seeding comes before the screen is opened, so the first report it asks for already has records
  // behind it. The returned count goes into the narration.
  size_t n = sim::HomeRecords::seed(*world->server, world->user, 30, ctx.loop->now());
  d.say("The fake app server holds thirty days of the user's records (" + std::to_string(n) +
        " records). The user opens My reports from the side menu.");
  d.openMenu();
  d.tap(L("fuc_menu_report1"));
  d.wait(1, "the heart-rate page drew the cached day and the fresh day report arrived");
  d.shot("heart-rate-day");
  report_host::showPeriod(d, "seg_sec_week", "week", "heart-rate-week");
  report_host::showPeriod(d, "seg_sec_month", "month", "heart-rate-month");

  d.say("The ECG tab shows the month's normal and abnormal recordings; the history lists them.");
  d.tap(L("seg_ecg"));
  d.wait(2, "the ECG month report and its ring");
  d.shot("ecg-month");
  d.tap(L("list1"));
  d.wait(1, "the first page of the ECG list arrived");
  d.shot("ecg-history");
  // The list belongs to the open report controller, so that is looked up once the page has
  // arrived. With no report or an empty list the replay steps are left out and the scene goes on.
  auto report = report_host::frontReport();
  if (report && !report->list_m_array.empty()) {
    ui::Driver driver;
    // The row is chosen by section and row instead of by its text, and the tap line is printed
    // here by hand.
    driver.selectRow(report->List_tableView, {0, 0});
    *ctx.out << "  > tap the newest ECG row\n";
    d.wait(1, "the recording was downloaded and stored; the replay opens");
    d.shot("ecg-replay");
    d.tap("@leftArrow");
    d.wait(1, "back on the list");
  }
  // Reached with or without the replay; the history is the starting point in both cases.
  d.tap(L("trend1"));
  d.wait(1, "back on the ECG page");

  d.say("The user shares the page by e-mail.");
  d.tap(L("share1"));
  d.wait(1, "the share panel slid up");
  d.shot("share-panel");
  d.tap(L("share_Email"));
  d.wait(1, "the mail with the page's picture went to the outbox");
  d.shot("shared");
  // Goes through the whole outbox, so an earlier mail of the same kind and subject is listed too.
  // A mail without attachments prints nothing.
  for (const auto& e : sys::Outbox::shared().entries())
    if (e.message.kind == "email" && e.message.subject == "Title")
      for (const auto& a : e.attachments)
        *ctx.out << "  outbox: email \"" << e.message.subject << "\" with " << a.name << " ("
                 << a.type << ", " << a.size << " bytes)\n";
  d.tap(L("weCare_follower_confirm"));
  d.tap("@leftArrow");
  d.wait(1, "the report screen closed");
});

}  // namespace
}  // namespace host
