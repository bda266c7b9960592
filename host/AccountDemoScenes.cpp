// The demo's registration: a new user opens the app, registers by e-mail, reads the PIN the
// account server sent, types it, and reaches the home screen. The wearable stays out of range
// meanwhile and comes back for the scenes that follow.
#include <string>

#include "app/account/RegisterController.h"
#include "app/account/SendMessageController.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/DeviceCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "host/LaunchCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace host {
namespace {

// Buttons are tapped by their localized text, so the scene looks labels up by key rather than
// fixing one language.
std::string L(const char* key) {
  return text::localized(key);
}

constexpr const char* kAddress = "anna@zuvo.example";

// The steps build on each other: each screen must be up before its fields are used, so a missing
// server, screen or PIN prints a reason and ends the scene.
Registrar registrationScene("Registration by e-mail", 23, [](HostContext& ctx) {
  auto& out = *ctx.out;
  auto account = fakeAccountServer();
  if (!account) {
    out << "no fake account server: skipped\n";
    return;
  }
  Demo d(ctx, "reg-", 1);
  auto wearable = simulatedWearable();
  if (wearable) wearable->setInRange(false);
  // Emptied so that the requests printed later come from this scene alone.
  account->clearLog();
  if (auto app = fakeAppServer()) app->clearLog();

  d.say("A new user opens the app: it starts on the registration screen.");
  launchApp(ctx);
  auto delegate = AppDelegate::current();
  auto reg = delegate ? delegate->registerController : nullptr;
  // A user who is already registered may get no registration screen, and the fields typed into
  // below need a loaded view.
  if (!reg || !reg->isViewLoaded()) {
    out << "the registration screen is not shown: skipped\n";
    return;
  }
  d.shot("registration");

  d.say("The user picks the e-mail tab and types the address twice.");
  d.tap(L("reg_email"));
  ui::Driver driver;
  driver.typeInto(reg->emailTF, kAddress);
  driver.typeInto(reg->repeatEmailTF, kAddress);
  reg->view()->endEditing(true);
  ctx.wait(0);
  d.shot("email-typed");
  d.tap(L("reg_pin"));
  d.wait(1, "the account server answered; it sent a PIN");
  for (const auto& r : account->requestsFor("regist_zuvo"))
    out << "  account server <- " << describeLoggedRequest(r) << "\n";
  auto box = account->outbox();
  // back() on an empty list is undefined, so this test must come before the newest message is
  // used.
  if (box.empty()) {
    out << "  no PIN was sent\n";
    return;
  }
  out << "  outbox: " << box.back().channel << " to " << box.back().to << ": " << box.back().text
      << "\n";
  d.shot("pin-screen");

  // The cast gives null both when nothing is presented and when another kind of screen is, so one
  // test covers both.
  auto pin = std::dynamic_pointer_cast<SendMessageController>(reg->presentedViewController());
  if (!pin) {
    out << "  the PIN screen is not shown\n";
    return;
  }
  d.say("The user types the PIN from the e-mail and confirms.");
  // Taken from the same copy of the outbox that was printed, so the PIN typed is the one shown.
  driver.typeInto(pin->msgTF, box.back().pin);
  pin->view()->endEditing(true);
  ctx.wait(0);
  d.shot("pin-typed");
  // The host starts the account server with newAccountUpdate at "1", so this new address counts as
  // an existing account and the PIN leads home. After `server account-update 0` the road goes
  // through the link and profile screens instead.
  d.tap(L("reg_confirm"));
  d.wait(1, "the PIN is confirmed and the account registered with the app server");
  for (const auto& r : account->requestsFor("confirm_reg_zuvo"))
    out << "  account server <- " << describeLoggedRequest(r) << "\n";
  if (auto app = fakeAppServer())
    for (const auto& r : app->requestsTo("addUser.do"))
      out << "  app server     <- " << describeLoggedRequest(r) << "\n";
  // Clears any progress overlay before the home screen is captured.
  ui::ProgressHUD::dismiss();
  d.wait(1, "the home screen");
  // Read back from the settings to show which identifiers the registration left there.
  auto& defaults = store::UserDefaults::standard();
  out << "  PlenzUserID = " << defaults.stringForKey(SettingsKey::PlenzUserID)
      << ", UserIDZuvo = " << defaults.stringForKey(SettingsKey::UserIDZuvo)
      << ", registeredWith = " << defaults.stringForKey(SettingsKey::registeredWith) << "\n";
  out << (AppDelegate::isRegistered() ? "  registered: the home screen is the root\n"
                                      : "  not registered\n");
  d.shot("home");
  if (wearable) wearable->setInRange(true);
});

}  // namespace
}  // namespace host
