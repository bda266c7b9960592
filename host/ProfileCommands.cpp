// The profile screen and form in the host: `open UserInfoController` / `open UserInfoView`,
// `server profile` to read or set the profile the fake account server keeps for the session's
// maker account, and the demo scene: the profile opened from the side menu, edited and saved.
#include <ostream>
#include <string>
#include <vector>

#include "app/account/UserInfoController.h"
#include "app/account/UserInfoModel.h"
#include "app/account/UserInfoView.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/HostCommands.h"
#include "host/LaunchCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ScrollView.h"
#include "sim/servers/AccountProfiles.h"

namespace host {
namespace {

std::string L(const char* key) {
  return text::localized(key);
}

// The page file the profile requests go to, as the fake account server names it.
std::string profilePageFile() {
  std::string page = UserInfoModel::profilePage();
  return page.substr(page.rfind('/') + 1);
}

std::string makerId() {
  return store::UserDefaults::standard().stringForKey(SettingsKey::PlenzUserID);
}

void printProfile(std::ostream& out, const base::Value& profile) {
  if (!profile.is_object()) {
    out << "  (no profile saved)\n";
    return;
  }
  for (const char* field : sim::AccountProfiles::kFields)
    if (profile.contains(field))
      out << "  " << field << " = "
          << (profile[field].is_string() ? profile[field].get<std::string>()
                                         : profile[field].dump())
          << "\n";
}

// The profile the fake account server keeps for the session's maker account at start: an
// Italian user with her own address and number ("country" is a zero-based row of the country
// list, Italy 15; "intPhonePrefix" a one-based row of the dialling codes, +39 is 16).
base::Value sampleProfile() {
  return {{"name", "Ada"},
          {"surname", "Rossi"},
          {"datebirth", "1984-05-17"},
          {"weight", "70.9"},
          {"um_weight", L("info_kg")},
          {"height", "170"},
          {"um_height", L("info_cm")},
          {"country", "15"},
          {"race", "white"},
          {"gender", L("user_gender_female")},
          {"orientation", "0"},
          {"hand", L("user_hand_right")},
          {"email", "user1@zuvo.example"},
          {"intPhonePrefix", "16"},
          {"phoneNumber", "3351234567"},
          {"bloodGroup", "A+"},
          {"bloodPressureMax", "124"},
          {"bloodPressureMin", "80"}};
}

// In `run` as a registered user, and in the demo for its registered user (maker account 1),
// after the servers and before the app starts: the account server holds a profile for the
// maker account (unless one was set already).
Registrar seedProfileStep(60, [](HostContext& ctx) {
  auto account = fakeAccountServer();
  std::string maker;
  if (ctx.mode == "run" && ctx.has("maker-id")) maker = ctx.option("maker-id");
  if (ctx.mode == "demo") maker = "1";
  if (!account || maker.empty()) return;
  for (const char* page :
       {sim::FakeAccountServer::kProductionPage, sim::FakeAccountServer::kTestPage})
    if (sim::AccountProfiles::profile(*account, page, maker).is_null())
      sim::AccountProfiles::setProfile(*account, page, maker, sampleProfile());
});

ScreenRegistrar profileScreen("UserInfoController", [](HostContext&) {
  auto screen = std::make_shared<UserInfoController>();
  screen->setIsModal(false);
  return screen;
});

// The form is taller than the window: as on its screen, it lies in a scroll view.
ViewRegistrar profileForm("UserInfoView", [](HostContext&) -> std::shared_ptr<ui::View> {
  double w = ui::Screen::width();
  auto scroller = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, w, ui::Screen::height() - 64});
  scroller->setBackgroundColor(ui::Color::white());
  scroller->addSubview(UserInfoView::initWithFrame({0, 0, w, UserInfoController::kFormHeight}));
  scroller->setContentSize({w, UserInfoController::kFormHeight});
  return scroller;
});

Registrar profileCmd(
    "server", "profile",
    "server profile [FIELD=VALUE ...]   the profile the account server keeps for the user",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto account = fakeAccountServer();
      if (!account || makerId().empty()) {
        *ctx.out << "no fake account server or no registered user\n";
        return;
      }
      if (!args.empty()) {
        base::Value kept = sim::AccountProfiles::profile(*account, profilePageFile(), makerId());
        if (!kept.is_object()) kept = base::Value::object();
        for (const auto& a : args) {
          auto eq = a.find('=');
          if (eq == std::string::npos) {
            *ctx.out << "usage: server profile [FIELD=VALUE ...]\n";
            return;
          }
          kept[a.substr(0, eq)] = a.substr(eq + 1);
        }
        sim::AccountProfiles::setProfile(*account, profilePageFile(), makerId(), kept);
      }
      *ctx.out << "profile of maker account " << makerId() << ":\n";
      printProfile(*ctx.out, sim::AccountProfiles::profile(*account, profilePageFile(), makerId()));
    });

Registrar profileScene("Profile from the side menu", 84, [](HostContext& ctx) {
  static Demo d(ctx, "profile-");
  auto account = fakeAccountServer();
  if (!account || !AppDelegate::current()) {
    *ctx.out << "no fake account server or no app: skipped\n";
    return;
  }
  if (makerId().empty()) writeRegistration("1", "1");
  auto& out = *ctx.out;
  d.say("The account server holds the user's profile; the phone has no copy yet.");
  sim::AccountProfiles::setProfile(*account, profilePageFile(), makerId(), sampleProfile());
  printProfile(out, sim::AccountProfiles::profile(*account, profilePageFile(), makerId()));
  store::UserDefaults::standard().removeObjectForKey(SettingsKey::PersonInfomation);
  account->clearLog();

  d.say("The user opens the side menu and picks the profile.");
  d.openMenu();
  ui::Driver driver;
  if (!driver.findByText(L("fuc_menu_persona"))) d.tap(L("homeLeft_f_label"));
  d.tap(L("fuc_menu_persona"));
  d.wait(1, "the form asked the account server for the profile");
  for (const auto& r : account->requestsFor("get_profile"))
    out << "  account server <- " << describeLoggedRequest(r) << "\n";
  d.shot("profile");

  auto front = AppDelegate::current()->window->frontController();
  auto screen = std::dynamic_pointer_cast<UserInfoController>(front);
  if (!screen || !screen->userinfoView) {
    out << "  the profile screen is not shown\n";
    return;
  }
  auto form = screen->userinfoView;
  d.say("The user switches the weight to pounds and back: the kilograms stay as they were.");
  d.tapView(form->lbBtn, L("info_lb"));
  out << "  weight: " << form->weightNumber->text() << " " << form->weightLabel->text() << "\n";
  d.shot("pounds");
  d.tapView(form->kgBtn, L("info_kg"));
  out << "  weight: " << form->weightNumber->text() << " " << form->weightLabel->text() << "\n";

  d.say("The user corrects the surname and saves.");
  driver.typeInto(form->surNameTF, " Bianchi");
  form->endEditing(true);
  ctx.wait(0);
  d.shot("edited");
  d.tapView(form->completedButton, L("info_save"));
  d.wait(1, "the account server took the profile; the screen closed");
  for (const auto& r : account->requestsFor("personal_info"))
    out << "  account server <- " << describeLoggedRequest(r) << "\n";
  out << "  the account server keeps:\n";
  printProfile(out, sim::AccountProfiles::profile(*account, profilePageFile(), makerId()));
  d.shot("saved");
  d.say("The user closes the side menu: the home screen again.");
  d.tapAt({350, 333}, "the home screen beside the menu");
  d.wait(1);
});

}  // namespace
}  // namespace host
