// The urgent-contact list: what it shows from the contact file and from the server, how the
// file follows the server's reply, deleting and editing from a row, and the add limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/CustomAlertView.h"
#include "app/sos/TableViewCell.h"
#include "tests/app/sos/SosScreensWorld.h"

namespace sos_screens_test {
namespace {

using testing_support::paramName;

// Checks that the rows on the screen, the contact file and the fake server's contacts stay in
// step. Opening the list shows the file at once and asks the server; a usable reply replaces the
// file or removes it, and a failed one leaves it as it was. The buttons of a row then work through
// the row's index into the file, so some tests shorten the file behind an open screen. Contacts
// added on the server show only after the list is opened again, and a reply counts only once test
// time has been advanced.
class ContactListTest : public SosScreensWorld {};

TEST_F(ContactListTest, ShowsTheCachedFileAtOnceThenTheServersListWhichReplacesTheFile) {
  addServerContact("Ann", "3331", "ann@example.com");
  addServerContact("Bob", "3332", "", "0044", 1);
  launch();
  // A contact the server does not have, so the rows show which source they came from: "Old" is the
  // file, "Ann" and "Bob" are the server.
  writeContactFile(base::Value::array({record("Old", "9")}));

  // With false the helper does not wait for the reply, which keeps the moment observable when only
  // the file has been read. The advance below then lets the reply in.
  auto list = openList(false);
  EXPECT_EQ(rowNames(list), std::vector<std::string>{"Old"});
  EXPECT_EQ(hudStatus(), L("set_loading_urgentPerson"));
  env.advance(1);

  EXPECT_EQ(rowNames(list), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob"}));
  base::Value bob = contactFile()[1];
  // Compares the whole record, so a key too many or too few fails as well. The file holds texts
  // only: the server's id 2 and isZuvo 1 arrive as "2" and "1".
  EXPECT_EQ(bob, (base::Value{{"country", ""},
                              {"email", ""},
                              {"prefix", "0044"},
                              {"sosPhoneNumber", "3332"},
                              {"sosUserName", "Bob"},
                              {"sosid", "2"},
                              {"isZuvo", "1"}}));
  // Two of the three places are taken, so one is free and the wording for a single person is used.
  EXPECT_EQ(list->moreLabel->text(), L("set_youcanadd_sos") + " 1 " + L("set_peoplemore_sos_one"));
  EXPECT_TRUE(d().screenContains("ann@example.com"));
  auto sentForm = sent("getSosContact.do");
  ASSERT_EQ(sentForm.size(), 1u);
  EXPECT_EQ(sentForm[0].field("userID"), user());
}

// ---- replies that do not give a list ----

struct DownloadCase {
  const char* name;
  // Sets up the server's answer. It runs before the list is opened, since opening is what sends
  // the request.
  std::function<void(SosScreensWorld&)> arrange;
  bool fileKept;  // else: no file afterwards
  bool message;   // "sos_downurgent_error"
};

class ContactListDownload : public SosScreensWorld,
                            public testing::WithParamInterface<DownloadCase> {};

// The file starts with a record that none of the replies contains, so whether it is still there
// tells a kept file from a replaced or removed one.
TEST_P(ContactListDownload, EndsWithTheFileAndTheMessageItShould) {
  launch();
  writeContactFile(base::Value::array({record("Old", "9")}));
  GetParam().arrange(*this);
  auto list = openList();

  if (GetParam().fileKept) {
    EXPECT_EQ(fileNames(), std::vector<std::string>{"Old"});
    EXPECT_EQ(rowNames(list), std::vector<std::string>{"Old"});
    // The free-slot text counts the contacts still held.
    EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(1));
  } else {
    EXPECT_TRUE(contactFile().is_null());
    EXPECT_TRUE(rowNames(list).empty());
    EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(0));
    // freeSlotText belongs to the screen under test, so the number is also looked for by itself:
    // no contacts must mean 3 free places.
    EXPECT_NE(list->moreLabel->text().find(" 3 "), std::string::npos);
  }
  // Compares two truth values, so the test fails both when the message is missing and when it
  // appears in a case that should stay quiet.
  EXPECT_EQ(hudStatus() == L("sos_downurgent_error"), GetParam().message) << hudStatus();
}

net::ServerResponse fixed(base::Value body) {
  return sim::FakeAppServer::json(body);
}
// Fixes the reply to the list request whatever contacts the server holds. The body is captured by
// copy, because the handler runs long after this call has returned.
void answer(SosScreensWorld& w, base::Value body) {
  w.server().route("getSosContact.do",
                   [body](const net::ServerRequest&, sim::FakeAppServer&) { return fixed(body); });
}

// The cases draw one line. A reply that says "no contacts" (status 0, or status 1 with a list that
// is missing, null, empty or without a single contact object) removes the file quietly. A reply
// that can't be understood, or none at all, keeps the file and shows the error, so a server fault
// does not cost the person the contacts on the phone.
INSTANTIATE_TEST_SUITE_P(
    Replies, ContactListDownload,
    testing::Values(
        DownloadCase{"status 0: the user has none",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 0}});
                     },
                     false, false},
        DownloadCase{"status 1 with an empty list",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 1}, {"info", base::Value::array()}});
                     },
                     false, false},
        DownloadCase{"status 1 without a list: no contacts",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 1}});
                     },
                     false, false},
        DownloadCase{"status 1 with a null list: no contacts",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 1}, {"info", nullptr}});
                     },
                     false, false},
        DownloadCase{"status 1 with a list of no contacts",
                     [](SosScreensWorld& w) {
                       // This is a list, unlike the plain text further down, so it is accepted;
                       // its two entries are no objects and are left out, which leaves none.
                       answer(w, {{"statusCode", 1}, {"info", base::Value::array({1, "x"})}});
                     },
                     false, false},
        DownloadCase{"another status",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 7}});
                     },
                     true, true},
        DownloadCase{"status 1 with a text for a list",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", 1}, {"info", "x"}});
                     },
                     true, true},
        DownloadCase{"status as a word",
                     [](SosScreensWorld& w) {
                       answer(w, {{"statusCode", "ok"}});
                     },
                     true, true},
        DownloadCase{"server error",
                     [](SosScreensWorld& w) { w.server().failPath("getSosContact.do"); }, true,
                     true}),
    [](const auto& info) { return paramName(info.param.name); });

// ---- malformed server contacts ----

struct ContactCase {
  const char* name;
  base::Value serverContact;
  base::Value stored;  // the file record it becomes
};

class MalformedContact : public SosScreensWorld, public testing::WithParamInterface<ContactCase> {};

// The file's readers can count on seven keys that are all texts. The comparison is exact, so a
// null, a number or a missing key in the stored record would fail.
TEST_P(MalformedContact, IsStoredWithAllSevenKeysAsTexts) {
  answer(*this, {{"statusCode", 1}, {"info", base::Value::array({GetParam().serverContact})}});
  launch();
  auto list = openList();
  ASSERT_EQ(list->tableArray.size(), 1u);
  ASSERT_TRUE(contactFile().is_array());
  EXPECT_EQ(contactFile()[0], GetParam().stored);
}

// Country, email and prefix are fixed as empty because none of the cases sends them.
base::Value stored(const char* name, const char* phone, const char* id, const char* isZuvo) {
  return {{"country", ""},       {"email", ""}, {"prefix", ""},    {"sosPhoneNumber", phone},
          {"sosUserName", name}, {"sosid", id}, {"isZuvo", isZuvo}};
}

// Numbers become their digits, 3331 to "3331". What has no plain text form, such as null, a list
// or an object, becomes an empty text, and the contact itself is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedContact,
    testing::Values(
        ContactCase{"only a name", {{"sosUserName", "Ann"}}, stored("Ann", "", "", "")},
        ContactCase{"empty object", base::Value::object(), stored("", "", "", "")},
        ContactCase{"nulls",
                    {{"sosUserName", nullptr}, {"id", nullptr}, {"isZuvo", nullptr}},
                    stored("", "", "", "")},
        ContactCase{"numbers",
                    {{"sosUserName", "Cy"}, {"sosPhoneNumber", 3331}, {"id", 12}, {"isZuvo", 1}},
                    stored("Cy", "3331", "12", "1")},
        ContactCase{"lists and objects",
                    {{"sosUserName", base::Value::array({1})}, {"id", {{"a", 1}}}},
                    stored("", "", "", "")}),
    [](const auto& info) { return paramName(info.param.name); });

TEST_F(ContactListTest, RowShowsDecodedNameAndTheAppUserBadgeOnlyForOne) {
  // The doubled backslash puts the six characters of the escape itself into the name, so the row
  // has to decode it to é. The three isZuvo values are the number 1, the text "0" and a text that
  // is no number.
  answer(*this,
         {{"statusCode", 1},
          {"info", base::Value::array({{{"sosUserName", "Jos\\u00e9"}, {"id", 1}, {"isZuvo", 1}},
                                       {{"sosUserName", "Ann"}, {"id", 2}, {"isZuvo", "0"}},
                                       {{"sosUserName", "Bo"}, {"id", 3}, {"isZuvo", "x"}}})}});
  launch();
  auto list = openList();
  std::vector<bool> badge;
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(
        list->myTableView->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    badge.push_back(!cell->haveZuvo->isHidden());
    if (row == 0) {
      EXPECT_EQ(cell->nameLabel->text(), "José");
    }
  }
  // Only the 1 shows the badge; an unknown value such as "x" counts as no app user.
  EXPECT_EQ(badge, (std::vector<bool>{true, false, false}));
}

TEST_F(ContactListTest, FreeSlotTextSitsAboveTheAddButtonOnThisScreen) {
  launch();
  auto list = openList();
  // The text starts 20 points above the button, 483 against 503. A layout change that moves either
  // of them has to update both numbers.
  EXPECT_DOUBLE_EQ(list->moreLabel->frame().y, 483);
  EXPECT_DOUBLE_EQ(list->addPeopleButton->frame().y, 503);
}

// Two contacts are the last count that leaves a place free, three is the limit, and four shows
// that a server holding more than the limit is still listed in full.
TEST_F(ContactListTest, AddOpensTheFormBelowThreeContactsAndNothingFromThreeOn) {
  for (int n : {2, 3, 4}) {
    SCOPED_TRACE(n);
    sim::SosEndpoints::refuse(server(), "getSosContact.do", false);
    // Removes the contacts of the turn before, so that n is the full count and not a running sum.
    server().setState("sosContacts", base::Value::object());
    for (int i = 0; i < n; ++i)
      addServerContact("P" + std::to_string(i), "333" + std::to_string(i), "");
    // The app is launched once, in the first turn; later turns only open the list again.
    if (n == 2) launch();
    auto list = openList();
    // A fourth contact on the server is listed too.
    EXPECT_EQ(list->tableArray.size(), static_cast<size_t>(n));
    if (n > 3) {
      // More contacts than places must read the same as none free, not as a negative count; the
      // check below pins the wording.
      EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(4));
    }
    // With no place free the add button goes and the line says why.
    if (n >= 3) {
      EXPECT_EQ(list->moreLabel->text(), L("set_nomore_sos"));
      EXPECT_TRUE(list->addPeopleButton->isHidden());
    } else {
      EXPECT_NE(list->moreLabel->text().find(" 1 "), std::string::npos);
      EXPECT_FALSE(list->addPeopleButton->isHidden());
    }
    // The result is left unchecked because from three contacts on the button is hidden and the tap
    // finds nothing. What counts is that no form opens.
    d().tap(list->addPeopleButton);
    env.advance(1);
    if (n < 3) {
      auto f = form(list);
      ASSERT_TRUE(f);
      EXPECT_FALSE(f->isEdit());
    } else {
      EXPECT_FALSE(form(list));
    }
    app.home()->dismissViewController(false);
    env.advance(1);
  }
}

// ---- delete ----

class ContactDelete : public SosScreensWorld {
 protected:
  // The contacts are in place before the list is opened, so they are its two rows, with the server
  // ids 1 and 2.
  void SetUp() override {
    SosScreensWorld::SetUp();
    addServerContact("Ann", "3331", "");
    addServerContact("Bob", "3332", "");
    launch();
    list = openList();
  }
  // Fetches the cell anew on each call: after a delete the rows move up, and a cell kept from
  // before could stand for another contact.
  std::shared_ptr<TableViewCell> row(int i) {
    return std::dynamic_pointer_cast<TableViewCell>(
        list->myTableView->cellForRowAtIndexPath({0, i}));
  }
  // Presses the row's delete button and answers the dialog.
  void deleteRow(int i, bool confirm) {
    ASSERT_TRUE(tapInRow(row(i)->deleteButton)) << app.screen();
    env.advance(0.4);  // the question is shown, and has popped in
    ASSERT_TRUE(d().screenContains(L("set_deletesos_message"))) << app.screen();
    // Finds the button by its label in the current language, and so answers the dialog as a person
    // would.
    ASSERT_TRUE(d().tap(L(confirm ? "Measurement_buttonYES" : "Measurement_buttonNO")));
    env.advance(1);
  }
  std::shared_ptr<SOSViewController> list;
};

TEST_F(ContactDelete, ConfirmedDeleteSendsOnlyTheContactIdAndEveryTableFollows) {
  deleteRow(0, true);
  auto req = sent("delSosContact.do");
  ASSERT_EQ(req.size(), 1u);
  // Compares all the fields, so anything sent beside the contact's id fails the test.
  EXPECT_EQ(req[0].fields, (net::Fields{{"sosContactId", "1"}}));
  EXPECT_EQ(serverContacts().size(), 1u);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Bob"});
  EXPECT_EQ(rowNames(list), std::vector<std::string>{"Bob"});
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(1));

  // The last one goes: no file, three free places.
  deleteRow(0, true);
  EXPECT_TRUE(serverContacts().empty());
  // With no contact left the file is removed, not written as an empty list.
  EXPECT_FALSE(std::filesystem::exists(contactPath()));
  EXPECT_TRUE(rowNames(list).empty());
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(0));
}

TEST_F(ContactDelete, CancelSendsNothing) {
  deleteRow(1, false);
  // The answer "no" must stop everything: the request is not sent and both records stay in the
  // file.
  EXPECT_TRUE(sent("delSosContact.do").empty());
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(ContactDelete, RefusedOrFailedDeleteChangesNothingAndSaysSo) {
  // A refusal by the server and a request that fails must end alike. As neither deletes anything,
  // row 1 can be used in both turns.
  for (bool fail : {false, true}) {
    if (fail)
      server().failPath("delSosContact.do");
    else
      sim::SosEndpoints::refuse(server(), "delSosContact.do");
    deleteRow(1, true);
    EXPECT_EQ(hudStatus(), L("sos_deleurgent_error"));
    // The file, the rows and the server are all checked, since a contact removed from only one of
    // them would leave the screen showing something untrue.
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(serverContacts().size(), 2u);
  }
}

// A contact beyond the three alerted is listed and can be deleted.
TEST_F(ContactDelete, AFourthContactIsListedAndCanBeDeleted) {
  addServerContact("Cy", "3333", "");
  addServerContact("Di", "3334", "");
  // The list opened in SetUp knows two contacts. It is closed and opened again so that the new
  // ones are fetched.
  app.home()->dismissViewController(false);
  env.advance(1);
  list = openList();
  ASSERT_EQ(rowNames(list), (std::vector<std::string>{"Ann", "Bob", "Cy", "Di"}));
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob", "Cy", "Di"}));
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(4));
  // Brings the fourth row into view, so that its delete button can be tapped.
  list->myTableView->scrollToRowAtIndexPath({0, 3}, false);
  deleteRow(3, true);
  auto req = sent("delSosContact.do");
  ASSERT_EQ(req.size(), 1u);
  // The row's index is 3 but the id sent is 4: the id comes from the record, not from the
  // position.
  EXPECT_EQ(req[0].fields, (net::Fields{{"sosContactId", "4"}}));
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(rowNames(list), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  // Three contacts remain, which is still the limit, so the button stays away until one more is
  // deleted.
  EXPECT_TRUE(list->addPeopleButton->isHidden());
  // A place comes free: the add button comes back with the count.
  deleteRow(2, true);
  EXPECT_EQ(list->moreLabel->text(), SOSViewController::freeSlotText(2));
  EXPECT_FALSE(list->addPeopleButton->isHidden());
}

TEST_F(ContactDelete, RowPastTheFileIsNeitherSentNorACrash) {
  // The file lost a contact behind the screen's back: the second row has no record now.
  writeContactFile(base::Value::array({record("Ann", "1")}));
  auto cell = row(1);
  // `tagger` is the row the cell acts on, counted from zero. The file now holds one record, so 1
  // is just past its end; -4 further down tests the other side of the range. The cell is called
  // directly because no tap could give it such a row.
  cell->tagger = 1;
  cell->deleteSOS();
  env.advance(1);
  cell->tagger = -4;
  cell->deleteSOS();
  env.advance(1);
  // With no record there is no id to send, so the error has to be shown without a request.
  EXPECT_TRUE(sent("delSosContact.do").empty());
  EXPECT_EQ(hudStatus(), L("sos_deleurgent_error"));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Ann"});
}

// ---- edit ----

TEST_F(ContactListTest, EditOfTheThirdRowOpensTheFormWithItsRecordAndNumberTwo) {
  addServerContact("Ann", "3331", "");
  addServerContact("Bob", "3332", "");
  addServerContact("Cy", "3333", "cy@example.com", "0044");
  launch();
  auto list = openList();
  auto cell =
      std::dynamic_pointer_cast<TableViewCell>(list->myTableView->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(tapInRow(cell->editButton));
  env.advance(1);
  auto f = form(list);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->isEdit());
  // The form gets the row, 2 for the third, beside the contact's server id, 3. Both are texts, and
  // the row tells the form which record of the file to replace.
  EXPECT_EQ(f->PeopleDic.value("number", ""), "2");
  EXPECT_EQ(f->PeopleDic.value("sosid", ""), "3");
  // The form receives the whole list and not only the record being edited.
  EXPECT_EQ(f->urgentArray.size(), 3u);
  EXPECT_EQ(f->textFieldName->text(), "Cy");
  EXPECT_EQ(f->textFieldprefix->placeholder(), "+44");
  // The button's tag is 1 for an edit and 0 for an add.
  EXPECT_EQ(f->addButton->tag(), 1);
}

TEST_F(ContactListTest, EditOfARowPastTheFileOpensNothing) {
  addServerContact("Ann", "3331", "");
  addServerContact("Bob", "3332", "");
  launch();
  auto list = openList();
  // Shortens the file while the screen still shows two rows, so the button of row 1 points past
  // the last record.
  writeContactFile(base::Value::array({record("Ann", "1")}));
  auto cell =
      std::dynamic_pointer_cast<TableViewCell>(list->myTableView->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(tapInRow(cell->editButton));
  env.advance(1);
  EXPECT_FALSE(form(list));
  // The log names the row, counted from zero, so the ignored tap leaves a trace although nothing
  // opens.
  EXPECT_TRUE(env.logContains("row 1"));
}

}  // namespace
}  // namespace sos_screens_test
