// The home screen in the host: days of plausible records on the fake app server for the
// three-day download (`run --seed-days N`, `server seed-days N`), the app-version answer
// (`server version-reply`), the home screen's views by name, and the demo's filled home
// screen.
#include <cstdlib>
#include <string>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/dashboard/MyTimelineView.h"
#include "app/shell/AppDelegate.h"
#include "app/wecare/HomeTableViewCell.h"
#include "app/wecare/TimeLineCell.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/LaunchCommands.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "sim/servers/HomeRecords.h"

namespace host {
namespace {

// The limit is applied twice: by the option's check when the command line is parsed, and again in
// seedDays, because `server seed-days` hands its text over unchecked.
constexpr int kMaxSeedDays = 366;

// Since --user in turn needs --maker-id, --seed-days takes effect only in a session started as a
// registered user.
OptionRegistrar seedDaysOption("seed-days",
                               "start the fake app server with N days (1 to 366, ending today) "
                               "of records for the user of --user",
                               OptionKind::Value, "run",
                               {.name = "N",
                                .check = wholeNumber(1, kMaxSeedDays),
                                .needs = "user"});

// Days of records for the user on the fake app server; false (with a line) when it cannot.
bool seedDays(HostContext& ctx, const std::string& userId, const std::string& daysText) {
  auto server = fakeAppServer();
  // With --server the session talks to a real server, which the host cannot fill with records.
  if (!server) {
    *ctx.out << "no fake app server in this session (--server)\n";
    return false;
  }
  char* end = nullptr;
  long days = std::strtol(daysText.c_str(), &end, 10);
  // The whole text has to be a number: "12x" stops strtol at the x and is refused. A number too
  // large for long comes back as LONG_MAX, so the upper bound refuses it too.
  if (daysText.empty() || *end != '\0' || days < 1 || days > kMaxSeedDays) {
    *ctx.out << "seed-days: N is a number of days from 1 to " << kMaxSeedDays << "\n";
    return false;
  }
  // Both callers can pass an empty id: the command when neither the settings nor --user name a
  // user, and the demo's id is filled in beforehand for that reason.
  if (userId.empty()) {
    *ctx.out << "seed-days: no user (start with --user, or register first)\n";
    return false;
  }
  // The last day comes from the run loop's clock, so with a virtual clock the records end on the
  // simulated day. The cast loses nothing, as days is at most 366 here.
  size_t n = sim::HomeRecords::seed(*server, userId, static_cast<int>(days), ctx.loop->now());
  *ctx.out << "fake app server: " << n << " records of " << days << " day(s) for user " << userId
           << "\n";
  return true;
}

// After the servers, before the app starts.
Registrar seedStep(50, [](HostContext& ctx) {
  // Order 50 puts this ahead of the launch step at 100, so the records are there when the first
  // home screen asks for them. The demo seeds from its own scene instead.
  if (ctx.mode != "run" || !ctx.has("seed-days")) return;
  seedDays(ctx, ctx.option("user"), ctx.option("seed-days"));
});

Registrar seedCmd("server", "seed-days",
                  "server seed-days N    add N days (ending today) of records for the user",
                  [](HostContext& ctx, const std::vector<std::string>& args) {
                    // runCommand has already taken off "server" and "seed-days", so args holds
                    // just N.
                    if (args.size() != 1) {
                      *ctx.out << "usage: server seed-days N\n";
                      return;
                    }
                    // The stored id comes first because someone may have registered since the
                    // start; --user is the fallback.
                    std::string user =
                        store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
                    if (user.empty()) user = ctx.option("user");
                    if (seedDays(ctx, user, args[0]))
                      *ctx.out << "(the home screen loads them when it is next made: log in "
                                  "again or restart)\n";
                  });

Registrar versionCmd(
    "server", "version-reply",
    "server version-reply CODE [FLAG] | off   the fake server's answer to the version check",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto server = fakeAppServer();
      if (!server) {
        *ctx.out << "no fake app server in this session (--server)\n";
        return;
      }
      if (args.size() == 1 && args[0] == "off") {
        server->setState(sim::FakeAppServer::kVersionReplyKey, nullptr);
        *ctx.out << "version check: answered from the published version\n";
        return;
      }
      // "off" with a second word also gets past the test above; it is then refused below as not a
      // number.
      if (args.empty() || args.size() > 2) {
        *ctx.out << "usage: server version-reply CODE [FLAG] | off\n";
        return;
      }
      // The reply's numbers are 32-bit on the server.
      for (const auto& arg : args) {
        // wholeNumber builds a checker that returns the reason for a refusal, or empty text to
        // accept. Both arguments pass before the reply is stored, so a bad FLAG leaves the earlier
        // answer in place.
        std::string why = wholeNumber(-2147483648LL, 2147483647)(arg);
        if (!why.empty()) {
          *ctx.out << "server version-reply: CODE and FLAG each " << why << "\n";
          return;
        }
      }
      // FLAG defaults to 0: `server version-reply 5` stores statusCode 5 and updateFlag 0.
      base::Value reply = {{"statusCode", std::atoll(args[0].c_str())},
                           {"updateFlag", args.size() > 1 ? std::atoll(args[1].c_str()) : 0}};
      server->setState(sim::FakeAppServer::kVersionReplyKey, reply);
      *ctx.out << "version check answers " << reply.dump() << "\n";
    });

ViewRegistrar tilesView("MyTimelineView", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto net = NetworkService::shareServeUtil();
  // The order matters: the records are read into HomeData, then grouped into the homeDataSource
  // that the view is given.
  net->readHomeData();
  net->groupHomeData(net->HomeData);
  return MyTimelineView::initWithFrame({0, 64, ui::Screen::width(), 500}, net->homeDataSource);
});

ViewRegistrar homeCellView("HomeTableViewCell", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto cell = std::make_shared<HomeTableViewCell>();
  cell->setFrame({0, 100, ui::Screen::width(), HomeTableViewCell::kRowHeight});
  cell->setBackgroundColor(ui::Color::white());
  // A sample record, so that the cell has something to show when no home data is stored.
  EachModel m;
  m.measuretype = EachModel::kBloodPressure;
  m.measuredate = "2016-05-07 08:30:00";
  m.measureData = "120/80";
  auto net = NetworkService::shareServeUtil();
  net->readHomeData();
  // The empty test must precede front(), and the entry itself may be null. The record is copied
  // into m, replacing the sample.
  if (!net->HomeData.empty() && net->HomeData.front()) m = *net->HomeData.front();
  cell->reloadCellInfoWithModel(m);
  return cell;
});

ViewRegistrar stripCellView("TimeLineCell", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto cell =
      std::make_shared<TimeLineCell>(ui::CellStyle::Default, TimeLineCell::kReuseIdentifier);
  cell->setFrame({0, 100, ui::Screen::width() / 2, 30});
  cell->setBackgroundColor(ui::Color::white());
  cell->label->setText(text::localized("mytimeline_title"));
  return cell;
});

// The demo: three days of records on the server; a new home screen (as after a log-in)
// downloads them and shows the tiles and the timeline.
Registrar homeScene("Home screen with three days of records", 72, [](HostContext& ctx) {
  static Demo d(ctx, "home-");
  auto server = fakeAppServer();
  auto delegate = AppDelegate::current();
  // The launch step does nothing in the demo, so an earlier scene must have launched the app.
  if (!server || !delegate) {
    *ctx.out << "no fake app server or no app: skipped\n";
    return;
  }
  std::string user = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  if (user.empty()) {
    // Without a registered user the scene registers user 1, so the new home screen asks for the
    // same id the records are seeded under.
    writeRegistration("1", "1");
    user = "1";
  }
  d.say("The app server holds three days of the user's records, ending today.");
  // Seeding comes before the notification, or the new home screen would download before the
  // records exist.
  seedDays(ctx, user, "3");
  d.say("The home screen is made again (as after a log-in) and downloads the last three days.");
  base::NotificationCenter::defaultCenter().post("loginHomePage");
  d.wait(2, "the three days arrived and were cached");
  d.shot("home-filled");
  // The home screen is looked up only now, because the notification has replaced the one that was
  // there when the scene began.
  auto home = AppDelegate::current() ? AppDelegate::current()->home : nullptr;
  if (home && home->TimelineScrollView) {
    d.say("The user scrolls down to the timeline.");
    // This leaves the table's top 200 points below the top of the scroll view: a table at 700
    // gives an offset of 500.
    home->TimelineScrollView->setContentOffset({0, home->tableView->frame().y - 200});
    d.wait(0);
    d.shot("home-timeline");
    d.say("A tap on the first day's header folds that day.");
    // The header's middle, in the window: under the navigation bar, where the scroll view
    // shows the table.
    ui::Point header{ui::Screen::width() / 2, home->TimelineScrollView->frame().y +
                                                  home->tableView->frame().y -
                                                  home->TimelineScrollView->contentOffset().y +
                                                  HomeViewController::kHeaderHeight / 2};
    d.tapAt(header, "the first day's header");
    d.wait(0);
    d.shot("home-folded");
    // The offset has not changed, so the same point meets the header again. Unfolding the day and
    // scrolling back to the top leave the screen as it was for later scenes.
    d.tapAt(header, "the first day's header again");
    home->TimelineScrollView->setContentOffset({0, 0});
    d.wait(0);
  }
});

}  // namespace
}  // namespace host
