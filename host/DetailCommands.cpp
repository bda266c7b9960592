// The day-detail screen, its gauges and the help page for `open NAME`, each with a plausible
// sample record; and the demo scene of a blood-pressure record's detail and a night's sleep.
#include <memory>
#include <string>
#include <tuple>

#include "app/charts/HelpVC.h"
#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/dashboard/BPView.h"
#include "app/dashboard/BRView.h"
#include "app/dashboard/ECGView.h"
#include "app/dashboard/FatigueView.h"
#include "app/dashboard/HRView.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "app/dashboard/MoodView.h"
#include "app/dashboard/SleepView.h"
#include "app/dashboard/StepsView.h"
#include "app/shell/AppDelegate.h"
#include "host/DemoNarrator.h"
#include "host/HostCommands.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"

namespace host {
namespace {

std::string today(HostContext& ctx, const char* time) {
  return QDBaseView::changeCustomDate(ctx.loop->now()).substr(0, 11) + time;
}

// The detail of a record measured this morning. It draws its own bar, so it is shown presented,
// inside a stack whose bar stays hidden. A blood pressure is "HomeDetailVC", each other kind
// "HomeDetailVC.KIND".
ScreenMaker detailOf(const char* type, const char* data) {
  return [type, data](HostContext& ctx) -> std::shared_ptr<ui::ViewController> {
    auto d = std::make_shared<HomeDetailVC>();
    auto m = std::make_shared<EachModel>();
    m->measuretype = type;
    m->measureData = data;
    m->measuredate = today(ctx, "08:30:00");
    d->model = m;
    d->isSelf = true;
    auto nav = std::make_shared<ui::NavigationController>(d);
    nav->setNavigationBarHidden(true);
    return nav;
  };
}
ScreenRegistrar detailScreen("HomeDetailVC", detailOf(EachModel::kBloodPressure, "125/85"));
ScreenRegistrar hrDetail("HomeDetailVC.HeartRate", detailOf(EachModel::kHeartRate, "72"));
ScreenRegistrar brDetail("HomeDetailVC.BreathRate", detailOf(EachModel::kBreathRate, "16"));
ScreenRegistrar ecgDetail("HomeDetailVC.ECG", detailOf(EachModel::kECG, "Normal"));
ScreenRegistrar moodDetail("HomeDetailVC.Mood", detailOf(EachModel::kMood, "Calm"));
ScreenRegistrar fatigueDetail("HomeDetailVC.Fatigue", detailOf(EachModel::kFatigue, "Tired"));
ScreenRegistrar stepsDetail("HomeDetailVC.Steps", detailOf(EachModel::kSteps, "2105"));
ScreenRegistrar sleepDetail("HomeDetailVC.Sleep", detailOf(EachModel::kSleep, "7:35"));

// The help page of each measure, as the report screens' help button opens it on their tabs.
ScreenMaker helpPage(int64_t page) {
  return [page](HostContext&) -> std::shared_ptr<ui::ViewController> {
    auto help = std::make_shared<HelpVC>();
    help->selectedControl = page;
    help->max_str = "120";
    help->min_str = "50";
    help->bpm_str = "80 BPM";
    return help;
  };
}
ScreenRegistrar helpScreen("HelpVC", helpPage(0));
ScreenRegistrar ecgHelp("HelpVC.ECG", helpPage(1));
ScreenRegistrar bpHelp("HelpVC.BloodPressure", helpPage(2));
ScreenRegistrar brHelp("HelpVC.BreathRate", helpPage(3));
ScreenRegistrar moodHelp("HelpVC.MoodFatigue", helpPage(4));
ScreenRegistrar stepsHelp("HelpVC.Steps", helpPage(5));
ScreenRegistrar sleepHelp("HelpVC.Sleep", helpPage(6));

// A gauge as the detail screen places it: full width, under a 64-point bar.
template <class G>
ViewMaker gauge(double height, const char* value, const char* color) {
  return [height, value, color](HostContext&) -> std::shared_ptr<ui::View> {
    auto g = std::make_shared<G>(ui::Rect{0, 64, ui::Screen::width(), height});
    g->value = value;
    g->colorNumber = color;
    g->ALLColor = ui::Color::fromHex(color);
    g->setBackgroundColor(ui::Color::white());
    return g;
  };
}

ViewRegistrar hrView("HRView", gauge<HRView>(383.8, "72", "e20019"));
ViewRegistrar brView("BRView", gauge<BRView>(383.8, "16", "4191ff"));
ViewRegistrar bpView("BPView", gauge<BPView>(383.8, "125/85", "b00f97"));
ViewRegistrar ecgView("ECGView", gauge<ECGView>(413.8, "Normal", "ff833c"));
ViewRegistrar fatigueView("FatigueView", gauge<FatigueView>(413.8, "Tired", "e3116f"));
ViewRegistrar moodView("MoodView", [](HostContext& ctx) {
  auto v = gauge<MoodView>(413.8, "", "48a729")(ctx);
  std::static_pointer_cast<MoodView>(v)->value = text::localized("groud_calm");
  return v;
});
ViewRegistrar sleepView("SleepView", [](HostContext& ctx) {
  auto v = gauge<SleepView>(317.8, "7:35", "011a6a")(ctx);
  std::static_pointer_cast<SleepView>(v)->deepTime = 95;
  return v;
});
ViewRegistrar stepsView("StepsView", [](HostContext& ctx) -> std::shared_ptr<ui::View> {
  auto v = std::make_shared<StepsView>(ui::Rect{0, 64, ui::Screen::width(), 357.8});
  v->setBackgroundColor(ui::Color::white());
  v->number = 24;
  const std::pair<const char*, const char*> hours[] = {
      {"07:00:00", "820"},  {"08:00:00", "2310"}, {"12:00:00", "1460"}, {"13:00:00", "640"},
      {"17:00:00", "3120"}, {"18:00:00", "1980"}, {"21:00:00", "300"}};
  for (auto [time, count] : hours) {
    auto m = std::make_shared<EachModel>();
    m->measuretype = EachModel::kSteps;
    m->measuredate = today(ctx, time);
    m->measureData = count;
    v->dataSource.push_back(m);
  }
  return v;
});

// Presents the detail of a record over the screen in front, as a timeline row does.
void openDetail(const EachModelPtr& m) {
  auto delegate = AppDelegate::current();
  auto front = delegate && delegate->window ? delegate->window->frontController() : nullptr;
  if (!front) return;
  auto d = std::make_shared<HomeDetailVC>();
  d->model = m;
  d->isSelf = true;
  front->presentViewController(d, true);
}

EachModelPtr record(const std::string& type, const std::string& data, const std::string& date) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measureData = data;
  m->measuredate = date;
  return m;
}

Registrar detailScene(
    "Day detail of a blood pressure and of a night's sleep", 74, [](HostContext& ctx) {
      Demo d(ctx, "detail-");
      if (!AppDelegate::current()) {
        *ctx.out << "no app: skipped\n";
        return;
      }
      d.say("The user opens the detail of this morning's blood pressure.");
      // Today's first reading on the home's timeline, so the detail shows a stored reading;
      // a sample one when the timeline has none.
      EachModelPtr morning = record(EachModel::kBloodPressure, "125/85", today(ctx, "08:30:00"));
      const std::string thisDay = today(ctx, "").substr(0, 10);
      for (const auto& r : NetworkService::shareServeUtil()->HomeData)
        if (r && r->measuretype == EachModel::kBloodPressure &&
            r->measuredate.compare(0, 10, thisDay) == 0)
          morning = r;  // newest first: the last one of the day is the earliest
      openDetail(morning);
      d.wait(1);
      d.shot("blood-pressure");
      d.say("More info opens the help page of blood pressure; its arrow goes back.");
      d.tap(text::localized("more_info"));
      d.wait(1);
      d.shot("blood-pressure-help");
      d.tap("@leftArrow");
      d.wait(1);
      d.tap("@leftArrow");
      d.wait(1);
      d.say("Last night's sleep: the wearable's deep and light sleep segments and wake-ups.");
      const std::string night = today(ctx, "");
      auto net = NetworkService::shareServeUtil();
      auto records = net->readDataWithfileName("HomeDetailFile");
      if (records.empty()) {
        const std::string day = night.substr(0, 10);
        for (auto [type, data, time] : {std::tuple{"SLEEP LIGHT", "1:50", "00:40:00"},
                                        std::tuple{"SLEEP DEEP", "1:05", "02:30:00"},
                                        std::tuple{"TURN OVER", "1", "03:40:00"},
                                        std::tuple{"SLEEP LIGHT", "2:30", "03:45:00"},
                                        std::tuple{"SLEEP DEEP", "0:55", "06:15:00"}})
          records.push_back(record(type, data, day + " " + time));
        net->writeData(records, "HomeDetailFile");
      }
      // The night the home tile shows, so tile and detail read the same record; the sample
      // night above (6 h 20 min) when the home has none.
      EachModelPtr shown = record(EachModel::kSleep, "6:20", today(ctx, "07:10:00"));
      if (auto home = AppDelegate::current()->home; home && home->myTimelineView &&
                                                    !home->myTimelineView->m_sleep.empty() &&
                                                    home->myTimelineView->m_sleep.back())
        shown = home->myTimelineView->m_sleep.back();
      openDetail(shown);
      d.wait(1);
      d.shot("sleep");
      d.tap("@leftArrow");
      d.wait(1);
    });

}  // namespace
}  // namespace host
