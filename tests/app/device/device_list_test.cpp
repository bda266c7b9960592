// The device list on the account server: the four requests with their answers and failures,
// the add flow for the bound wearable, the offer to unbind it when it is listed, and the page
// scrolling the row being renamed clear of the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/CustomAlertView.h"
#include "app/core/SettingsKeys.h"
#include "app/device/PairZuvoVC.h"
#include "app/device/ZuvoCell.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"
#include "sim/servers/DeviceListActions.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;

namespace {

// Short form used both for expected texts and to find buttons: the driver taps a control by the
// text it shows, so looking that text up by key keeps the tests independent of the app's language.
std::string L(const char* key) {
  return text::localized(key);
}

// Fixture for an app that is running with a bound wearable. The app harness owns the account
// server, so a test puts entries on it first and then calls open(), which loads the list once.
class DeviceListTest : public testing_support::EnvTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on `bound`
  // holding the stored identifier. That same text is the device id under which the wearable is
  // registered on the account server.
  void SetUp() override {
    app.launch();
    ASSERT_TRUE(app.bindWearable());
    env.advance(1);
    bound = store::UserDefaults::standard().stringForKey(SettingsKey::IDENTIFIER);
    ASSERT_FALSE(bound.empty());
  }
  sim::FakeAccountServer& account() { return app.accountServer(); }
  // The data dictionary is set before the push, because showing the page is what sends the first
  // list request. The user id in it, "1", is the account the tests register devices under. The
  // second advanced afterwards lets the answer arrive, so callers get a filled list and one get
  // request already counted.
  std::shared_ptr<PairZuvoVC> open() {
    auto screen = std::make_shared<PairZuvoVC>();
    screen->ZuvoDataDic = {{"username", "ada"},
                           {"7",
                            {{"zuvoId", "7"},
                             {"id", "7"},
                             {"last_date", ""},
                             {"note", ""},
                             {"userId", "1"},
                             {"username", "ada"}}}};
    app.home()->navigationController()->pushViewController(screen, false);
    env.advance(1);
    return screen;
  }
  // Names in row order, read from the page's model and not from the cells, so a comparison checks
  // content, order and duplicates at once.
  std::vector<std::string> names(const PairZuvoVC& screen) {
    std::vector<std::string> out;
    for (const auto& m : screen.ZuvoArray) out.push_back(m->nomedevice);
    return out;
  }
  // A get answer with that "success" from now on.
  void answerGet(int success) {
    // The handler stays on the server after this helper returns, so it copies `success`; a
    // reference to the parameter would dangle by the time a request comes in.
    account().action("get_info_deviceid",
                     [success](const net::ServerRequest&, sim::FakeAccountServer&) {
                       return sim::FakeAccountServer::json({{"success", success}});
                     });
  }
  AppHarness app{env};
  std::string bound;
};

TEST_F(DeviceListTest, ListLoadsWithTheFieldsEveryRequestCarries) {
  sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:ff", "Old band");
  sim::DeviceListActions::addDevice(account(), "1", bound, "My band");
  // Belongs to account "2" and so must not turn up in the list of account "1". The other two come
  // back in the order they were added.
  sim::DeviceListActions::addDevice(account(), "2", "11:22:33:44:55:66", "Not mine");
  auto screen = open();
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"Old band", "My band"}));
  auto first = std::dynamic_pointer_cast<ZuvoCell>(
      screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->IdLabel->text(), L("Registering_cell") + ": aa:bb:cc:dd:ee:ff");
  // Opening the page costs exactly one request. Its session fields are compared with the stored
  // settings and not with literals, so the check holds for whatever values the launch put there.
  auto requests = account().requestsFor("get_info_deviceid");
  ASSERT_EQ(requests.size(), 1u);
  auto& defaults = store::UserDefaults::standard();
  EXPECT_EQ(requests[0].field("kzrid"), "1");
  EXPECT_EQ(requests[0].field("UserIDZuvo"), defaults.stringForKey(SettingsKey::PlenzUserID));
  EXPECT_EQ(requests[0].field("deviceid"), defaults.stringForKey(SettingsKey::uuid));
  EXPECT_EQ(requests[0].field("key_check"), defaults.stringForKey(SettingsKey::orig_token));
  // The bound wearable's row is light green; the other is clear.
  auto row = [&](int r) {
    // The cell is asked for again at each call, so the colour is the one the row has now.
    return screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, r})->backgroundColor();
  };
  EXPECT_EQ(row(1), ui::Color::rgb(240, 255, 214));
  EXPECT_EQ(row(0), ui::Color::clear());
}

// The three answers are tried in an order that tells them apart: "leave the list" has to come
// while an entry is still there, since on an empty list it would look the same as "empty it". The
// failure comes last and is seen by the error notice alone.
TEST_F(DeviceListTest, GetAnswersEmptyTheListOrLeaveIt) {
  sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:ff", "Old band");
  auto screen = open();
  ASSERT_EQ(screen->ZuvoArray.size(), 1u);
  answerGet(2);
  // The page is asked to load again directly; success 2 keeps the one entry from open(), and
  // success 0 below removes it.
  screen->GetInfoZuvoKzrid("1");
  env.advance(1);
  EXPECT_EQ(screen->ZuvoArray.size(), 1u);
  answerGet(0);
  screen->GetInfoZuvoKzrid("1");
  env.advance(1);
  EXPECT_TRUE(screen->ZuvoArray.empty());
  account().failAction("get_info_deviceid");
  screen->GetInfoZuvoKzrid("1");
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
}

TEST_F(DeviceListTest, AddRegistersTheBoundWearableUnderTheTypedName) {
  auto screen = open();
  // The bound wearable is not listed yet, so this button leads to the add view. With the wearable
  // listed it leads to the unbinding dialog instead.
  app.driver().tap(L("Registering_pairButton"));
  ASSERT_FALSE(screen->addZuvoView->isHidden());
  EXPECT_EQ(screen->deviceID->text(), L("Registering_add_4") + ": " + bound);
  // The add button has a text of its own, not the guardian screen's save text.
  EXPECT_NE(L("Registering_add_button"), L("GuardianVC_ADD"));
  // An empty name is not sent.
  app.driver().tap(L("Registering_add_button"));
  EXPECT_EQ(ui::ProgressHUD::status(), L("RegisterZuvo_DeviceName"));
  // The refusal happens on the page itself: no add request has reached the server.
  EXPECT_TRUE(account().requestsFor("add_deviceidinfo").empty());

  screen->insertTextField->setText("Caf\\u00e9 band");
  app.driver().tap(L("Registering_add_button"));
  env.advance(1);
  auto adds = account().requestsFor("add_deviceidinfo");
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0].field("nomedevice"), "Café band");
  EXPECT_EQ(adds[0].field("deviceIdZuvo"), bound);
  EXPECT_FALSE(screen->pairZuvoView->isHidden());
  EXPECT_EQ(names(*screen), std::vector<std::string>{"Café band"});
  // One request from opening the page and one from the reload after the add, so the new row comes
  // from the server's answer.
  EXPECT_EQ(account().requestsFor("get_info_deviceid").size(), 2u);

  // Listed now: the add button refuses without a request.
  screen->showAddButton();
  // The add view was opened by calling showAddButton(), since the pair button would now offer to
  // unbind the listed wearable. The name does not matter here: the count of add requests stays at
  // one.
  app.driver().tap(L("Registering_add_button"));
  EXPECT_EQ(ui::ProgressHUD::status(), L("RegisterZuvo_isExisting"));
  EXPECT_EQ(account().requestsFor("add_deviceidinfo").size(), 1u);
}

// Calls AddZuvoKzrid() directly, because the add button stops an empty name before any request and
// the server's own refusal could not be reached through it.
TEST_F(DeviceListTest, AddRefusals) {
  struct Case {
    const char* name;
    const char* otherAccount;  // the wearable is registered there already
    const char* message;
  } cases[] = {{"another account has it", "2", "Register_devices_3"},
               {"refused", nullptr, "Register_devices_0"}};
  auto screen = open();
  // Both cases run on one page and one server. The entry of account "2" from the first case is
  // still there in the second, yet the expected message is the one for a refused name, so the
  // server's answer to an empty name comes ahead of the check for another owner.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherAccount) {
      sim::DeviceListActions::addDevice(account(), c.otherAccount, bound, "Theirs");
      screen->AddZuvoKzrid("1", "Mine");
    } else {
      screen->AddZuvoKzrid("1", "");  // the server takes no empty name
    }
    env.advance(1);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), L(c.message));
  }
  // Neither refusal may leave a row behind in this account's list.
  EXPECT_TRUE(screen->ZuvoArray.empty());
}

TEST_F(DeviceListTest, RenameSendsTheRowsIdentityAndReloads) {
  sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:ff", "Old band");
  auto screen = open();
  auto cell = std::dynamic_pointer_cast<ZuvoCell>(
      screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
  ASSERT_TRUE(cell);
  // The same button has two roles: the first press opens the name for editing, the second one
  // sends it.
  app.driver().tap(cell->editButton);
  EXPECT_TRUE(cell->nameTextField->isEnabled());
  // The button says, readably and in the app's language, that a second press saves.
  EXPECT_EQ(cell->editButton->currentTitle(), L("button_done"));
  // The layout is checked while the row is being edited, when the button carries its longer-lived
  // "done" title, so a text that no longer fits is reported here.
  for (const auto& f : ui::LayoutCheck::run(*ui::Application::shared()->keyWindow()))
    ADD_FAILURE() << f.line();
  cell->nameTextField->setText("Spare band");
  app.driver().tap(cell->editButton);
  env.advance(1);
  auto updates = account().requestsFor("update_info_deviceid");
  ASSERT_EQ(updates.size(), 1u);
  // The request names the wearable by the identifier of its row. The bound wearable has another
  // identifier and must not be sent in its place.
  EXPECT_EQ(updates[0].field("deviceIdZuvo"), "aa:bb:cc:dd:ee:ff");
  EXPECT_EQ(updates[0].field("nomedevice"), "Spare band");
  EXPECT_EQ(names(*screen), std::vector<std::string>{"Spare band"});

  // An unknown wearable is refused with -1.
  screen->EditZuvoKzr("1", "x", "00:00:00:00:00:00");
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
}

// A change of the wearable's state reloads the list, which ends a rename under way.
TEST_F(DeviceListTest, StateNoticesReloadTheList) {
  sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:ff", "Old band");
  auto screen = open();
  // Each notice is tried from a fresh edit. The ASSERT on the enabled field matters: without an
  // edit under way the checks at the end of the loop would pass even if the notice did nothing.
  for (const char* name : {"isBind", "BLEisConnect"}) {
    auto cell = std::dynamic_pointer_cast<ZuvoCell>(
        screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    app.driver().tap(cell->editButton);
    ASSERT_TRUE(cell->nameTextField->isEnabled()) << name;
    base::NotificationCenter::defaultCenter().post(name);
    env.advance(1);
    // The reload may give the row another cell, while the old pointer keeps the earlier one alive,
    // so the row is looked up again before its state is read.
    cell = std::dynamic_pointer_cast<ZuvoCell>(
        screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->editButton->isSelected()) << name;
    EXPECT_FALSE(cell->nameTextField->isEnabled()) << name;
  }
  // Ending the edit through a reload drops the rename; it is not sent as if the user had saved it.
  EXPECT_TRUE(account().requestsFor("update_info_deviceid").empty());
}

TEST_F(DeviceListTest, RemoveDropsEveryEntryOfThatWearableOrReportsTheFailure) {
  sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:ff", "Old band");
  sim::DeviceListActions::addDevice(account(), "1", "11:22:33:44:55:66", "Spare");
  auto screen = open();
  // The same model object is put in twice, so the list is "Old band", "Spare", "Old band".
  // Removing by row would leave the last one; removing by identifier leaves only "Spare".
  screen->ZuvoArray.push_back(screen->ZuvoArray.front());  // a duplicate entry
  auto cell = std::dynamic_pointer_cast<ZuvoCell>(
      screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
  app.driver().tap(cell->delegeButton);
  env.advance(1);
  EXPECT_EQ(names(*screen), std::vector<std::string>{"Spare"});
  // Still the single request from open(): after a successful removal the page edits its own list
  // and does not load it again.
  EXPECT_EQ(account().requestsFor("get_info_deviceid").size(), 1u);

  account().failAction("disassociate_info_deviceid");
  // A failed removal must keep the row, otherwise the page would hide a wearable that is still
  // registered on the server.
  screen->DeleteZuvo("11:22:33:44:55:66", "1");
  env.advance(1);
  EXPECT_EQ(ui::ProgressHUD::kind(), ui::HUDKind::Error);
  EXPECT_EQ(names(*screen), std::vector<std::string>{"Spare"});
}

TEST_F(DeviceListTest, ListedBoundWearableOffersTheUnbinding) {
  sim::DeviceListActions::addDevice(account(), "1", bound, "My band");
  auto screen = open();
  app.driver().tap(L("Registering_pairButton"));
  ASSERT_TRUE(screen->unbindDialog);
  EXPECT_EQ(screen->unbindDialog->tag(), PairZuvoVC::kUnbindDialogTag);
  // The usual dialog margins, not the whole screen.
  const double W = ui::Screen::width(), m = W / 320 * 20;
  EXPECT_DOUBLE_EQ(screen->unbindDialog->frame().x, m);
  EXPECT_DOUBLE_EQ(screen->unbindDialog->frame().width, W - 2 * m);
  EXPECT_LT(screen->unbindDialog->frame().height, ui::Screen::height() / 2);
  // Cancel changes nothing.
  screen->customViewDidDismiss(*screen->unbindDialog, 0);
  EXPECT_TRUE(app.tool()->isBind);
  screen->customViewDidDismiss(*screen->unbindDialog, 1);
  env.advance(1);
  // The binding is kept in three places: the stored identifier, the tool's flag and the wearable's
  // own memory. All three have to be cleared, or phone and wearable would disagree at the next
  // connection.
  EXPECT_FALSE(store::UserDefaults::standard().has(SettingsKey::IDENTIFIER));
  EXPECT_FALSE(app.tool()->isBind);
  EXPECT_FALSE(app.wearable().boundPhone());
  // With no binding left, the pair button has nothing to add or unbind and only shows a status
  // text.
  screen->pairButtonMethod();
  EXPECT_EQ(ui::ProgressHUD::status(), L("homeLeft_status"));
}

// Adds four listed wearables to the fixture, enough rows for the lower ones to lie behind the
// keyboard and the upper ones not.
class DeviceListKeyboardTest : public DeviceListTest {
 protected:
  void SetUp() override {
    DeviceListTest::SetUp();
    // The identifiers differ in their last digit only, "...:00" to "...:03", and the rows follow
    // in the same order, so row i is "Band i".
    for (int i = 0; i < 4; ++i)
      sim::DeviceListActions::addDevice(account(), "1", "aa:bb:cc:dd:ee:0" + std::to_string(i),
                                        "Band " + std::to_string(i));
    screen = open();
    ASSERT_EQ(screen->ZuvoArray.size(), 4u);
  }
  double offset() { return screen->BaseScrollView->contentOffset().y; }
  // An ASSERT in here leaves only this helper and not the calling test. The last one makes sure
  // that the field really has the focus, since the keyboard and the scrolling follow from that.
  void rename(int row) {
    auto cell = std::dynamic_pointer_cast<ZuvoCell>(
        screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(app.driver().tap(cell->editButton));
    ASSERT_TRUE(cell->nameTextField->isFirstResponder());
  }
  // A finger on the page beside the rows: editing ends.
  void tapPage() {
    // x = 5 lies in the margin left of the rows, so the tap ends the editing and presses no button
    // of a row. Running until idle lets the keyboard go and the page scroll back before offsets
    // are read.
    app.driver().tapAt({5, 300});
    env.runUntilIdle();
  }
  std::shared_ptr<PairZuvoVC> screen;
};

TEST_F(DeviceListKeyboardTest, ThePageScrollsTheRenamedRowClearOfTheKeyboardAndBack) {
  // Rows are 80 high from 240 down the page; 64 + 44 points are kept under a row's top.
  const double rest = -PairZuvoVC::statusBarHight;
  struct Case {
    const char* name;
    int row;
    double keyboard;
    double offset;
  };
  // The offset is row top + 108 minus the top of the keyboard, and applies only when positive. The
  // third row gives 508 - 451 = 57 and the fourth 588 - 451 = 137. The second gives 428 - 451,
  // below zero, so the page stays at rest; with a keyboard of 300 it becomes 428 - 367 = 61.
  const Case cases[] = {
      {"first row", 0, ui::Keyboard::kHeight, rest},
      {"second row, just clear", 1, ui::Keyboard::kHeight, rest},
      {"third row", 2, ui::Keyboard::kHeight, 240 + 160 + 108 - (667 - 216)},
      {"fourth row", 3, ui::Keyboard::kHeight, 240 + 240 + 108 - (667 - 216)},
      {"second row, a taller keyboard", 1, 300, 240 + 80 + 108 - (667 - 300)},
  };
  EXPECT_DOUBLE_EQ(offset(), rest);  // the page starts under the bars
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before the edit begins, as the page scrolls when the keyboard appears.
    ui::Keyboard::setHeight(c.keyboard);
    rename(c.row);
    // Despite its name, tableCount holds the index of the row being renamed, which the scrolling
    // works from.
    EXPECT_EQ(screen->tableCount, c.row);
    EXPECT_DOUBLE_EQ(offset(), c.offset);
    tapPage();
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // Back at rest after each case, so that no case starts from the offset of the one before.
    EXPECT_DOUBLE_EQ(offset(), rest);
  }
}

TEST_F(DeviceListKeyboardTest, OnlyTheShownScreenFollowsTheKeyboard) {
  // A rename is begun and ended first, so the page has already dealt with the keyboard and
  // remembers a row when another screen covers it.
  rename(3);
  tapPage();
  auto front = std::make_shared<ui::ViewController>();
  // At y = 600 the field lies where the keyboard comes up. The page behind must not scroll for it,
  // although the keyboard's appearance is announced to it as well.
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 600, 200, 40});
  front->view()->addSubview(field);
  screen->navigationController()->pushViewController(front, false);
  env.runUntilIdle();
  field->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(offset(), -PairZuvoVC::statusBarHight);
  field->resignFirstResponder();
  env.runUntilIdle();

  screen->navigationController()->popViewController(false);
  env.runUntilIdle();
  // Back in front, the page has to follow the keyboard again: 137 is the offset of the fourth row
  // worked out in the test above.
  rename(3);
  EXPECT_DOUBLE_EQ(offset(), 137);
  // Finishing the rename with the same button sends it; the reload ends the editing.
  auto cell = std::dynamic_pointer_cast<ZuvoCell>(
      screen->ZuvoTableView->cellForRowAtIndexPath(ui::IndexPath{0, 3}));
  app.driver().tap(cell->editButton);
  env.advance(1);
  screen->view()->window()->layoutIfNeeded();  // the next frame lays the list out again
  env.runUntilIdle();
  // One update in all: the rename that was ended by the tap on the page sent nothing.
  EXPECT_EQ(account().requestsFor("update_info_deviceid").size(), 1u);
  EXPECT_FALSE(ui::Keyboard::isVisible());
  EXPECT_DOUBLE_EQ(offset(), -PairZuvoVC::statusBarHight);
}

}  // namespace
