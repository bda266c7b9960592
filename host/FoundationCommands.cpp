// The platform and the server client in the host: the app server (fake on loopback, or the
// real one given with --server), the HTTP client, the configuration, and the first demo scene.
#include "host/FoundationCommands.h"
#include "host/AccountCommands.h"

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "host/HostCommands.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"
#include "sim/servers/LoopbackServer.h"

namespace host {

namespace {

std::shared_ptr<sim::FakeAppServer> gFakeApp;
std::unique_ptr<sim::LoopbackServer> gLoopback;
std::string gBase;

// An http or https URL with a host: anything else would end up in front of every endpoint.
std::string serverUrlCheck(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    std::string_view s(scheme);
    if (url.rfind(s, 0) == 0 && url.size() > s.size() && url[s.size()] != '/') return "";
  }
  return "takes an http:// or https:// URL with a host, not " + url;
}

OptionRegistrar serverOption("server",
                             "a real app server's base URL, http:// or https:// (default: the fake "
                             "servers on loopback)",
                             OptionKind::Value, "run", {.name = "URL", .check = serverUrlCheck});

// Every server environment of the configuration points at this session's app server, so
// registration in the host talks to it. With the fake server, the account pages point at it
// too, so a session on loopback sends nothing off this machine.
void pointEnvironmentsAt(const std::string& base, bool accountPagesToo) {
  base::Value doc = base::Value::object();
  if (auto data = store::readFile(AppConfig::defaultPath())) {
    auto parsed = base::Value::parse(*data, nullptr, false);
    if (parsed.is_object()) doc = std::move(parsed);
  }
  for (const char* env : {"DEVELOPMENT", "STAGING", "PRODUCTION"}) doc["environments"][env] = base;
  if (accountPagesToo) {
    for (const char* kind : {"test", "production"}) {
      doc[kind]["accountPage"] = base + "account.php";
      doc[kind]["installManifest"] = base + "app.plist";
    }
  }
  base::SingletonRegistry::set<AppConfig>(std::make_shared<AppConfig>(std::move(doc)));
}

Registrar bootServers(10, [](HostContext& ctx) {
  std::string server = ctx.option("server");
  if (!server.empty() && server != "1") {
    if (server.back() != '/') server += '/';
    gBase = server;
    *ctx.out << "app server: " << gBase << "\n";
  } else {
    gFakeApp = std::make_shared<sim::FakeAppServer>();
    gLoopback = std::make_unique<sim::LoopbackServer>(gFakeApp);
    if (!gLoopback->start()) {
      *ctx.out << "cannot start the fake app server on loopback\n";
      return;
    }
    gBase = gLoopback->baseUrl();
    *ctx.out << "fake app server on " << gBase << "\n";
  }
  net::HttpClient::setShared(std::make_shared<net::CurlHttpClient>());
  pointEnvironmentsAt(gBase, gFakeApp != nullptr);
  // A home kept from an earlier session points at that session's server.
  auto& defaults = store::UserDefaults::standard();
  if (defaults.has(SettingsKey::URL)) defaults.setString(SettingsKey::URL, gBase);
  atShutdown([](HostContext&) {
    // Closing the client's connections first lets the server stop at once.
    net::HttpClient::setShared(nullptr);
    if (gLoopback) gLoopback->stop();
    gLoopback.reset();
    gFakeApp.reset();
  });
});

// The demo's first scene: one request through the server client, in plain words.
Registrar serverScene("Server client", 10, [](HostContext& ctx) {
  auto& out = *ctx.out;
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::URL, gBase);
  if (gFakeApp) gFakeApp->setState("latestAppVersion", "1.1.0");
  out << "sandbox: " << store::Sandbox::home().string() << "\n";
  out << "clock:   " << text::formatDate("yyyy-MM-dd HH:mm:ss", ctx.loop->now()) << " (virtual)\n";
  out << "URL = " << defaults.stringForKey(SettingsKey::URL) << "\n";

  std::string answer;
  auto obs = base::NotificationCenter::defaultCenter().addObserver(
      "versionUpdateIOS.do", [&](const base::Notification& n) {
        const auto& r = n.userInfo;
        std::string code = r.contains("statusCode") ? base::toJsonText(r["statusCode"]) : "?";
        answer = "app    <- notification \"versionUpdateIOS.do\": statusCode " + code;
        if (code == "200007")
          answer += " (a newer app version, " + r.value("versionCode", "?") + ", is published)";
        else if (code == "200008")
          answer += " (the installed app is current)";
      });
  out << "app    -> NetworkService downloadAppVersion (version "
      << AppConfig::shared()->appVersion() << ")\n";
  NetworkService::shareServeUtil()->downloadAppVersion();
  ctx.wait(1);
  if (gFakeApp) {
    for (const auto& rec : gFakeApp->requestsTo("versionUpdateIOS.do")) {
      out << "server <- " << rec.method << " " << rec.path;
      for (const auto& [k, v] : rec.fields) out << "  " << k << "=" << v;
      out << "  [time_zone " << rec.header("time_zone") << ", time_dst " << rec.header("time_dst")
          << "]\n";
    }
  }
  out << (answer.empty() ? "app    <- no answer (the request failed)" : answer) << "\n";
  // The app's own version is the latest again, so the home screen's update question does not
  // cover the scenes that follow.
  if (gFakeApp) gFakeApp->setState("latestAppVersion", AppConfig::shared()->appVersion());
});

}  // namespace

std::shared_ptr<sim::FakeAppServer> fakeAppServer() {
  return gFakeApp;
}

std::vector<sim::LoopbackServer*> loopbackServers() {
  std::vector<sim::LoopbackServer*> out;
  if (gLoopback) out.push_back(gLoopback.get());
  if (auto* account = accountLoopback()) out.push_back(account);
  return out;
}
std::string appServerBase() {
  return gBase;
}

std::string describeSetting(const std::string& key, const base::Value& value) {
  if (value.is_null()) return "(not set)";
  if (SettingsKey::isConfidential(key)) return "(hidden)";
  // The profile may hold health values: show which members it has, not their values.
  if (key == SettingsKey::PersonInfomation && value.is_object()) {
    std::string names;
    for (const auto& [k, v] : value.items()) names += (names.empty() ? "" : ", ") + k;
    return "(profile with members: " + names + ")";
  }
  return value.dump(-1, ' ', false, base::Value::error_handler_t::replace);
}

}  // namespace host
