// SOS and guardians in the host: the fake SMS gateway on loopback, urgent contacts on the fake
// app server (--contact, `server add-contact`), the phone's position (`location`), pushes from
// other users (`push`), the messages handed over for delivery (`outbox`), the local notices
// (`notices`), and the demo scene of an SOS.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/core/AppConfig.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/SettingsKeys.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "app/sos/SOSCustomView.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/SosCommands.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/Location.h"
#include "platform/system/Outbox.h"
#include "platform/system/PushClient.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "sim/servers/FakeSmsGateway.h"
#include "sim/servers/LoopbackServer.h"
#include "sim/servers/SosEndpoints.h"
#include "sim/wearable/SimulatedWearable.h"

namespace host {
namespace {

// Runs a fake SMS gateway for the session and gives the host its commands for contacts, failures,
// pushes, position and the messages handed over. At boot the gateway is started only beside the
// fake app server, the shared configuration is replaced by one that points at it, and the contacts
// from the command line are added. Contacts from the option, the command and the scene all go
// through addContact, so they land on the same user. The scene downloads the contacts, sets a
// position, presses SOS on the simulated wearable and prints the result, then delivers another
// user's SOS as a push.
std::shared_ptr<sim::FakeSmsGateway> gGateway;
// Serves gGateway over loopback. Both pointers are null until the boot step has run with a fake
// app server, and again after shutdown.
std::unique_ptr<sim::LoopbackServer> gGatewayServer;

OptionRegistrar contactOption("contact",
                              "an urgent contact of the user on the fake app server: "
                              "NAME,PHONE,EMAIL (repeatable)",
                              OptionKind::Repeatable, "run demo",
                              {.name = "NAME,PHONE,EMAIL", .check = [](const std::string& v) {
                                 return std::count(v.begin(), v.end(), ',') == 2
                                            ? std::string()
                                            : "takes NAME,PHONE,EMAIL, not " + v;
                               }});

// The user whose contacts the commands change: the stored one, else --user, else 1.
std::string currentUser(HostContext& ctx) {
  std::string stored = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  if (!stored.empty()) return stored;
  return ctx.option("user", "1");
}

// False means only that there is no fake app server; the message is already printed, so callers
// need not add one.
bool addContact(HostContext& ctx, const std::string& name, const std::string& phone,
                const std::string& email) {
  auto server = fakeAppServer();
  if (!server) {
    *ctx.out << "no fake app server in this session (--server)\n";
    return false;
  }
  // Worked out at each call and not kept, because the stored user id can change while the session
  // runs.
  std::string user = currentUser(ctx);
  auto id = sim::SosEndpoints::addContact(*server, user, name, phone, email);
  *ctx.out << "urgent contact " << id << " of user " << user << ": " << name << ", " << phone
           << ", " << email << "\n";
  return true;
}

// After the fake app server (10) and before the app starts (100): the SMS gateway on a
// loopback port of its own, the configuration pointing at it, the contacts of --contact.
Registrar sosBoot(12, [](HostContext& ctx) {
  // Without the fake app server the configuration is left alone and gGateway stays null, which the
  // sms-gateway command checks for.
  if (fakeAppServer()) {
    gGateway = std::make_shared<sim::FakeSmsGateway>();
    gGatewayServer = std::make_unique<sim::LoopbackServer>(gGateway);
    // The address is read only after a successful start, because the server listens on a port of
    // its own.
    if (gGatewayServer->start()) {
      // Edits a copy of the current document and registers a new AppConfig made from it, so every
      // other setting is kept. This must happen before the app starts, or code that had already
      // read the old address would go on using it.
      base::Value doc = AppConfig::shared()->document();
      doc["smsGateway"]["url"] = gGatewayServer->baseUrl() + sim::FakeSmsGateway::kPage;
      base::SingletonRegistry::set<AppConfig>(std::make_shared<AppConfig>(std::move(doc)));
      *ctx.out << "fake SMS gateway on " << gGatewayServer->baseUrl() << "\n";
    } else {
      *ctx.out << "cannot start the fake SMS gateway on loopback\n";
    }
  }
  // Stands outside the test for the server, so without one each contact still gets a message
  // saying why it was not added.
  for (const auto& spec : ctx.optionList("contact")) {
    std::vector<std::string> parts;
    std::stringstream in(spec);
    for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
    if (parts.size() != 3) {
      *ctx.out << "--contact takes NAME,PHONE,EMAIL; ignored: " << spec << "\n";
      continue;
    }
    addContact(ctx, parts[0], parts[1], parts[2]);
  }
  // The server is stopped and released before the gateway it serves, so no request can arrive at a
  // gateway being torn down. The test covers sessions in which the server was never made.
  atShutdown([](HostContext&) {
    if (gGatewayServer) gGatewayServer->stop();
    gGatewayServer.reset();
    gGateway.reset();
  });
});

Registrar addContactCmd("server", "add-contact",
                        "server add-contact NAME PHONE EMAIL   an urgent contact of the user",
                        [](HostContext& ctx, const std::vector<std::string>& args) {
                          // The words are not joined here, so a name with a space has to arrive as
                          // one argument.
                          if (args.size() != 3) {
                            *ctx.out << "usage: server add-contact NAME PHONE EMAIL\n";
                            return;
                          }
                          addContact(ctx, args[0], args[1], args[2]);
                        });

Registrar sosFailCmd(
    "server", "sos", "server sos PATH ok|fail|refuse   make an SOS or guardian endpoint answer so",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto server = fakeAppServer();
      if (!server || args.size() != 2) {
        *ctx.out << "usage: server sos PATH ok|fail|refuse (with the fake app server)\n";
        return;
      }
      const std::string& path = args[0];
      // Set on every call, to true or false, so both `ok` and `fail` also lift an earlier refusal
      // of this path.
      sim::SosEndpoints::refuse(*server, path, args[1] == "refuse");
      if (args[1] == "fail") {
        server->failPath(path);
      } else {
        server->clearFailures();
      }
      *ctx.out << path << ": " << args[1] << "\n";
    });

Registrar smsCmd("sms-gateway", "sms-gateway ok|fail|refuse   how the fake SMS gateway answers",
                 [](HostContext& ctx, const std::vector<std::string>& args) {
                   if (!gGateway || args.size() != 1 ||
                       (args[0] != "ok" && args[0] != "fail" && args[0] != "refuse")) {
                     *ctx.out << "usage: sms-gateway ok|fail|refuse (with the fake servers)\n";
                     return;
                   }
                   using M = sim::FakeSmsGateway::Mode;
                   // The words were checked above, so the last branch can only mean "ok".
                   gGateway->setMode(args[0] == "fail"     ? M::Fail
                                     : args[0] == "refuse" ? M::Refuse
                                                           : M::Accept);
                   *ctx.out << "SMS gateway: " << args[0] << "\n";
                 });

void printOutbox(HostContext& ctx) {
  auto entries = sys::Outbox::shared().entries();
  if (entries.empty()) *ctx.out << "(the outbox is empty)\n";
  int n = 0;
  // Each entry unpacks into the message and its attachments; the numbering starts at 1 and follows
  // the outbox's order.
  for (const auto& [m, files] : entries) {
    *ctx.out << "[" << ++n << "] " << m.kind << " to " << m.to;
    if (!m.from.empty()) *ctx.out << " from " << m.from;
    if (!m.subject.empty()) *ctx.out << " | " << m.subject;
    *ctx.out << "\n";
    // The text is split so that each of its lines can be indented under the heading.
    std::stringstream lines(m.text);
    for (std::string line; std::getline(lines, line);) {
      // Mail text may end its lines with CR LF, and getline removes only the LF: "a\r\nb" would
      // leave "a\r", and the stray CR would upset a terminal. The empty test is needed because
      // back() must not be called on an empty line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      *ctx.out << "    " << line << "\n";
    }
    for (const auto& f : files)
      *ctx.out << "    [file " << f.name << ": " << f.type << ", " << f.size << " bytes] "
               << f.file.string() << "\n";
  }
}

Registrar outboxCmd(
    "outbox", "outbox                the e-mails, texts, pushes and shared pictures handed over",
    [](HostContext& ctx, const auto&) {
      // Empty only when neither the app nor the account server handed anything over.
      bool handedOver = !sys::Outbox::shared().entries().empty();
      // Called only when there is something to print; printOutbox would otherwise say the outbox
      // is empty just before the account server's mail is listed.
      if (handedOver) printOutbox(ctx);
      // printAccountOutbox stands on the left of && so that it runs in every case; with the
      // operands swapped, its mail would be skipped whenever the app had handed something over.
      if (printAccountOutbox(ctx) == 0 && !handedOver) *ctx.out << "(the outbox is empty)\n";
    });

Registrar noticesCmd("notices", "notices               the local notices the app raised",
                     [](HostContext& ctx, const auto&) {
                       const auto& all = sys::LocalNotifications::shared().scheduled();
                       // Does not return here, so the icon badge is printed even when there are no
                       // notices.
                       if (all.empty()) *ctx.out << "(no local notices)\n";
                       for (const auto& n : all) *ctx.out << "notice: " << n.body << "\n";
                       *ctx.out << "icon badge: "
                                << ui::Application::shared()->applicationIconBadgeNumber() << "\n";
                     });

Registrar pushCmd("push", "push JSON             a custom message from the push service",
                  [](HostContext& ctx, const std::vector<std::string>& args) {
                    std::string json;
                    // Puts the words back together with single spaces, so JSON with spaces in it
                    // may arrive as several arguments.
                    for (const auto& a : args) json += (json.empty() ? "" : " ") + a;
                    // The final false turns parse exceptions off: bad text gives a value that is
                    // not an object. The one test below therefore turns away both broken JSON and
                    // valid JSON of another kind, such as [1].
                    base::Value message = base::Value::parse(json, nullptr, false);
                    if (!message.is_object()) {
                      *ctx.out << "push takes a JSON dictionary, e.g. "
                                  "{\"title\":\"SOS\",\"content\":\"SOS/Ann/8.5/47.3\"}\n";
                      return;
                    }
                    sys::PushClient::shared().deliverCustomMessage(message);
                    ctx.wait(0);
                    *ctx.out << "push delivered\n";
                  });

Registrar locationCmd(
    "location", "location LAT LON [ADDRESS]   the phone moves there (no ADDRESS: no place found)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      char* end = nullptr;
      if (args.size() < 2) {
        *ctx.out << "usage: location LAT LON [ADDRESS]\n";
        return;
      }
      double lat = std::strtod(args[0].c_str(), &end);
      // The result for the latitude is saved now because the next strtod overwrites end. "39.9"
      // leaves end at the terminator and passes; "39.9N" leaves it at the N and fails.
      bool ok = end && *end == '\0';
      double lon = std::strtod(args[1].c_str(), &end);
      ok = ok && end && *end == '\0' && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
      // Nothing has been changed yet, so bad input leaves the phone where it was.
      if (!ok) {
        *ctx.out << "LAT and LON are degrees (-90..90, -180..180)\n";
        return;
      }
      std::string address;
      // Everything from the third word on is the address, with spaces only between words:
      // `location 39.9 116.4 Tiananmen Square` gives "Tiananmen Square".
      for (size_t i = 2; i < args.size(); ++i) address += (i > 2 ? " " : "") + args[i];
      auto& geocoder = sys::GeocoderSource::shared();
      // Set before the move, so that a lookup the move starts finds the new name. Without an
      // address the earlier name is removed, so the new position does not inherit it.
      geocoder.setPlaceName(address.empty() ? std::nullopt : std::optional<std::string>(address));
      sys::LocationSource::shared().moveTo(lat, lon);
      ctx.wait(0);
      *ctx.out << "the phone is at " << args[0] << ", " << args[1]
               << (address.empty() ? " (no place name found)" : " (" + address + ")") << "\n";
    });

ViewRegistrar sosCard("SOSCustomView", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto delegate = AppDelegate::current();
  if (delegate) delegate->showSOSCard("SOS/Ann/8.5/47.3", "2026-01-01 12:00:00");
  // The delegate puts the card on screen itself, so there is no view to hand back to the host.
  return nullptr;
});

// The demo: the wearer presses SOS on the wristband; texts, e-mail and push go out with the
// position; then an SOS that another user raised arrives as a push and shows as a card.
Registrar sosScene(
    "SOS from the wristband, and an SOS from another user", 70, [](HostContext& ctx) {
      Demo d(ctx, "sos-", 1);
      auto wearable = simulatedWearable();
      // The press comes from the simulated wearable and has to reach the app over a bound device,
      // so both are needed.
      if (!AppDelegate::current() || !ZuvoBLETool::shareInstance()->isBind || !wearable) {
        *ctx.out << "the wearable is not bound: skipped\n";
        return;
      }
      d.say(
          "Ann is the user's urgent contact on the app server; the home screen "
          "downloads her when it sets itself up.");
      if (sim::SosEndpoints::contacts(*fakeAppServer(), currentUser(ctx)).empty())
        addContact(ctx, "Ann", "+393331234567", "ann@example.com");
      // An earlier scene may have left the side menu open, and it would then be in the picture of
      // the home screen.
      if (auto menu = AppDelegate::current()->sideMenuViewController)
        menu->hideMenuViewController();
      // Asked for again here because Ann may have been added only a moment ago, after the home
      // screen's own download. The wait that follows lets the answers arrive before the SOS needs
      // them.
      HomePublicMethod().DownLoadGuardian();
      HomePublicMethod().downloadSOSurgent();
      d.wait(1, "contacts and guardian settings downloaded");
      d.say("The phone is in Beijing; the place is looked up.");
      // As in the location command, the name is set before the move.
      sys::GeocoderSource::shared().setPlaceName("Tiananmen Square");
      sys::LocationSource::shared().moveTo(39.915, 116.404);
      d.wait(1, "position converted and the place name stored");
      // Cleared after the preparations and just before the press, so that the list printed below
      // holds only what this SOS sent.
      sys::Outbox::shared().clear();
      d.say("The wearer presses SOS on the wristband.");
      wearable->pressSos();
      d.wait(5, "the text, the e-mail and the push went out");
      printOutbox(ctx);
      // The notices are not cleared beforehand, unlike the outbox, so ones raised earlier in the
      // session can appear here too.
      for (const auto& n : sys::LocalNotifications::shared().scheduled())
        *ctx.out << "  local notice: " << n.body << "\n";
      d.shot("home-after-sos");
      d.say(
          "Another user raises an SOS; it arrives as a push while the app is "
          "open.");
      // Takes the same way in as the `push` command. The content is split by slashes: the word
      // SOS, the sender's name and two coordinates.
      sys::PushClient::shared().deliverCustomMessage(
          {{"title", "SOS"}, {"content", "SOS/Marco/8.5/47.3"}});
      d.wait(1, "the SOS card is on screen");
      d.shot("incoming-sos-card");
      // The card's button shares its text with the unlink prompt, hence a key that does not
      // mention SOS.
      d.tap(text::localized("kzr_unlink_confirm"));
      d.wait(1, "the card is closed");
    });

}  // namespace

// Null before the boot step has made the gateway and after shutdown, so callers must check. A
// caller that keeps the pointer keeps the gateway alive even after the shutdown step lets go of
// it.
std::shared_ptr<sim::FakeSmsGateway> fakeSmsGateway() {
  return gGateway;
}

}  // namespace host
