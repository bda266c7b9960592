// The app itself in the host: it is launched after the platform, the servers and the radio
// are up, as a registered user when --user and --maker-id are given (otherwise on the
// registration screen); commands open the side menu and move the app between the foreground
// and the background.
#include "host/LaunchCommands.h"
#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/shell/AppDelegate.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/BackgroundExecution.h"
#include "platform/text/Digest.h"
#include "platform/ui/Application.h"

namespace host {

void writeRegistration(const std::string& userId, const std::string& makerId) {
  auto& defaults = store::UserDefaults::standard();
  std::string vendor = QDBaseView::identifierForVendor();
  defaults.setString(SettingsKey::URL, appServerBase());
  defaults.setString(SettingsKey::uuid, vendor);
  defaults.setString(SettingsKey::orig_token,
                     text::md5Hex(AppConfig::shared()->registrationSalt() + vendor));
  defaults.setString(SettingsKey::registeredWith, "user" + userId + "@zuvo.example");
  defaults.setString(SettingsKey::UserIDZuvo, userId);
  defaults.setString(SettingsKey::PlenzUserID, makerId);
  // The profile kept on the phone is the account's own: the home screen downloads it.
  defaults.removeObjectForKey(SettingsKey::PersonInfomation);
}

void launchApp(HostContext& ctx) {
  ui::Application::shared()->setExitHandler([&ctx](int) { ctx.quit = true; });
  AppDelegate::launchApplication();
  ctx.loop->runUntilIdle();
}

namespace {

// Ids are whole numbers above zero on both servers (and fit their 32-bit fields).
constexpr long long kMaxId = 2147483647;
OptionRegistrar userOption("user",
                           "start as this registered user id, 1 to 2147483647 (with --maker-id)",
                           OptionKind::Value, "run",
                           {.name = "N", .check = wholeNumber(1, kMaxId), .needs = "maker-id"});
OptionRegistrar makerOption("maker-id",
                            "the registered user's maker-account id, 1 to 2147483647 (with --user)",
                            OptionKind::Value, "run",
                            {.name = "N", .check = wholeNumber(1, kMaxId), .needs = "user"});

// In `run` the app starts once the platform, the servers and the radio are up; the demo
// launches it from its scenes.
Registrar launchStep(100, [](HostContext& ctx) {
  if (ctx.mode != "run") return;
  if (ctx.has("user") && ctx.has("maker-id"))
    writeRegistration(ctx.option("user"), ctx.option("maker-id"));
  launchApp(ctx);
  *ctx.out << (AppDelegate::isRegistered() ? "app started: home screen\n"
                                           : "app started: registration screen\n");
});

Registrar menuCmd("menu", "menu                  open the side menu (key escape closes it)",
                  [](HostContext& ctx, const auto&) {
                    auto delegate = AppDelegate::current();
                    if (!delegate || !delegate->home || !delegate->home->isViewLoaded()) {
                      *ctx.out << "no side menu on screen\n";
                      return;
                    }
                    delegate->home->presentLeftMenu();
                    ctx.loop->runUntilIdle();
                  });

Registrar backgroundCmd("background", "background            leave the app (it keeps running)",
                        [](HostContext& ctx, const auto&) {
                          sys::BackgroundExecution::shared().setInBackground(true);
                          ui::Application::shared()->enterBackground();
                          ctx.loop->runUntilIdle();
                        });

Registrar foregroundCmd("foreground", "foreground            come back to the app",
                        [](HostContext& ctx, const auto&) {
                          ui::Application::shared()->enterForeground();
                          sys::BackgroundExecution::shared().setInBackground(false);
                          ctx.loop->runUntilIdle();
                        });

}  // namespace
}  // namespace host
