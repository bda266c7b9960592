// The measurement store in the host: the phone's network switch, the fake app server's request
// log, and the demo scene of a measurement kept offline and sent when the network returns.
#include <sstream>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "host/AccountCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/SosCommands.h"
#include "platform/base/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/Application.h"

namespace host {

namespace {

// Keeps the observer registered after the boot step that made it has returned. The shutdown step
// resets it, so a status change during the exit no longer reaches the network service.
base::Observation gReachability;

// A status other than the two reachable ones reads as off, so an unknown value is never reported
// as a connection.
const char* describeStatus(int status) {
  switch (status) {
    case net::Reachability::ReachableViaWiFi:
      return "on (Wi-Fi)";
    case net::Reachability::ReachableViaWWAN:
      return "on (cellular)";
    default:
      return "off";
  }
}

// A form field on one line: JSON texts compacted, other line breaks shown as spaces.
std::string oneLine(const std::string& text) {
  // Parsing runs with exceptions off, so text that is no JSON gives a discarded value and falls
  // through to the plain path. Only arrays and objects are rewritten: "[1,\n 2]" becomes "[1,2]",
  // while a bare number such as "1.50" is JSON too but keeps its own digits.
  auto v = base::Value::parse(text, nullptr, false);
  if (!v.is_discarded() && (v.is_array() || v.is_object()))
    return v.dump(-1, ' ', false, base::Value::error_handler_t::replace);
  // Each break character becomes one space, so "a\r\nb" is printed with two spaces between the
  // letters and the length stays the same.
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// The request log, the scene endings and the store scene print requests through here, so a field
// is hidden in all of them once its name counts as confidential. A file is shown by name and size,
// never by content.
std::string describeRequest(const sim::RequestRecord& r) {
  std::ostringstream line;
  line << r.method << " " << r.path;
  for (const auto& [k, v] : r.fields)
    line << "  " << k << "=" << (SettingsKey::isConfidential(k) ? "(hidden)" : oneLine(v));
  for (const auto& f : r.files)
    line << "  [file " << f.name << ": " << f.fileName << ", " << f.size << " bytes]";
  return line.str();
}

// The network type follows the reachability status, and its return flushes the offline
// queue.
Registrar bootNetwork(20, [](HostContext&) {
  // The observer is added before the notifier starts; in the other order a change posted at the
  // start would be missed and the network type would keep its old value.
  gReachability = base::NotificationCenter::defaultCenter().addObserver(
      net::Reachability::kChangedNotification, [](const base::Notification& n) {
        // A notification without an object as its user info, or without a status in it, counts as
        // status 0.
        int status = n.userInfo.is_object() ? n.userInfo.value("status", 0) : 0;
        NetworkService::shareServeUtil()->updateNetType(status);
      });
  net::Reachability::shared()->startNotifier();
  // The observer goes first and the app is terminated after it. The test for an app already
  // terminated keeps its exit work from running a second time when the session ended by that path.
  atShutdown([](HostContext&) {
    gReachability.reset();
    // A measurement held in memory because its write failed gets a last try at exit.
    if (auto app = ui::Application::shared(); app && !app->isTerminated()) app->terminate(0);
  });
});

Registrar networkCmd("network",
                     "network on|off|wifi|cellular   the phone's network (reachability status)",
                     [](HostContext& ctx, const auto& args) {
                       auto reach = net::Reachability::shared();
                       // Without an argument nothing is changed and the command only reports. An
                       // unknown word prints the usage and leaves the status as it was.
                       if (!args.empty()) {
                         const std::string& a = args[0];
                         if (a == "on" || a == "wifi") {
                           reach->setStatus(net::Reachability::ReachableViaWiFi);
                         } else if (a == "cellular") {
                           reach->setStatus(net::Reachability::ReachableViaWWAN);
                         } else if (a == "off") {
                           reach->setStatus(net::Reachability::NotReachable);
                         } else {
                           *ctx.out << "usage: network on|off|wifi|cellular\n";
                           return;
                         }
                         // The loop gets a turn between the change and the report, so that work
                         // the new status set going can run before the queue is counted.
                         ctx.wait(0);
                       }
                       auto net = NetworkService::shareServeUtil();
                       // What the queue file holds: a record held in memory only is not
                       // counted as queued.
                       *ctx.out << "network " << describeStatus(reach->status())
                                << "; offline queue holds " << net->offLineDataOnDisk()
                                << " record(s)";
                       if (net->hasUnsavedMeasurements())
                         *ctx.out << "; a measurement could not be written (storage full) and "
                                     "is kept in memory";
                       *ctx.out << "\n";
                     });

// In the demo, each scene ends with the requests the app sent in it, as `server log` lists
// them: the scene starts with empty logs.
Registrar sceneRequests(21, [](HostContext& ctx) {
  // Only the demo empties the logs around a scene. In other modes that would take away the
  // requests a user wants to read with `server log`.
  if (ctx.mode != "demo") return;
  aroundScenes(
      [](HostContext&) {
        if (auto app = fakeAppServer()) app->clearLog();
        if (auto account = fakeAccountServer()) account->clearLog();
      },
      [](HostContext& ctx) {
        auto& out = *ctx.out;
        // The lines are grouped by server, the app server's first, so their order is the order of
        // arrival within one server but not between the two. The SMS gateway is not listed here,
        // unlike in `server log`.
        std::vector<std::string> lines;
        if (auto app = fakeAppServer())
          for (const auto& r : app->requestLog())
            lines.push_back("app server     <- " + describeRequest(r));
        if (auto account = fakeAccountServer())
          for (const auto& r : account->requestLog())
            lines.push_back("account server <- " + describeRequest(r));
        out << "\nrequests the app sent in this scene:" << (lines.empty() ? " none" : "") << "\n";
        for (const auto& line : lines) out << "  " << line << "\n";
      });
});

Registrar serverCmd("server",
                    "server log            the fake servers' requests, one a line (secrets hidden)",
                    [](HostContext& ctx, const auto& args) {
                      // Exactly one argument, `log`, is taken here; `hold` and `release` are
                      // registered as subcommands of their own. Anything else prints the usage of
                      // the whole `server` group.
                      if (args.size() != 1 || args[0] != "log") {
                        printUsage(ctx, "server");
                        return;
                      }
                      // The app server is required and its absence ends the command. The account
                      // server and the gateway are optional, and each gets a heading and its list
                      // only when the session has it.
                      auto app = fakeAppServer();
                      if (!app) {
                        *ctx.out << "no fake app server in this session (--server)\n";
                        return;
                      }
                      auto log = app->requestLog();
                      if (log.empty()) *ctx.out << "(no requests)\n";
                      for (const auto& r : log) *ctx.out << describeRequest(r) << "\n";
                      if (auto account = fakeAccountServer()) {
                        *ctx.out << "account server:\n";
                        auto posts = account->requestLog();
                        if (posts.empty()) *ctx.out << "(no requests)\n";
                        for (const auto& r : posts) *ctx.out << describeRequest(r) << "\n";
                      }
                      if (auto gateway = fakeSmsGateway()) {
                        *ctx.out << "SMS gateway:\n";
                        auto texts = gateway->requestLog();
                        if (texts.empty()) *ctx.out << "(no requests)\n";
                        for (const auto& r : texts) *ctx.out << describeRequest(r) << "\n";
                      }
                    });

Registrar holdCmd("server", "hold",
                  "server hold PATH [FIELD=VALUE]   the fake servers hold such requests unanswered",
                  [](HostContext& ctx, const std::vector<std::string>& args) {
                    auto servers = loopbackServers();
                    // Missing servers are reported ahead of wrong arguments, since no spelling of
                    // the command would help in such a session.
                    if (args.empty() || args.size() > 2 || servers.empty()) {
                      *ctx.out << (servers.empty() ? "no fake servers in this session (--server)\n"
                                                   : "usage: server hold PATH [FIELD=VALUE]\n");
                      return;
                    }
                    std::string path = args[0], field, value;
                    if (args.size() == 2) {
                      // The first equals sign splits the argument, so a value may hold more of
                      // them: "a=b=c" gives the field "a" and the value "b=c".
                      auto eq = args[1].find('=');
                      if (eq == std::string::npos) {
                        *ctx.out << "usage: server hold PATH [FIELD=VALUE]\n";
                        return;
                      }
                      field = args[1].substr(0, eq);
                      value = args[1].substr(eq + 1);
                    }
                    // A path is not tied to one server, so each loopback server gets the same
                    // test. The lambda copies the path, field and value because the servers go on
                    // calling it after this command has returned. With no field given, the path
                    // alone decides.
                    for (auto* server : servers)
                      server->hold([=](const net::ServerRequest& r) {
                        return r.path == path && (field.empty() || r.field(field) == value);
                      });
                    *ctx.out << "holding requests to " << path
                             << (field.empty() ? "" : " with " + field + "=" + value)
                             << " (server release answers them)\n";
                  });

Registrar releaseCmd("server", "release", "server release        answer the held requests",
                     [](HostContext& ctx, const std::vector<std::string>&) {
                       size_t released = 0;
                       for (auto* server : loopbackServers()) released += server->release();
                       *ctx.out << released << " held request(s) released\n";
                       // The count is printed first; then a second passes in which the app can
                       // receive the answers and act on them before the next command.
                       ctx.wait(1);
                     });

// The demo: a heart-rate measurement stored while the phone is offline waits in the queue
// file; the network's return sends it; a blood-pressure measurement online goes at once with
// its sample files.
Registrar storeScene("Measurement store and offline queue", 20, [](HostContext& ctx) {
  auto& out = *ctx.out;
  auto& defaults = store::UserDefaults::standard();
  // The queue file's name begins with the user id, so the scene needs one. It puts in "1" when
  // there is none and takes it away again at the end; an id that was there before is left alone.
  bool hadUser = defaults.has(SettingsKey::UserIDZuvo);
  if (!hadUser) defaults.setString(SettingsKey::UserIDZuvo, "1");
  auto net = NetworkService::shareServeUtil();
  auto reach = net::Reachability::shared();
  auto app = fakeAppServer();
  if (app) app->clearLog();
  // A measurement screen dates its record by the wearable's clock, which counts the phone's
  // local time as seconds since 1970; the store turns that into the local date and time of the
  // instant, and uploads the instant.
  auto wearableClock = [&ctx] {
    // With the instant at 1700000000 and a zone one hour ahead, the offset is 3600 and the
    // wearable's clock reads 1700003600.
    return QDBaseView::changeCustomDate(
        ctx.loop->now() + base::seconds(static_cast<double>(text::TimeZone::offsetNow())));
  };
  std::string now = text::formatDate("yyyy-MM-dd HH:mm:ss", ctx.loop->now());

  // The network goes off before the measurement is stored, and the wait lets the change reach the
  // network service. Otherwise the record could be sent at once and the queue would have nothing
  // to show.
  reach->setStatus(net::Reachability::NotReachable);
  ctx.wait(0);
  out << "network off\n";
  auto hr = std::make_shared<EachModel>();
  hr->measuretype = EachModel::kHeartRate;
  hr->measureData = "72";
  hr->measuredate = wearableClock();
  out << "app    -> store a heart-rate measurement of " << now << " (local time)\n";
  QDBaseView::shareInstance()->uploadDataInFileAndSverice(hr, "5", 0, {512, 530, 547}, {}, false);
  // The record went to the store as a shared pointer and its date is printed again here, so the
  // line shows what the store made of the wearable's time. It can be compared with the local time
  // printed before the call.
  out << "          stored as " << hr->measuredate
      << " (local time); offline queue: " << net->offLineDataOnDisk() << " record(s) in the file "
      << defaults.stringForKey(SettingsKey::UserIDZuvo) << "-" << UserFile::offLineDataArray
      << "\n";

  // This sets off the chain from the boot step: the status notification reaches the observer,
  // which passes it to updateNetType, and the queue is flushed. The second that follows leaves
  // time for the request and its answer before the count is read.
  reach->setStatus(net::Reachability::ReachableViaWiFi);
  ctx.wait(1);
  out << "network on (Wi-Fi): the queue is sent; offline queue: " << net->offLineDataOnDisk()
      << " record(s)\n";

  auto bp = std::make_shared<EachModel>();
  bp->measuretype = EachModel::kBloodPressure;
  bp->measureData = "118/76";
  bp->measuredate = wearableClock();
  out << "app    -> store a blood-pressure measurement online, with its samples\n";
  QDBaseView::shareInstance()->uploadDataInFileAndSverice(bp, "4", 0, {500, 520, 540, 560},
                                                          {300, 310, 320}, false);
  ctx.wait(1);
  if (app) {
    // The log was emptied at the start of the scene, so these are only the requests made since
    // then to this path.
    for (const auto& r : app->requestsTo("bleOffData.do"))
      out << "server <- " << describeRequest(r) << "\n";
  }
  out << "home list: " << net->HomeData.size() << " record(s) in " << net->homeDateArray.size()
      << " day(s)\n";
  if (!hadUser) defaults.removeObjectForKey(SettingsKey::UserIDZuvo);
});

}  // namespace

}  // namespace host
