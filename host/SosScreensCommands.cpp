// The SOS screens in the host: `open` for the urgent-contact list, the contact form, the
// guardian settings and the guardian chooser; `server contacts` and `server guardian` to read
// the fake app server's tables; and the demo scenes of the contacts and the guardian settings.
#include <memory>
#include <string>

#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "app/sos/AddSosPeopleVC.h"
#include "app/sos/GuandianAlermView.h"
#include "app/sos/GuandianVC.h"
#include "app/sos/GuardianSettings.h"
#include "app/sos/SOSViewController.h"
#include "app/sos/TableViewCell.h"
#include "host/AccountCommands.h"
#include "host/DemoNarrator.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/People.h"
#include "sim/servers/SosContactEndpoints.h"
#include "sim/servers/SosEndpoints.h"

namespace host {
namespace {

std::string L(const char* key) {
  return text::localized(key);
}

// The stored id wins; the `user` option, itself "1" when not given, counts only while the user
// defaults hold no id. The `server` commands and the scenes' printouts thus read the table of the
// same user the app works for, even when that user registered during the session.
std::string userOf(HostContext& ctx) {
  std::string stored = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  return stored.empty() ? ctx.option("user", "1") : stored;
}

// The screens open as the side menu opens them: the root of a navigation stack of their own.
ScreenRegistrar listScreen("SOSViewController", [](HostContext&) {
  return ui::NavigationController::make(std::make_shared<SOSViewController>());
});
ScreenRegistrar formScreen("AddSosPeopleVC", [](HostContext&) {
  return ui::NavigationController::make(std::make_shared<AddSosPeopleVC>());
});
ScreenRegistrar guardianScreen("GuandianVC", [](HostContext&) {
  return ui::NavigationController::make(std::make_shared<GuandianVC>());
});
// The frame is worked out from the screen, as no screen lays the view out here: ten points are
// left free at each side and the view fills the middle half of the height. On a 320 by 480 screen
// that gives {10, 120, 300, 240}.
ViewRegistrar chooserView("GuandianAlermView", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto b = ui::Screen::bounds();
  auto v = GuandianAlermView::initWithFrame({10, b.height / 4, b.width - 20, b.height / 2});
  v->showAlermView();
  return v;
});

// The session's fake app server; none, said on the output, when the session runs without one.
std::shared_ptr<sim::FakeAppServer> appServerOrSay(HostContext& ctx) {
  auto server = fakeAppServer();
  // The message is printed here once, so a caller only tests the result for null and returns
  // without a word of its own.
  if (!server) *ctx.out << "no fake app server in this session (--server)\n";
  return server;
}

// This reads the server's table and not the app's own list, so a scene that calls it after a
// button shows what really arrived there. `server contacts` and changeContacts share it.
void printContacts(HostContext& ctx) {
  auto server = appServerOrSay(ctx);
  if (!server) return;
  std::string user = userOf(ctx);
  base::Value all = sim::SosEndpoints::contacts(*server, user);
  if (all.empty()) *ctx.out << "(user " << user << " has no urgent contacts)\n";
  // Each part is read with a default, so a contact without an e-mail key, say, prints an empty
  // part between its commas instead of ending the command. With no contacts the loop does nothing
  // and the line above stands alone.
  for (const auto& c : all) {
    *ctx.out << "contact " << c.value("id", int64_t{0}) << ": " << c.value("sosUserName", "")
             << ", " << c.value("prefix", "") << " " << c.value("sosPhoneNumber", "") << ", "
             << c.value("email", "") << ", " << c.value("country", "")
             << (c.value("isZuvo", 0) == 1 ? " (app user)" : "") << "\n";
  }
}

Registrar contactsCmd("server", "contacts",
                      "server contacts       the user's urgent contacts on the fake app server",
                      [](HostContext& ctx, const auto&) { printContacts(ctx); });

Registrar guardianCmd("server", "guardian",
                      "server guardian       the user's guardian settings and guardians saved",
                      [](HostContext& ctx, const auto&) {
                        auto server = appServerOrSay(ctx);
                        if (!server) return;
                        std::string user = userOf(ctx);
                        // A null value means that there are no settings for this user and is
                        // printed as (none); anything else is printed as the JSON the server
                        // keeps.
                        base::Value g = sim::SosContactEndpoints::guardian(*server, user);
                        *ctx.out << "guardian settings: " << (g.is_null() ? "(none)" : g.dump())
                                 << "\n";
                        *ctx.out << "guardians: "
                                 << sim::SosContactEndpoints::weCareGuardians(*server, user).dump()
                                 << "\n";
                      });

// Opens an entry of the side menu's function section; the screen it presents, or nothing.
std::shared_ptr<ui::ViewController> openFromMenu(HostContext& ctx, Demo& d, int row) {
  // The screen is reached by the user's own path: the home screen presents the menu, a row is
  // selected, and the menu presents the screen. Each missing link on the way gives null, which the
  // scenes turn into a "did not open" line.
  auto delegate = AppDelegate::current();
  if (!delegate || !delegate->home || !delegate->sideMenuViewController) return nullptr;
  delegate->home->presentLeftMenu();
  ctx.wait(1);
  auto menu = std::dynamic_pointer_cast<ZuvoLeftViewController>(
      delegate->sideMenuViewController->leftMenuViewController());
  if (!menu) return nullptr;
  ui::Driver driver;
  // Section 1 is the function section. The scenes pass row 4 for the contact list and row 5 for
  // the guardian settings, so a change of the menu's order has to be followed in both calls.
  driver.selectRow(menu->tableView, {1, row});
  d.wait(1, "the screen is open");
  // The menu presents a navigation controller, not the screen itself, so the screen is the top of
  // that stack. The callers cast the result to the class they expect, which also catches a row
  // that opened another screen.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(menu->presentedViewController());
  return nav ? nav->topViewController() : nullptr;
}

// Undoes openFromMenu in reverse order: first the presented stack is dismissed, then the menu
// beneath it is hidden, so the next scene starts from the home screen. A null screen skips the
// first step but still hides the menu.
void closeScreen(HostContext& ctx, const std::shared_ptr<ui::ViewController>& screen) {
  auto nav = screen ? screen->navigationController() : nullptr;
  if (nav) nav->dismissViewController(false);
  if (auto delegate = AppDelegate::current(); delegate && delegate->sideMenuViewController)
    delegate->sideMenuViewController->hideMenuViewController();
  ctx.wait(1);
}

// A tap on a view inside a table row, where the driver reads the row as a whole.
void tapInRow(Demo& d, const std::shared_ptr<ui::View>& v, const std::string& what) {
  // A view without a superview has no place in the window, so there is no point to tap. The frame
  // is in the superview's coordinates and is converted to the window's: a button at {200, 10, 40,
  // 20} in a row that starts at (0, 300) is tapped at (220, 320).
  if (!v || !v->superview()) return;
  ui::Rect r = v->superview()->convertRect(v->frame(), nullptr);
  d.tapAt({r.midX(), r.midY()}, what);
}

// The contact list's cell of a row.
std::shared_ptr<TableViewCell> contactCell(SOSViewController& list, size_t row) {
  // The result is null when the table has no cell to give for the row or the cell is of another
  // class; the scene checks it before it touches the cell's buttons.
  return std::dynamic_pointer_cast<TableViewCell>(
      list.myTableView->cellForRowAtIndexPath({0, static_cast<int>(row)}));
}

// The contact form with its typing done: the keyboard goes and the form is shot.
void formTyped(HostContext& ctx, Demo& d, AddSosPeopleVC& form, const std::string& shot) {
  form.view()->endEditing(true);
  ctx.wait(0);
  d.shot(shot);
}

// A button that changes the contacts, then the list it leads back to and the server's table.
void changeContacts(HostContext& ctx, Demo& d, const char* button, double seconds,
                    const std::string& why, const std::string& shot) {
  // The button is named by its localization key, and the tap looks for the text in the language in
  // use. The table is printed last, after the wait, so that the request the button started has had
  // its time to reach the server.
  d.tap(L(button));
  d.wait(seconds, why);
  d.shot(shot);
  printContacts(ctx);
}

// The three steps build on each other: the contact that is added is the one edited and then
// deleted, so a full run leaves the list as it was found. A step whose form or cell is not there
// ends the scene, since the later ones would act on another row.
Registrar contactsScene("Urgent contacts: add, edit and delete", 74, [](HostContext& ctx) {
  auto server = fakeAppServer();
  auto account = fakeAccountServer();
  if (!AppDelegate::current() || !AppDelegate::isRegistered() || !server || !account) {
    *ctx.out << "no registered user with the fake servers: skipped\n";
    return;
  }
  Demo d(ctx, "sos-contacts-", 1);
  d.say("Marco uses the app too; his phone number is known to the account server.");
  sim::Person marco;
  marco.id = 88;
  marco.name = "Marco";
  marco.prefix = "0039";
  marco.phone = "3471234567";
  marco.email = "marco@example.com";
  // Marco goes into both servers' tables before the form is sent, because the add step looks his
  // number up on the account server. Done later, the lookup would not find him and the contact
  // would be saved without the mark of an app user.
  sim::People::addUser(*server, account.get(), marco);

  d.say("The user opens SOS in the side menu: the list shows the contacts the server holds.");
  auto list = std::dynamic_pointer_cast<SOSViewController>(openFromMenu(ctx, d, 4));
  if (!list) {
    *ctx.out << "the contact list did not open: skipped\n";
    return;
  }
  d.shot("list");
  // At the limit the form would never open, so the scene leaves early and closes the list itself.
  // With one or two contacts it goes on, and the new one takes the next free row.
  if (list->urgentArray.size() >= SOSViewController::kMaxContacts) {
    *ctx.out << "three contacts already: the add button does nothing\n";
    closeScreen(ctx, list);
    return;
  }

  d.say("Add: name, country, phone number; the account page finds Marco among the app's users.");
  d.tapView(list->addPeopleButton, "the add button");
  auto nav = list->navigationController();
  auto form = nav ? std::dynamic_pointer_cast<AddSosPeopleVC>(nav->topViewController()) : nullptr;
  if (!form) return;
  ui::Driver driver;
  driver.typeInto(form->textFieldName, "Marco");
  d.tapView(form->counteyButton, "Country");
  d.tap("Italy");
  driver.typeInto(form->textFieldphonenumber, marco.phone);
  formTyped(ctx, d, *form, "form-filled");
  changeContacts(ctx, d, "set_urgent_adduser", 2,
                 "looked up, saved on the server, back on the list", "list-after-add");

  // The new contact is taken to be the last row: with two before it the size is 3 and the row 2.
  // The delete step uses the same index, which relies on the edit keeping the order.
  size_t row = list->urgentArray.size() - 1;
  auto cell = contactCell(*list, row);
  if (!cell) return;
  d.say("Edit: Marco's e-mail address is added.");
  tapInRow(d, cell->editButton, "the edit button of Marco's row");
  ctx.wait(1);
  // The form of the add step has been left by now, so the one the edit button opened is read
  // afresh from the stack. `nav` needs no test here: the first form could only be found through
  // it.
  form = std::dynamic_pointer_cast<AddSosPeopleVC>(nav->topViewController());
  if (!form) return;
  driver.typeInto(form->textFieldemail, marco.email);
  formTyped(ctx, d, *form, "form-edit");
  changeContacts(ctx, d, "set_urgent_edituser", 2, "saved on the server, back on the list",
                 "list-after-edit");

  d.say("Delete: the row's delete button, then Yes.");
  // The cell is fetched again because the list has been shown anew since the edit, and a cell kept
  // from before need not be the one now in the row. The tap point comes from the button's place in
  // the window, so a stale cell could send it elsewhere.
  cell = contactCell(*list, row);
  if (!cell) return;
  tapInRow(d, cell->deleteButton, "the delete button of Marco's row");
  ctx.wait(1);
  d.shot("delete-question");
  changeContacts(ctx, d, "Measurement_buttonYES", 1,
                 "deleted on the server and in the contact file", "list-after-delete");
  closeScreen(ctx, list);
});

Registrar guardianScene("Guardian limits and who is alerted", 76, [](HostContext& ctx) {
  if (!AppDelegate::current() || !AppDelegate::isRegistered() || !fakeAppServer()) {
    *ctx.out << "no registered user with the fake servers: skipped\n";
    return;
  }
  Demo d(ctx, "guardian-", 1);
  d.say("The user opens Guardians in the side menu: the stored limits, or the defaults.");
  auto vc = std::dynamic_pointer_cast<GuandianVC>(openFromMenu(ctx, d, 5));
  if (!vc) {
    *ctx.out << "the guardian settings did not open: skipped\n";
    return;
  }
  d.shot("settings");

  // A limit field opens its list of values; the value is picked from it as a finger would.
  auto pick = [&](const std::shared_ptr<ui::TextField>& field, const std::string& what,
                  const std::string& value, const char* shot = nullptr) {
    // The tap has to come first: the fields share one table, and `tableArray` holds the values of
    // the field opened last.
    d.tapView(field, what);
    if (shot) d.shot(shot);
    for (size_t i = 0; i < vc->tableArray.size(); ++i) {
      if (vc->tableArray[i] != value || !vc->tableview) continue;
      auto cell = vc->tableview->cellForRowAtIndexPath({0, static_cast<int>(i)});
      d.tapView(cell, value);
      return;
    }
    *ctx.out << "  [" << value << " is not in the list]\n";
    // A step that could not be done is counted as well as printed, so the run as a whole can tell
    // that the demo did not go as told.
    ++ctx.untapped;
  };
  d.say("The upper heart-rate limit: the field opens its list of values; 120 is picked.");
  pick(vc->tf_3_1, "the upper heart-rate field", "120", "value-list");

  // The lower diastolic limit is picked above the upper one: the save is refused on screen.
  std::string upper = vc->tf_1_1->text(), keep = vc->tf_1_0->text(), above;
  // Takes the first value strictly above the upper limit: with an upper limit of 90 and a list of
  // 85, 90, 95, it is 95. If there is no such value `above` stays empty, and the pick below
  // reports that it is not in the list.
  for (const auto& v : vc->array_2_0)
    if (above.empty() && GuardianSettings::integerValue(v) > GuardianSettings::integerValue(upper))
      above = v;
  d.say("A lower diastolic limit above the upper one (" + above + " over " + upper +
        ") is refused.");
  pick(vc->tf_1_0, "the lower diastolic field", above);
  auto posts = [] { return fakeAppServer()->requestLog().size(); };
  // The log's length is noted before the save and compared after it. An equal length proves that
  // the refusal happened in the app, before any request left it.
  size_t sent = posts();
  d.tapView(vc->saveButton, L("GuardianVC_ADD"));
  d.wait(0.5);
  // The status is read half a second after the tap, while the message is still up; the longer wait
  // further down lets it go before the next field is tapped.
  std::string shown = ui::ProgressHUD::status();
  *ctx.out << "  the screen says: " << (shown.empty() ? "(nothing)" : shown)
           << (posts() == sent ? "; nothing was sent" : "; the limits were sent") << "\n";
  if (shown.find(L("GuardianVC_message_2")) == std::string::npos) ++ctx.untapped;
  d.shot("refused");
  d.wait(2, "the message went away");
  // The old lower limit is put back, as the save at the end of the scene would otherwise be
  // refused by the same check.
  pick(vc->tf_1_0, "the lower diastolic field", keep);

  d.say("The urgent contacts are alerted too; then the followers box opens the chooser.");
  d.tapView(vc->button2, L("GuardianVC_sosfunction"));
  d.tapView(vc->button3, L("GuardianVC_followers"));
  d.wait(1, "the follower list has come");
  d.shot("chooser");
  if (vc->chooser) d.tapView(vc->chooser->okButton, L("GuardianVC_OK"));
  ctx.wait(1);
  d.tapView(vc->saveButton, L("GuardianVC_ADD"));
  d.wait(1, "saved on the server and stored");
  d.shot("saved");
  *ctx.out << "stored: " << store::UserDefaults::standard().objectForKey("GuandianMessage").dump()
           << "\n";
  closeScreen(ctx, vc);
});

}  // namespace
}  // namespace host
