// The settings screen and the maker account in the host: the fake account server learns the
// sign salt and keeps maker accounts (`server maker-account`); the settings screen and the
// pages it opens are reachable by `open`; the demo links, looks up and unlinks the maker
// account from the settings screen and logs out.
#include <memory>
#include <string>

#include "app/account/AboutZuvoController.h"
#include "app/account/KZRAcountvc.h"
#include "app/account/PluginSearchVC.h"
#include "app/account/RegisteringZuvoVC.h"
#include "app/account/SettingsViewController.h"
#include "app/account/kzrPasswordView.h"
#include "app/account/kzrUnlinkController.h"
#include "app/account/kzrWebView.h"
#include "app/core/AppConfig.h"
#include "app/shell/AppDelegate.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/HostCommands.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/servers/MakerAccountLinks.h"

namespace host {
namespace {

// Sets up the fake account server for maker accounts, makes the settings and account screens
// openable by class name, and runs a scene that links an account, unlinks it and logs out. The
// scene works on the app's own screens: it types into the fields of the controller or popup it
// finds in front and taps buttons by their localized text. Each step relies on the screen the step
// before left open, so it stops early when the link screen or the password prompt does not appear.
// It starts from the home screen and ends with the user logged out.
constexpr const char* kDemoMakerMail = "anna@maker.example";
// Used three times in the scene: to create the account, to link it and to confirm the unlinking.
// All three must agree, or the server would be asked about a password it was not given.
constexpr const char* kDemoMakerPassword = "blue-river-7";

std::string L(const char* key) {
  return text::localized(key);
}

// After the account server is up (11).
Registrar bootMakerAccounts(12, [](HostContext&) {
  if (auto account = fakeAccountServer())
    sim::MakerAccountLinks::setSignSalt(*account, AppConfig::shared()->makerSignSalt());
});

Registrar makerAccountCmd(
    "server", "maker-account",
    "server maker-account EMAIL PASSWORD   a maker account the link screens can link",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto account = fakeAccountServer();
      // The server is tested first because it is dereferenced below. Exactly two arguments are
      // taken and the e-mail may not be empty.
      if (!account || args.size() != 2 || args[0].empty()) {
        *ctx.out << "usage: server maker-account EMAIL PASSWORD (with the fake account server)\n";
        return;
      }
      sim::MakerAccountLinks::addMakerAccount(*account, args[0], args[1]);
      *ctx.out << "maker account " << args[0] << " added\n";
    });

// Like the registrations below, this makes a new controller at each `open`, so no state is carried
// over from an earlier one.
ScreenRegistrar settingsScreen("SettingsViewController", [](HostContext&) {
  return std::make_shared<SettingsViewController>();
});
ScreenRegistrar unlinkScreen("kzrUnlinkController",
                             [](HostContext&) { return std::make_shared<kzrUnlinkController>(); });
ScreenRegistrar linkAndPairScreen("RegisteringZuvoVC", [](HostContext&) {
  return std::make_shared<RegisteringZuvoVC>();
});
ScreenRegistrar lostPasswordScreen("kzrWebView",
                                   [](HostContext&) { return std::make_shared<kzrWebView>(); });
ScreenRegistrar aboutScreen("AboutZuvoController",
                            [](HostContext&) { return std::make_shared<AboutZuvoController>(); });
ScreenRegistrar pluginScreen("PluginSearchVC",
                             [](HostContext&) { return std::make_shared<PluginSearchVC>(); });

// The screen in front: the end of the presented chain, or the top of its navigation stack.
std::shared_ptr<ui::ViewController> frontScreen() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  auto vc = delegate->window->rootViewController();
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  // A navigation controller is only a container; returning its top lets callers cast straight to
  // the screen class they expect.
  if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
    return nav->topViewController();
  return vc;
}

// The popup on the key window, if one of that kind is shown.
template <class Popup>
std::shared_ptr<Popup> shownPopup() {
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->window) return nullptr;
  // Only direct subviews of the window are looked at, and the first of the wanted type wins; a
  // popup nested deeper is not found.
  for (const auto& v : delegate->window->subviews())
    if (auto p = std::dynamic_pointer_cast<Popup>(v)) return p;
  return nullptr;
}

Registrar settingsScene("Settings: the maker account and log-out", 99, [](HostContext& ctx) {
  auto& out = *ctx.out;
  auto account = fakeAccountServer();
  auto delegate = AppDelegate::current();
  // The side menu controller is the window's root only while the home screen is up, and the scene
  // begins by opening that menu.
  if (!account || !delegate ||
      delegate->window->rootViewController() != delegate->sideMenuViewController) {
    out << "no fake account server or not on the home screen: skipped\n";
    return;
  }
  sim::MakerAccountLinks::addMakerAccount(*account, kDemoMakerMail, kDemoMakerPassword);
  // Cleared here so that the link requests printed further down are only those this scene caused.
  account->clearLog();
  Demo d(ctx, "settings-", 2);
  ui::Driver driver;

  d.say("The user opens the settings from the side menu.");
  d.openMenu();
  d.tap(L("fuc_menu_set"));
  d.wait(1);
  d.shot("settings");

  d.say("Maker account: the account server knows no link yet, so the link screen opens.");
  d.tap(L("kzr"));
  d.wait(1);
  // The cast is also the check that the tap led to the link screen: any other screen in front
  // gives null and ends the scene.
  auto link = std::dynamic_pointer_cast<KZRAcountvc>(frontScreen());
  if (!link) {
    out << "  the link screen did not open\n";
    return;
  }
  d.shot("link-screen");
  d.say("The user types the maker account's e-mail and password and links.");
  driver.typeInto(link->emailTextField, kDemoMakerMail);
  driver.typeInto(link->passwordTextField, kDemoMakerPassword);
  // Ends editing so that the fields give up the keyboard before the button is tapped.
  link->view()->endEditing(true);
  d.tap(L("plenz_account_add_account"));
  d.wait(1, "the account server checked the sign and linked the accounts");
  // Prints nothing when no link request reached the server, so a missing line here shows that the
  // app never sent one.
  for (const auto& r : account->requestsFor("joinzuvo"))
    out << "  account server <- " << describeLoggedRequest(r) << "\n";
  d.shot("linked");
  d.tap("OK");
  d.wait(1);
  d.shot("unlink-screen");

  d.say("The user unlinks again: the prompt asks for the password.");
  d.tap(L("kzr_unlink"));
  d.wait(0.5);
  // The prompt is a view laid on the window, not a presented controller, so frontScreen would not
  // find it.
  auto prompt = shownPopup<kzrPasswordView>();
  if (!prompt) {
    out << "  no password prompt\n";
    return;
  }
  driver.typeInto(prompt->password, kDemoMakerPassword);
  prompt->endEditing(true);
  d.tap(L("kzr_unlink_confirm"));
  d.wait(1, "the account server removed the link");
  d.shot("unlinked");
  d.tap("OK");
  d.wait(1);
  // Goes back to the first screen of the stack in one step, however many pages the unlinking left
  // open, so that the log-out button can be tapped next. Either pointer may be null, and then
  // nothing is popped.
  if (auto nav = frontScreen() ? frontScreen()->navigationController() : nullptr)
    nav->popToRootViewController(true);
  d.wait(1);

  d.say("Log out: the app forgets the account and shows the registration screen.");
  // Logging out asks first, so it takes two taps. It has to come last, since the steps above need
  // the logged-in user.
  d.tap(L("set_exit"));
  d.wait(0.5);
  d.shot("log-out-question");
  d.tap(L("confirm_btn_str"));
  d.wait(1);
  d.shot("registration-after-log-out");
});

}  // namespace
}  // namespace host
