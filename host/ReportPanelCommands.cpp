// The report pages of blood pressure, breath rate, mood and fatigue, steps and sleep in the
// host: their charts as views (`open BP_1_View` and so on, with a month of generated records),
// the ECG replay as a screen, and the demo's scene that shows every page and a replay mid-way.
#include <memory>
#include <string>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECGVideoController.h"
#include "app/charts/HRV_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/NetworkService.h"
#include "app/reports/MyReportVC.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/ReportHost.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasureReportEndpoints.h"
#include "sim/servers/ReportEndpoints.h"

namespace host {
namespace {

std::string L(const char* key) {
  return text::localized(key);
}

using Reply = base::Value (*)(const std::vector<sim::StatRecord>&, const std::string&,
                              sim::ReportPeriod);

// A month's reply over thirty generated days ending now, and its day count.
base::Value sampleMonth(HostContext& ctx, Reply reply, int64_t& days) {
  auto month = report_host::sampleMonth(ctx);
  // The count is taken from the same anchor the reply is built on, so the chart's days and its
  // data describe one month; 30 stands in when the anchor gives no count.
  days = MyReportVC::monthDaysOfText(month.anchor).value_or(30);
  // The caller's function decides which measure is reported; the records and the period are the
  // same for every chart.
  return reply(month.records, month.anchor, sim::ReportPeriod::Month);
}

ui::Rect chartFrame() {
  return {0, 100, ui::Screen::width(), 250};
}

// Gives a null value when v is not an object or lacks the key. The test comes first because at()
// would throw on a missing key.
base::Value member(const base::Value& v, const char* key) {
  return v.is_object() && v.contains(key) ? v.at(key) : base::Value();
}

ViewRegistrar bpChart("BP_1_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  int64_t days = 0;
  // Fills days as well as returning the reply, so it has to run before setNumber.
  auto reply = sampleMonth(ctx, &sim::MeasureReportEndpoints::bloodPressureReply, days);
  auto chart = std::make_shared<BP_1_View>(chartFrame());
  chart->setBackgroundColor(ui::Color::white());
  chart->setNumber(days);
  // This chart takes only the "info" part of the reply, not the reply itself.
  chart->setDataSource(member(reply, "info"));
  return chart;
});

ViewRegistrar zonePlot("LocationView", [](HostContext&) -> std::shared_ptr<ui::View> {
  // Leaves 20 free on the right: on a screen 320 wide the plot runs from 100 to 300.
  auto plot = std::make_shared<LocationView>(ui::Rect{ui::Screen::width() - 220, 100, 200, 150});
  plot->setBackgroundColor(ui::Color::clear());
  plot->setDBP(85);
  plot->setSBP(130);
  return plot;
});

ViewRegistrar brChart("BR_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  int64_t days = 0;
  auto reply = sampleMonth(ctx, &sim::MeasureReportEndpoints::breathReply, days);
  auto chart = std::make_shared<BR_View>(chartFrame());
  chart->setBackgroundColor(ui::Color::white());
  chart->setNumber(days);
  chart->setDataSource(member(reply, "info"));
  return chart;
});

ViewRegistrar hrvChart("HRV_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  int64_t days = 0;
  auto reply = sampleMonth(ctx, &sim::MeasureReportEndpoints::moodFatigueReply, days);
  auto chart = std::make_shared<HRV_View>(chartFrame());
  chart->setBackgroundColor(ui::Color::white());
  chart->setNumber(days);
  // Both series come from one reply, so fatigue and mood are drawn over the same records and days.
  chart->setFatigue_arr(member(reply, "fatigue"));
  chart->setMood_arr(member(reply, "mood"));
  return chart;
});

ViewRegistrar stepChart("STEP_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  int64_t days = 0;
  auto reply = sampleMonth(ctx, &sim::MeasureReportEndpoints::stepsReply, days);
  auto chart = std::make_shared<STEP_View>(chartFrame());
  chart->setNumber(days);
  chart->setDataSource(member(reply, "info"));
  return chart;
});

ViewRegistrar sleepChart("SLEEP_View", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  int64_t days = 0;
  auto reply = sampleMonth(ctx, &sim::MeasureReportEndpoints::sleepReply, days);
  auto chart = std::make_shared<SLEEP_View>(chartFrame());
  chart->setNumber(days);
  // Unlike the charts fed with "info", this one is given the whole reply.
  chart->setDataSource(reply);
  return chart;
});

// The replay of a generated 30-second recording dated now.
ScreenRegistrar replayScreen(
    "ECGVideoController", [](HostContext& ctx) -> std::shared_ptr<ui::ViewController> {
      // The time is read once and this text is used for the recording's id, for storing the
      // samples and for the page's measuredate. Reading the clock again could give another second,
      // and the page would then name a recording that was not stored.
      const std::string date = text::formatDate("yyyy-MM-dd HH:mm:ss", ctx.loop->now());
      NetworkService::shareServeUtil()->writeDataString(
          sim::ReportEndpoints::ecgSamples(sim::ReportEndpoints::ecgId(date)), date);
      // The samples are written before the page is made, so they are in place when it opens.
      auto page = std::make_shared<ECGVideoController>();
      page->setAry({{"id", sim::ReportEndpoints::ecgId(date)},
                    {"measuredate", date},
                    {"measureData", "Normal"}});
      return page;
    });

Registrar panelsScene("My reports: the other measures and an ECG replay", 82, [](HostContext& ctx) {
  Demo d(ctx, "panels-", 2);
  auto world = report_host::reportSceneWorld(ctx);
  if (!world) return;
  // Seeds only when the user has no records yet, so a scene that already seeded the server does
  // not get a second set.
  if (sim::HomeRecords::records(*world->server, world->user).empty())
    sim::HomeRecords::seed(*world->server, world->user, 30, ctx.loop->now());
  // A report screen left open is used as it is; otherwise it is opened through the menu.
  if (!report_host::frontReport()) {
    d.say("The user opens My reports from the side menu.");
    d.openMenu();
    d.tap(L("fuc_menu_report1"));
    d.wait(1, "the report screen is open");
  }
  // One tab of the tour: tab is a localization key, name goes into the narration and the picture
  // names, and what completes the spoken sentence.
  struct Page {
    const char* tab;
    const char* name;
    const char* what;
  };
  const Page pages[] = {
      {"seg_bp", "blood-pressure", "the period's mean reading in the zones and the two lines"},
      {"seg_br", "breath-rate", "the mean rate and the bars"},
      {"seg_mf", "mood-fatigue", "the latest levels and the two level lines"},
      {"seg_step", "steps", "the total, its distance and calories, and the bars"},
      {"seg_sleep", "sleep", "the night's summary and its timeline"},
  };
  for (const auto& p : pages) {
    d.say(std::string("The ") + p.name + " tab: " + p.what + ".");
    // The tab is tapped first because showPeriod acts on whichever page is open. For the steps row
    // the pictures are named "steps-day" and "steps-month".
    d.tap(L(p.tab));
    report_host::showPeriod(d, "seg_sec_day", "day", std::string(p.name) + "-day");
    report_host::showPeriod(d, "seg_sec_month", "month", std::string(p.name) + "-month");
  }

  d.say("On the ECG tab's history the user opens the newest recording and watches it play.");
  d.tap(L("seg_ecg"));
  d.tap(L("list1"));
  d.wait(1, "the first page of the ECG list arrived");
  // Looked up again here, after the list has arrived, because the branch above may have opened a
  // new screen.
  auto report = report_host::frontReport();
  if (!report || report->list_m_array.empty()) {
    *ctx.out << "  no ECG recordings: the replay is skipped\n";
    // With nothing to replay the scene ends here, with the history still shown.
    return;
  }
  ui::Driver driver;
  driver.selectRow(report->List_tableView, {0, 0});
  *ctx.out << "  > tap the newest ECG row\n";
  d.wait(1, "the recording is stored; the replay started");
  // The first wait covers the opening; this longer one lets the trace run on before the picture is
  // taken.
  d.wait(14, "the replay is under way");
  d.shot("ecg-replay-mid-way");
  // The newest recording is the demo's own or a seeded one, whichever the zone makes newer:
  // the replay is watched until it ends, however long it is.
  const std::string end = L("ECG_play_end");
  // The end is recognized from the screen alone: a fresh dump is searched for the localized end
  // text, which may be only part of a line.
  auto ended = [&end] {
    ui::Driver screen;
    for (const auto& line : screen.dump())
      if (line.find(end) != std::string::npos) return true;
    return false;
  };
  // Looks every five seconds, at most 60 times, so a replay that never shows its end text cannot
  // hold up the demo. If the text appears 12 seconds into the loop, it is seen after the third
  // wait and watched is 15; if it is already there, watched stays 0. The line printed afterwards
  // asks again, because the loop also stops at the 300-second limit.
  int watched = 0;
  while (!ended() && watched < 300) {
    ctx.wait(5);
    watched += 5;
  }
  *ctx.out << "  (" << watched << " s later: "
           << (ended() ? "the recording played to its end" : "the replay has not ended") << ")\n";
  d.shot("ecg-replay-end");
  // The way back is taken one level at a time: from the replay to the list, from the list to the
  // ECG page, and then out of the report screen.
  d.tap(L("ECGVedio_return"));
  d.wait(1, "back on the list");
  d.tap(L("trend1"));
  d.tap("@leftArrow");
  d.wait(1, "the report screen closed");
});

}  // namespace
}  // namespace host
