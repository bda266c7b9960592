// The account server in the host: the fake account server on a loopback port of its own, with
// every account page of the configuration (the fixed page included) pointing at it; `outbox`
// prints what the fake servers "sent"; screens of the registration are reachable by `open`.
#include "host/AccountCommands.h"

#include <sstream>

#include "app/account/KZRAcountvc.h"
#include "app/account/RegisterController.h"
#include "app/account/RegisterPhoneView.h"
#include "app/account/SendMessageController.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/base/SingletonRegistry.h"
#include "sim/servers/LoopbackServer.h"

namespace host {

namespace {

std::shared_ptr<sim::FakeAccountServer> gAccount;
std::unique_ptr<sim::LoopbackServer> gAccountLoopback;

// The account pages, the fixed one included, become pages of the loopback account server.
void pointAccountPagesAt(const std::string& base) {
  base::Value doc = AppConfig::shared()->document();
  doc["test"]["accountPage"] = base + sim::FakeAccountServer::kTestPage;
  doc["production"]["accountPage"] = base + sim::FakeAccountServer::kProductionPage;
  doc["fixedAccountPage"] = base + sim::FakeAccountServer::kProductionPage;
  doc["makerAccount"]["lostPasswordPage"] = base + sim::FakeAccountServer::kLostPasswordPage;
  base::SingletonRegistry::set<AppConfig>(std::make_shared<AppConfig>(std::move(doc)));
}

}  // namespace

sim::LoopbackServer* accountLoopback() {
  return gAccountLoopback.get();
}

namespace {

// After the app server (10) and before the app starts (100).
Registrar bootAccountServer(11, [](HostContext& ctx) {
  if (!fakeAppServer()) return;  // a real app server: the configured account pages stay
  gAccount = std::make_shared<sim::FakeAccountServer>();
  gAccount->setSalt(AppConfig::shared()->registrationSalt());
  // A new address counts as an account the maker already had, so the PIN leads home;
  // `server account-update 0` gives the new-account road through the link and profile screens.
  gAccount->setState("newAccountUpdate", "1");
  gAccountLoopback = std::make_unique<sim::LoopbackServer>(gAccount);
  if (!gAccountLoopback->start()) {
    *ctx.out << "cannot start the fake account server on loopback\n";
    gAccountLoopback.reset();
    gAccount.reset();
    return;
  }
  pointAccountPagesAt(gAccountLoopback->baseUrl());
  *ctx.out << "fake account server on " << gAccountLoopback->baseUrl() << "\n";
  atShutdown([](HostContext&) {
    if (gAccountLoopback) gAccountLoopback->stop();
    gAccountLoopback.reset();
    gAccount.reset();
  });
});

Registrar accountUpdateCmd(
    "server", "account-update",
    "server account-update 0|1|2   the \"update\" a new address is answered with (0: new)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      if (!gAccount || args.empty() || (args[0] != "0" && args[0] != "1" && args[0] != "2")) {
        *ctx.out << "usage: server account-update 0|1|2 (with the fake account server)\n";
        return;
      }
      gAccount->setState("newAccountUpdate", args[0]);
      *ctx.out << "new addresses are answered with update " << args[0] << "\n";
    });

ScreenRegistrar registerScreen("RegisterController",
                               [](HostContext&) { return std::make_shared<RegisterController>(); });
ScreenRegistrar pinScreen("SendMessageController", [](HostContext&) {
  auto pin = std::make_shared<SendMessageController>();
  pin->sendInfoStr = "user@zuvo.example";
  pin->updateStr = "1";
  return pin;
});
ScreenRegistrar linkScreen("KZRAcountvc", [](HostContext&) {
  auto link = std::make_shared<KZRAcountvc>();
  link->setIsModal(true);
  return link;
});
ViewRegistrar phoneView("RegisterPhoneView", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto v = RegisterPhoneView::initWithFrame({});
  v->setOrigin({30, 200});
  v->setBackgroundColor(ui::Color::rgb(31, 96, 128));
  return v;
});

}  // namespace

std::shared_ptr<sim::FakeAccountServer> fakeAccountServer() {
  return gAccount;
}

std::string describeLoggedRequest(const sim::RequestRecord& r) {
  std::ostringstream line;
  line << r.method << " " << r.path;
  for (const auto& [k, v] : r.fields)
    line << "  " << k << "=" << (SettingsKey::isConfidential(k) ? "(hidden)" : v);
  for (const auto& f : r.files)
    line << "  [file " << f.name << ": " << f.fileName << ", " << f.size << " bytes]";
  return line.str();
}

// The messages the fake account server "sent" (PINs): a section of the `outbox` listing.
size_t printAccountOutbox(HostContext& ctx) {
  if (!gAccount) return 0;
  auto messages = gAccount->outbox();
  for (const auto& m : messages) *ctx.out << m.channel << " to " << m.to << ": " << m.text << "\n";
  return messages.size();
}

}  // namespace host
