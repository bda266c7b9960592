// The urgent-contact form: adding through the account page's look-up to the app server and the
// contact file, the look-up's order, the checks of the fields, the hidden one-minute switch,
// editing a contact in place, and what failures leave behind.
#include <gtest/gtest.h>

#include "app/core/SettingsKeys.h"
#include "app/sos/TableViewCell.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/LayoutRecord.h"
#include "tests/app/sos/SosScreensWorld.h"

namespace sos_screens_test {
namespace {

using testing_support::paramName;

// Drives the urgent-contact form by taps and typing, against one fake server that answers the
// look-up and another that stores the contacts. The fixture launches the app, opens the form from
// the list's add button or from a row's edit button, fills it, submits it and lets test time pass.
// The tests then compare the requests sent, the contact file, the message shown and whether the
// form is still open. The table-driven suites and the edit suite derive from this fixture and
// share its helpers. The open helpers set `list`, so one of them has to run, or the test has to
// set it, before form(list) is asked.
class ContactFormTest : public SosScreensWorld {
 protected:
  void SetUp() override {
    SosScreensWorld::SetUp();
    launch();
  }
  // Needs fewer than three contacts in place, because the list hides its add button from three on.
  // The checks are EXPECT and not ASSERT since a function that returns a value cannot use ASSERT;
  // if no form came up, the caller gets an empty pointer after the recorded failure.
  std::shared_ptr<AddSosPeopleVC> openAdd() {
    list = openList();
    EXPECT_TRUE(d().tap(list->addPeopleButton));
    env.advance(1);
    auto f = form(list);
    EXPECT_TRUE(f);
    return f;
  }
  // Opens the form for the row of the list.
  std::shared_ptr<AddSosPeopleVC> openEdit(int row) {
    list = openList();
    auto cell = std::dynamic_pointer_cast<TableViewCell>(
        list->myTableView->cellForRowAtIndexPath({0, row}));
    // The cast gives null when the row has no such cell, and the && then stops before the button
    // is read. As in openAdd the failure is only recorded, so callers check the returned form.
    EXPECT_TRUE(cell && tapInRow(cell->editButton));
    env.advance(1);
    return form(list);
  }
  // Finds the row by name in the form's own table, so the tests do not depend on where a country
  // stands in it. An ASSERT that fails here leaves only this helper; the calling test carries on.
  void pickCountry(const std::shared_ptr<AddSosPeopleVC>& f, const std::string& name) {
    ASSERT_TRUE(d().tap(f->counteyButton));
    auto it = std::find(f->tableArray.begin(), f->tableArray.end(), name);
    ASSERT_NE(it, f->tableArray.end());
    ASSERT_TRUE(d().selectRow(f->myTableView, {0, static_cast<int>(it - f->tableArray.begin())}));
  }
  // An empty argument means "leave the field alone", not "clear it". That lets a table case
  // describe a blank field, and leaves an earlier value standing.
  void fill(const std::shared_ptr<AddSosPeopleVC>& f, const std::string& name,
            const std::string& country, const std::string& phone, const std::string& email) {
    if (!name.empty()) d().typeInto(f->textFieldName, name);
    if (!country.empty()) pickCountry(f, country);
    if (!phone.empty()) d().typeInto(f->textFieldphonenumber, phone);
    if (!email.empty()) d().typeInto(f->textFieldemail, email);
  }
  // The second after the tap lets the look-up and the save that follows it be answered, so checks
  // made after submit() see the finished attempt and not one under way.
  void submit(const std::shared_ptr<AddSosPeopleVC>& f) {
    ASSERT_TRUE(d().tap(f->addButton));
    env.advance(1);
  }
  // Counts from the start of the log, not from the last submit: a test that submits more than once
  // has to compare before and after.
  std::vector<sim::RequestRecord> lookups() { return app.accountServer().requestsFor("we-care"); }

  std::shared_ptr<SOSViewController> list;
};

TEST_F(ContactFormTest, AddByPhoneOfAnAppUserSavesTheLookupsAnswerAndComesBackToTheList) {
  // The key is the prefix in its 00 form, a blank and the number; the value is the user id the
  // look-up answers with. An email address is a key by itself.
  appUsers["0039 3331234567"] = "77";
  auto f = openAdd();
  // Tag 0 marks the button of an add; the form opened for an edit carries 1.
  EXPECT_EQ(f->addButton->tag(), 0);
  fill(f, "Ann", "Italy", "3331234567", "ann@example.com");
  // The chosen code is shown as the field's placeholder and in the + form, while the requests
  // below carry the same code as 0039.
  EXPECT_EQ(f->textFieldprefix->placeholder(), "+39");
  submit(f);

  auto look = lookups();
  // An email was given too, but the phone already found a user, so no second look-up is made.
  ASSERT_EQ(look.size(), 1u);
  EXPECT_EQ(look[0].field("prefix"), "0039");
  EXPECT_EQ(look[0].field("number"), "3331234567");
  // These two values are only checked for being there; the test does not pin what they hold.
  EXPECT_FALSE(look[0].field("key_check").empty());
  EXPECT_FALSE(look[0].field("deviceid").empty());

  auto saves = sent(AddSosPeopleVC::kAddPath);
  ASSERT_EQ(saves.size(), 1u);
  const auto& s = saves[0];
  EXPECT_EQ(s.field("userID"), user());
  EXPECT_EQ(s.field("action"), "we-care");
  EXPECT_EQ(s.field("sosUserName"), "Ann");
  EXPECT_EQ(s.field("prefix"), "0039");
  EXPECT_EQ(s.field("sosPhoneNumber"), "3331234567");
  EXPECT_EQ(s.field("email"), "ann@example.com");
  EXPECT_EQ(s.field("country"), "Italy");
  EXPECT_EQ(s.field("isZuvo"), "1");
  EXPECT_EQ(s.field("userIDZuvo"), "77");
  // A new contact has no id until the server gives it one, so only an edit sends this field.
  EXPECT_FALSE(hasField(s, "sosContactId"));

  EXPECT_EQ(serverContacts().size(), 1u);
  base::Value file = contactFile();
  ASSERT_TRUE(file.is_array());
  ASSERT_EQ(file.size(), 1u);
  // The server holds the id as a number and the file as text; dump() turns the number 1 into "1",
  // which makes the two comparable.
  EXPECT_EQ(file[0].value("sosid", ""), serverContacts()[0]["id"].dump());
  EXPECT_EQ(file[0].value("isZuvo", ""), "1");
  // Back on the list, which shows the new contact.
  EXPECT_FALSE(form(list));
  env.advance(1);
  EXPECT_EQ(rowNames(list), std::vector<std::string>{"Ann"});
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(1));
}

// ---- the look-up's order ----

struct LookupCase {
  const char* name;
  const char* country;
  const char* phone;
  const char* email;
  std::vector<std::string> appUsers;  // "0039 333", "b@x.example"
  std::vector<std::string> lookedUp;  // "number" or "email", in order
  // What the save must carry: "1" with the user's id when one of the look-ups found somebody, "0"
  // and "0" when none did.
  const char* isZuvo;
  const char* userIDZuvo;
  // Empty when no country was picked, as in the case with an email only.
  const char* prefix;
};

class ContactLookup : public ContactFormTest, public testing::WithParamInterface<LookupCase> {};

// Every user of a case gets the id 55, so a 55 in the save can only have come from the look-up's
// answer. The sequence of requests is compared as a whole, which also catches a look-up too many.
TEST_P(ContactLookup, AsksByPhoneThenByEmailAndSavesTheAnswer) {
  const auto& c = GetParam();
  for (const auto& who : c.appUsers) appUsers[who] = "55";
  auto f = openAdd();
  fill(f, "Bo", c.country, c.phone, c.email);
  submit(f);
  std::vector<std::string> asked;
  // A look-up asks by one thing at a time, so the presence of the email field is enough to tell
  // the two kinds apart.
  for (const auto& r : lookups()) asked.push_back(hasField(r, "email") ? "email" : "number");
  EXPECT_EQ(asked, c.lookedUp);
  auto saves = sent(AddSosPeopleVC::kAddPath);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].field("isZuvo"), c.isZuvo);
  EXPECT_EQ(saves[0].field("userIDZuvo"), c.userIDZuvo);
  EXPECT_EQ(saves[0].field("prefix"), c.prefix);
  EXPECT_EQ(saves[0].field("country"), std::string(c.country));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactLookup,
    testing::Values(
        LookupCase{
            "phone of nobody and no email", "Italy", "333", "", {}, {"number"}, "0", "0", "0039"},
        LookupCase{"phone of nobody and email of a user",
                   "Italy",
                   "333",
                   "b@x.example",
                   {"b@x.example"},
                   {"number", "email"},
                   "1",
                   "55",
                   "0039"},
        LookupCase{"phone and email of nobody",
                   "Italy",
                   "333",
                   "b@x.example",
                   {},
                   {"number", "email"},
                   "0",
                   "0",
                   "0039"},
        LookupCase{"email only needs no country",
                   "",
                   "",
                   "b@x.example",
                   {"b@x.example"},
                   {"email"},
                   "1",
                   "55",
                   ""},
        LookupCase{"picked code 0044 is sent as such",
                   "United Kingdom",
                   "333",
                   "",
                   {"0044 333"},
                   {"number"},
                   "1",
                   "55",
                   "0044"}),
    [](const auto& info) { return paramName(info.param.name); });

// ---- checks ----

struct CheckCase {
  // Names the case for the test's title; the name typed into the form is `person`.
  const char* name;
  const char* person;
  const char* country;
  const char* phone;
  const char* email;
  // The key of the message, not its text: the test puts it through L() before comparing.
  const char* message;
};

class ContactChecks : public ContactFormTest, public testing::WithParamInterface<CheckCase> {};

// The checks run before any request, so a refused form reaches neither the look-up nor the save.
// The button has to be enabled again, or the person could not correct the field and retry.
TEST_P(ContactChecks, RefuseWithTheirMessageAndSendNothing) {
  const auto& c = GetParam();
  auto f = openAdd();
  fill(f, c.person, c.country, c.phone, c.email);
  submit(f);
  EXPECT_EQ(hudStatus(), L(c.message));
  EXPECT_EQ(hudKind(), ui::HUDKind::Error);
  EXPECT_TRUE(f->addButton->isEnabled());
  EXPECT_TRUE(lookups().empty());
  EXPECT_TRUE(sent(AddSosPeopleVC::kAddPath).empty());
}

// The order of the checks shows in the third case: "33a" without a country breaks two rules, and
// the phone's message wins. The last case shows that a bad email is refused even when the phone
// number alone would do.
INSTANTIATE_TEST_SUITE_P(
    Table, ContactChecks,
    testing::Values(
        CheckCase{"no name", "", "Italy", "333", "", "add_user_cannot_be_emply_name"},
        CheckCase{"neither phone nor email", "Ann", "Italy", "", "", "add_user_cannot_be_emply"},
        CheckCase{"phone with letters before the country test", "Ann", "", "33a", "",
                  "reg_phone_p"},
        CheckCase{"phone without country", "Ann", "", "333", "", "error_show_country"},
        CheckCase{"not an email", "Ann", "Italy", "333", "ann@", "error_show_emailInfo"}),
    [](const auto& info) { return paramName(info.param.name); });

// Only the name is filled in. An ordinary name without phone and email would be refused, so the
// success message shows that the hidden names are recognised before those checks.
TEST_F(ContactFormTest, HiddenNamesSwitchTheOneMinuteOptionAndSaveNothing) {
  auto f = openAdd();
  auto& defaults = store::UserDefaults::standard();
  // On comes first and off second, so the "0" is read after a "1" was stored and proves a real
  // change. Both turns use the same form, which must stay open.
  for (const char* name : {AddSosPeopleVC::kOneMinuteOn, AddSosPeopleVC::kOneMinuteOff}) {
    f->textFieldName->setText(name);
    submit(f);
    bool on = std::string(name) == AddSosPeopleVC::kOneMinuteOn;
    EXPECT_EQ(defaults.stringForKey(SettingsKey::HPOneMin), on ? "1" : "0");
    EXPECT_EQ(hudKind(), ui::HUDKind::Success);
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_TRUE(form(list));
  }
  EXPECT_TRUE(lookups().empty());
  EXPECT_TRUE(sent(AddSosPeopleVC::kAddPath).empty());
}

// ---- failures ----

TEST_F(ContactFormTest, FailedLookupSaysSoAndTheNextSubmitSavesOnce) {
  // The failure stays in force until clearFailures(). A look-up that fails must not be taken for
  // "nobody found", which would save the contact with isZuvo "0".
  app.accountServer().failAction("we-care");
  auto f = openAdd();
  fill(f, "Ann", "Italy", "333", "");
  submit(f);
  EXPECT_EQ(hudStatus(), L("sos_addurgent_error"));
  EXPECT_TRUE(f->addButton->isEnabled());
  EXPECT_TRUE(sent(AddSosPeopleVC::kAddPath).empty());

  app.accountServer().clearFailures();
  // The form is submitted again without refilling, so this also shows that the fields outlived the
  // failure. A count of one means the first attempt left no save behind to be sent later.
  submit(f);
  EXPECT_EQ(sent(AddSosPeopleVC::kAddPath).size(), 1u);
  EXPECT_EQ(serverContacts().size(), 1u);
}

TEST_F(ContactFormTest, RefusedOrFailedAddKeepsTheFormAndTheFileAndASecondSubmitSavesOnce) {
  // Gives the file a known record before the failures, so a file that was emptied or rewritten
  // would show up.
  addServerContact("Old", "3330", "");
  auto f = openAdd();
  fill(f, "Ann", "Italy", "333", "");
  // First the server answers but refuses, then the request itself fails; the form has to treat
  // both alike.
  for (bool fail : {false, true}) {
    if (fail)
      server().failPath(AddSosPeopleVC::kAddPath);
    else
      sim::SosEndpoints::refuse(server(), AddSosPeopleVC::kAddPath);
    submit(f);
    EXPECT_EQ(hudStatus(), L("sos_addurgent_error"));
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_TRUE(form(list));
    EXPECT_EQ(fileNames(), std::vector<std::string>{"Old"});
    server().clearFailures();
    // Takes back the refusal set in the first turn, so that the second turn tests the failure
    // alone and the submit after the loop can succeed.
    sim::SosEndpoints::refuse(server(), AddSosPeopleVC::kAddPath, false);
  }
  // The two failed attempts are in the log as well; without this the count below would include
  // them.
  server().clearLog();
  submit(f);
  EXPECT_EQ(sent(AddSosPeopleVC::kAddPath).size(), 1u);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Old", "Ann"}));
}

TEST_F(ContactFormTest, AcceptedAddWithoutTheSavedContactIsNoCrashAndChangesNoFile) {
  // Three replies that claim success but hold no contact: an empty list, a list whose entry is a
  // text, and a text in place of the list.
  for (base::Value info : {base::Value::array(), base::Value::array({"x"}), base::Value("x")}) {
    SCOPED_TRACE(info.dump());
    server().route(AddSosPeopleVC::kAddPath,
                   [info](const net::ServerRequest&, sim::FakeAppServer&) {
                     return sim::FakeAppServer::json({{"statusCode", 1}, {"info", info}});
                   });
    auto f = openAdd();
    fill(f, "Ann", "Italy", "333", "");
    submit(f);
    EXPECT_EQ(hudStatus(), L("sos_addurgent_error"));
    // The server has no contacts here, so there was no file before, and a reply without a contact
    // must not create one.
    EXPECT_TRUE(contactFile().is_null());
    // Closes the screens, so the next turn starts from a newly opened list and an empty form.
    app.home()->dismissViewController(false);
    env.advance(1);
  }
}

// ---- edit ----

class ContactEditTest : public ContactFormTest {
 protected:
  // The contacts are added after the launch but before a list is opened, and opening it is what
  // fetches them into the file. They get the ids 1, 2 and 3 in this order.
  void SetUp() override {
    ContactFormTest::SetUp();
    addServerContact("Ann", "3331", "");
    addServerContact("Bob", "3332", "");
    addServerContact("Cy", "101", "cy@example.com", "0044");
  }
};

TEST_F(ContactEditTest, SavesInPlaceOfTheThirdRecordAndKeepsTheOrder) {
  auto f = openEdit(2);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->textFieldphonenumber->text(), "");  // "101" stands for no value
  EXPECT_EQ(f->textFieldprefix->placeholder(), "+44");
  // The stored contact has a prefix but no country, and the form's checks refuse a phone number
  // without one.
  pickCountry(f, "United Kingdom");
  d().typeInto(f->textFieldphonenumber, "7700");
  submit(f);

  auto saves = sent(AddSosPeopleVC::kUpdatePath);
  ASSERT_EQ(saves.size(), 1u);
  // The update names the contact by its server id, 3, while its place in the file is index 2; the
  // checks below need both to be right.
  EXPECT_EQ(saves[0].field("sosContactId"), "3");
  EXPECT_EQ(saves[0].field("prefix"), "0044");
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  base::Value third = contactFile()[2];
  EXPECT_EQ(third.value("sosPhoneNumber", ""), "7700");
  EXPECT_EQ(third.value("sosid", ""), "3");
  EXPECT_EQ(third.value("country", ""), "United Kingdom");
  EXPECT_EQ(serverContacts()[2].value("sosPhoneNumber", ""), "7700");
  EXPECT_FALSE(form(list));
}

// An edit says so: its heading, and no count of free places.
TEST_F(ContactEditTest, TheFormOfAnEditSaysItIsAnEdit) {
  auto f = openEdit(1);
  ASSERT_TRUE(f);
  EXPECT_TRUE(d().screenContains(L("set_editPeople_sos"))) << app.screen();
  // Add and edit share one form class, so the add's heading must be gone and not merely joined by
  // the edit's.
  EXPECT_FALSE(d().screenContains(L("set_addPeople_sos")));
  EXPECT_FALSE(d().screenContains(L("set_slots_available_sos_2")));
}

// A number already in the list (with the same prefix) is refused with a message, on an add
// and on an edit of another contact; an edit keeping its own number, or the same number
// with another prefix, is saved.
TEST_F(ContactEditTest, ANumberAlreadyListedIsRefused) {
  struct Case {
    int edit;  // -1: an add
    const char* country;
    const char* phone;
    bool refused;
  };
  // Row 0 is Ann with 3331 and row 1 is Bob with 3332. Ann may keep 3331 but not take 3332; Bob
  // may take 3331 under 0044, since prefix and number are compared together. The order matters:
  // the fourth case saves a third contact, after which the list hides its add button, so an add
  // can't come later.
  const Case cases[] = {{-1, "Italy", "3331", true},
                        {0, "Italy", "3332", true},
                        {0, "Italy", "3331", false},
                        {-1, "Italy", "3339", false},
                        {1, "United Kingdom", "3331", false}};
  // Drops the three contacts of SetUp. With three in place the list would offer no add button, and
  // the cases that add could not open the form.
  server().setState("sosContacts", base::Value::object());
  addServerContact("Ann", "3331", "");
  addServerContact("Bob", "3332", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.edit) + " " + c.phone);
    auto f = c.edit < 0 ? openAdd() : openEdit(c.edit);
    ASSERT_TRUE(f);
    if (c.edit < 0) d().typeInto(f->textFieldName, "Dan");
    pickCountry(f, c.country);
    // Replaces the number that an edit starts with, rather than adding to it.
    f->textFieldphonenumber->setText(c.phone);
    // The logs grow over the whole test, so only the difference across one submit tells whether
    // this case sent something.
    const size_t before = sent(AddSosPeopleVC::kAddPath).size() +
                          sent(AddSosPeopleVC::kUpdatePath).size() + lookups().size();
    submit(f);
    const size_t after = sent(AddSosPeopleVC::kAddPath).size() +
                         sent(AddSosPeopleVC::kUpdatePath).size() + lookups().size();
    if (c.refused) {
      EXPECT_EQ(hudStatus(), L("sos_number_in_list"));
      // Look-ups are part of the sum: a number already listed is refused before the account server
      // is asked about it.
      EXPECT_EQ(after, before);
      EXPECT_TRUE(form(list));
      EXPECT_TRUE(f->addButton->isEnabled());
    } else {
      EXPECT_GT(after, before);
    }
    app.home()->dismissViewController(false);
    env.advance(1);
  }
}

TEST_F(ContactEditTest, EveryRefusedStatusShowsTheEditError) {
  auto f = openEdit(0);
  ASSERT_TRUE(f);
  // Changes one field, so that an edit wrongly written to the file despite the refusal would be
  // seen in the check below.
  d().typeInto(f->textFieldemail, "ann@example.com");
  pickCountry(f, "Italy");
  for (int status : {0, 101001, 5}) {
    SCOPED_TRACE(status);
    server().route(AddSosPeopleVC::kUpdatePath,
                   [status](const net::ServerRequest&, sim::FakeAppServer&) {
                     return sim::FakeAppServer::status(status);
                   });
    submit(f);
    EXPECT_EQ(hudStatus(), L("sos_editurgent_error"));
    EXPECT_TRUE(f->addButton->isEnabled());
    // The "?" is returned if the key is missing, so the test tells an email that is still empty
    // from a record that lost the key.
    EXPECT_EQ(contactFile()[0].value("email", "?"), "");
  }
}

TEST_F(ContactEditTest, RowNumberPastTheFileIsNoCrashAndLeavesTheFile) {
  list = openList();
  // The form is built and pushed by hand because the list opens none for a row that has no record.
  auto f = std::make_shared<AddSosPeopleVC>();
  f->PeopleDic = SosScreensWorld::record("Zed", "2");
  // The row travels inside the record, as text and counted from zero. The file has rows 0 to 2, so
  // 7 lies past its end.
  f->PeopleDic["number"] = "7";
  list->navigationController()->pushViewController(f, false);
  env.advance(1);
  submit(f);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  EXPECT_TRUE(env.logContains("row 7"));
}

// ---- fields ----

TEST_F(ContactFormTest, NameKeepsAtMostEighteenCharacters) {
  auto f = openAdd();
  // Typed key by key, so the first 18 letters are accepted and only the 19th is turned away.
  d().typeInto(f->textFieldName, "abcdefghijklmnopqrs");  // 19 key presses
  EXPECT_EQ(f->textFieldName->text(), "abcdefghijklmnopqr");
  f->textFieldName->setText("");
  // Emptied together with the field, so that both agree on the state before the paste.
  f->oldName = "";
  d().tap(f->textFieldName);
  // These 21 letters arrive as one change, which is refused as a whole: the field stays empty
  // instead of keeping the first 18.
  f->textFieldName->insertText("ABCDEFGHIJKLMNOPQRSTU");  // pasted at once
  EXPECT_EQ(f->textFieldName->text(), "");
  // The two Japanese characters take one UTF-16 unit each and the emoji a surrogate pair: 1 + 1 +
  // 2 = 4.
  EXPECT_EQ(AddSosPeopleVC::utf16Length("日本😀"), 4u);
}

// A value given, typed or chosen, stands plainly apart from what an empty field shows: at
// least 3:1 between the two greys, for every field and the country button.
TEST_F(ContactFormTest, GivenValuesStandPlainlyApartFromPlaceholders) {
  auto f = openAdd();
  // Both colours are read before fill(), because picking a country changes the button's title and
  // the prefix's placeholder.
  const ui::Color emptyCountry = f->counteyButton->titleColorForState(ui::Normal);
  const ui::Color emptyPrefix = f->textFieldprefix->placeholderColor;
  // The email is left out on purpose: its field still shows the empty colour, which the others are
  // measured against.
  fill(f, "Ann", "Italy", "3331234567", "");
  const ui::Color empty = f->textFieldemail->placeholderColor;
  EXPECT_EQ(emptyCountry, empty);
  EXPECT_EQ(emptyPrefix, empty);
  struct Given {
    const char* what;
    ui::Color color;
  };
  ASSERT_EQ(f->counteyButton->titleForState(ui::Normal), "Italy");
  ASSERT_EQ(f->textFieldprefix->placeholder(), "+39");
  // The prefix is given by its placeholder colour, unlike the typed fields, because a chosen
  // prefix is displayed as a placeholder.
  for (const Given& g : {Given{"typed name", f->textFieldName->textColor},
                         Given{"chosen country", f->counteyButton->titleColorForState(ui::Normal)},
                         Given{"chosen prefix", f->textFieldprefix->placeholderColor},
                         Given{"typed number", f->textFieldphonenumber->textColor}})
    EXPECT_GE(ui::layout::contrast(g.color, empty), 3.0) << g.what;
  // Once no country is chosen, the country and the prefix show their placeholders again.
  ASSERT_TRUE(d().tap(f->counteyButton));
  // A point outside the open country list; the tap closes it without a choice.
  d().tapAt({10, 640});
  EXPECT_EQ(f->textFieldprefix->placeholder(), L("set_urgent_information_prefix"));
  EXPECT_EQ(f->textFieldprefix->placeholderColor, empty);
  EXPECT_EQ(f->counteyButton->titleColorForState(ui::Normal), empty);
}

TEST_F(ContactFormTest, LeavingTheCountryListWithoutAPickClearsTheCountry) {
  auto f = openAdd();
  // Something has to be chosen first, or the cleared state at the end would be the same as the one
  // the form opened with.
  pickCountry(f, "Italy");
  ASSERT_EQ(f->counteyButton->titleForState(ui::Normal), "Italy");
  ASSERT_TRUE(d().tap(f->counteyButton));
  // Makes sure the list is really open, so that its being closed afterwards is the work of the tap
  // outside.
  ASSERT_TRUE(f->popoverView->isShown());
  d().tapAt({10, 640});
  EXPECT_FALSE(f->popoverView->isShown());
  EXPECT_EQ(f->counteyButton->titleForState(ui::Normal), L("set_urgent_information_country"));
  EXPECT_EQ(f->textFieldprefix->placeholder(), L("set_urgent_information_prefix"));
}

}  // namespace
}  // namespace sos_screens_test
