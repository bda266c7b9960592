// The guardian settings screen and its follower chooser: what the download shows, the value
// lists, the checks of the limits, the targets, the two saves and what is stored, and the
// chooser's rows and selection.
#include <gtest/gtest.h>

#include <set>

#include "app/core/HomePublicMethod.h"
#include "app/sos/FollowingTableViewCell.h"
#include "app/sos/GuardianSettings.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/People.h"
#include "tests/app/sos/SosScreensWorld.h"

namespace sos_screens_test {
namespace {

using testing_support::paramName;

// Used twice: to replace the server's answer for the follower list and to look up the logged
// request, so both always speak of the same route.
constexpr const char* kFollowerRoute = "friends/findfollowerbycondition.action";

// Each test first arranges the server, then sets vc with openGuardian(), then works through the
// helpers. The helpers dereference vc without a check, so they may run only after that. Follower
// answers have to be in place before openChooser(), because the list is asked for when the chooser
// opens, not when the screen does.
class GuardianScreenTest : public SosScreensWorld {
 protected:
  void SetUp() override {
    SosScreensWorld::SetUp();
    launch();
    // A valid reply with no rows is the starting point, so a test that has no interest in
    // followers gets no load failure. A later call of answerFollowers replaces it, as the rounds
    // of the empty-chooser test do.
    answerFollowers({{"statusCode", 1}, {"info", base::Value::array()}});
  }
  void answerFollowers(base::Value reply) {
    // The handler outlives this call, so it keeps its own copy of the reply; a reference to the
    // parameter would dangle by the time a request comes in.
    server().route(kFollowerRoute, [reply](const net::ServerRequest&, sim::FakeAppServer&) {
      return sim::FakeAppServer::json(reply);
    });
  }
  // The id, flag and name are taken as base::Value so that a case can send a number, a text or an
  // odd value for the same key. An appstatus of 1 is the one the chooser lists; 0 and 2 are left
  // out of it.
  static base::Value follower(base::Value userId, int appstatus, base::Value isGuardian,
                              base::Value name = "F") {
    base::Value row = {{"userId", userId}, {"appstatus", appstatus}, {"name", name}};
    // A null flag leaves the key out of the row instead of sending a JSON null. To send something
    // unusable under the key, pass a text such as "<null>".
    if (!isGuardian.is_null()) row["isGuardian"] = isGuardian;
    return row;
  }
  // The eight fields by tag as one text: "lower/upper" for systolic, diastolic, heart, breath.
  std::string limits() {
    // Tags 0 to 3 are the lower limits and 4 to 7 the upper ones of the same measures, so field i
    // pairs with field i + 4. Tags 2 and 6 holding 48 and 140 give "48/140"; two empty fields give
    // a lone "/".
    std::string out;
    for (int i = 0; i < 4; ++i) {
      if (i) out += " ";
      out += vc->fieldForTag(i)->text() + "/" + vc->fieldForTag(i + 4)->text();
    }
    return out;
  }
  // One digit for each box, in the order own phone, urgent contacts, followers: "101" means own
  // phone and followers are on and urgent contacts are off.
  std::string targets() {
    return std::string(vc->button1->isSelected() ? "1" : "0") +
           (vc->button2->isSelected() ? "1" : "0") + (vc->button3->isSelected() ? "1" : "0");
  }
  // Takes all four lower limits first and then the four upper ones, unlike the text of limits(),
  // which pairs them. It writes the fields directly and not through the value lists, so a case can
  // enter texts that no list offers, such as "abc".
  void setLimits(const std::array<const char*, 8>& texts) {
    for (int tag = 0; tag < 8; ++tag) vc->fieldForTag(tag)->setText(texts[tag]);
  }
  // Presses Save and gives the replies one second to arrive, enough for both saves at the default
  // latency. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void save() {
    ASSERT_TRUE(d().tap(vc->saveButton));
    env.advance(1);
  }
  base::Value storedSettings() {
    return store::UserDefaults::standard().objectForKey(GuardianSettings::kKey);
  }
  // Opens the chooser from the followers box and lets the list arrive.
  std::shared_ptr<GuandianAlermView> openChooser() {
    // EXPECT and not ASSERT, because googletest's ASSERT macros can only be used in functions that
    // return void. After a failed tap the returned pointer may therefore be null.
    EXPECT_TRUE(d().tap(vc->button3));
    env.advance(1);
    return vc->chooser;
  }
  // Gives null when the row has no cell of this type. The callers dereference the result directly,
  // so ask only for rows that the loaded list has.
  std::shared_ptr<FollowingTableViewCell> chooserRow(int row) {
    return std::dynamic_pointer_cast<FollowingTableViewCell>(
        vc->chooser->tableView->cellForRowAtIndexPath({0, row}));
  }
  // Confirms the chooser last opened through vc. Afterwards the choices are in vc->followersArray
  // and the followers box has been set from them.
  void pressOk() {
    ASSERT_TRUE(d().tap(vc->chooser->okButton));
    env.advance(1);
  }

  // Left empty by SetUp, because opening the screen starts its download and the server has to be
  // arranged before that.
  std::shared_ptr<GuandianVC> vc;
};

// ---- the download ----

struct LoadCase {
  const char* name;
  // Runs before the screen opens, so whatever it puts on the server is what the first download
  // meets.
  std::function<void(SosScreensWorld&)> arrange;
  const char* limits;
  const char* targets;
  const char* message;  // "" none
};

class GuardianLoad : public GuardianScreenTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(GuardianLoad, ShowsTheStoredSettingsOrTheDefaults) {
  GetParam().arrange(*this);
  vc = openGuardian();
  EXPECT_EQ(limits(), GetParam().limits);
  EXPECT_EQ(targets(), GetParam().targets);
  // An expected text that is empty is compared as it stands and not looked up as a localization
  // key.
  EXPECT_EQ(hudStatus(), std::string(GetParam().message).empty() ? "" : L(GetParam().message));
}

// Puts the record on the fake server for the current user. The user defaults are not touched; only
// a download can bring the record there.
void stored(SosScreensWorld& w, base::Value record) {
  sim::SosEndpoints::setGuardian(w.server(), w.user(), std::move(record));
}

// Shown when a record has no usable limit at all. A single limit key with a value is enough to
// suppress all of these: a record with only a breathing upper limit of 30 leaves the other seven
// fields empty.
constexpr const char* kDefaults = "90/140 60/90 48/140 11/23";

INSTANTIATE_TEST_SUITE_P(
    Table, GuardianLoad,
    testing::Values(
        LoadCase{"full record as texts",
                 [](SosScreensWorld& w) {
                   // Flags come both as texts and as a number here, and both forms must be
                   // understood: "0" is off, while "1" and 1 are on, which gives "011".
                   stored(w, {{"systolicLower", "95"},
                              {"systolicHighter", "150"},
                              {"dyastolicLower", "65"},
                              {"dyastolicHighter", "95"},
                              {"heartLower", "50"},
                              {"heartHighter", "120"},
                              {"breathLower", "12"},
                              {"breathHighter", "25"},
                              {"isToMe", "0"},
                              {"isToSOS", "1"},
                              {"isToWeCare", 1}});
                 },
                 "95/150 65/95 50/120 12/25", "011", ""},
        LoadCase{"numbers show as decimal text",
                 [](SosScreensWorld& w) {
                   // Only the systolic pair is in the record, so the other three measures stay
                   // empty and are not filled from the defaults.
                   stored(w, {{"systolicLower", 90}, {"systolicHighter", 140}, {"isToMe", 1}});
                 },
                 "90/140 / / /", "100", ""},
        LoadCase{"no limit key but urgent contacts on",
                 [](SosScreensWorld& w) {
                   // The own phone comes on together with the default limits although the record
                   // does not mention it. A record without limits that says isToMe is "0" gives
                   // the same "110" in the table further down.
                   stored(w, {{"isToSOS", 1}});
                 },
                 kDefaults, "110", ""},
        LoadCase{"no record", [](SosScreensWorld&) {}, kDefaults, "100", ""},
        LoadCase{"record that is not a dictionary",
                 [](SosScreensWorld& w) {
                   // The request succeeds but carries an array. That counts as having no record,
                   // so the defaults appear without an error message, unlike the two failure cases
                   // below.
                   w.server().route("findGuardian.do",
                                    [](const net::ServerRequest&, sim::FakeAppServer&) {
                                      return sim::FakeAppServer::ok(base::Value::array({"x"}));
                                    });
                 },
                 kDefaults, "100", ""},
        LoadCase{
            "refused",
            [](SosScreensWorld& w) { sim::SosEndpoints::refuse(w.server(), "findGuardian.do"); },
            kDefaults, "100", "fri_Failure"},
        LoadCase{"server error", [](SosScreensWorld& w) { w.server().failPath("findGuardian.do"); },
                 kDefaults, "100", "fri_Failure"}),
    [](const auto& info) { return paramName(info.param.name); });

// What the screen shows of a downloaded record is what the stored settings enforce.
struct ShownCase {
  const char* name;
  base::Value record;
  const char* limits;
  const char* targets;
};
// googletest finds this overload by argument-dependent lookup and prints the case's name in its
// output instead of a dump of the struct's bytes.
void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.name;
}

// Compares two readers of one server record: the download made outside the screen, which fills the
// stored settings, and the screen's own. If they treated nulls or missing keys differently, the
// user would see limits other than those in force.
class GuardianShownIsEnforced : public GuardianScreenTest,
                                public testing::WithParamInterface<ShownCase> {};

TEST_P(GuardianShownIsEnforced, StoredLimitsAreTheShownOnes) {
  stored(*this, GetParam().record);
  // This has to run before the screen is opened, and the second that follows lets its reply be
  // stored, so that there is something to compare with.
  HomePublicMethod().DownLoadGuardian();
  env.advance(1);
  vc = openGuardian();
  EXPECT_EQ(limits(), GetParam().limits);
  EXPECT_EQ(targets(), GetParam().targets);
  base::Value kept = storedSettings();
  for (int tag = 0; tag < 8; ++tag) {
    const char* key = GuandianVC::keyForTag(tag);
    // A limit missing from the stored settings counts as an empty text, which matches an empty
    // field. With a null heartLower both sides are "", but when every limit is null both sides
    // must hold the default 48.
    EXPECT_EQ(GuardianSettings::textOf(kept, key).value_or(""), vc->fieldForTag(tag)->text())
        << key;
  }
  // The stored flags must follow the boxes and not the raw record: without limits, isToMe "0" is
  // shown as on and so has to be stored as on.
  EXPECT_EQ(GuardianSettings::flagOn(kept, GuardianSettings::isToMe), vc->button1->isSelected());
  EXPECT_EQ(GuardianSettings::flagOn(kept, GuardianSettings::isToSOS), vc->button2->isSelected());
}

// The cases differ in how much is missing. One null among usable limits leaves just that field
// empty, eight nulls count as no limits and bring the defaults, and an empty text beside one
// number keeps the record as it is.
INSTANTIATE_TEST_SUITE_P(Table, GuardianShownIsEnforced,
                         testing::Values(ShownCase{"null heart lower limit",
                                                   {{"systolicLower", "95"},
                                                    {"systolicHighter", "150"},
                                                    {"dyastolicLower", "65"},
                                                    {"dyastolicHighter", "95"},
                                                    {"heartLower", nullptr},
                                                    {"heartHighter", 120},
                                                    {"breathLower", "12"},
                                                    {"breathHighter", "25"},
                                                    {"isToMe", "1"}},
                                                   "95/150 65/95 /120 12/25",
                                                   "100"},
                                         ShownCase{"every limit null",
                                                   {{"systolicLower", nullptr},
                                                    {"systolicHighter", nullptr},
                                                    {"dyastolicLower", nullptr},
                                                    {"dyastolicHighter", nullptr},
                                                    {"heartLower", nullptr},
                                                    {"heartHighter", nullptr},
                                                    {"breathLower", nullptr},
                                                    {"breathHighter", nullptr},
                                                    {"isToMe", nullptr},
                                                    {"isToSOS", 1}},
                                                   kDefaults,
                                                   "110"},
                                         ShownCase{"no limit key, own phone off",
                                                   {{"isToMe", "0"}, {"isToSOS", "1"}},
                                                   kDefaults,
                                                   "110"},
                                         ShownCase{"empty texts and a number",
                                                   {{"heartLower", ""}, {"breathHighter", 30}},
                                                   "/ / / /30",
                                                   "000"}),
                         [](const auto& info) { return paramName(info.param.name); });

// ---- value lists ----

TEST_F(GuardianScreenTest, AFieldOpensItsValueListAndARowWritesIt) {
  vc = openGuardian();
  ASSERT_TRUE(d().tap(vc->tf_3_1));  // heart rate, upper
  ASSERT_TRUE(vc->tableview);
  // 61 values from 60 to 180 fit steps of 2, so row 10, chosen below, is 60 + 10 * 2 = 80.
  EXPECT_EQ(vc->tableArray.size(), 61u);
  EXPECT_EQ(vc->tableArray.front(), "60");
  EXPECT_EQ(vc->tableArray.back(), "180");
  ASSERT_TRUE(d().selectRow(vc->tableview, {0, 10}));
  EXPECT_EQ(vc->tf_3_1->text(), "80");
  EXPECT_FALSE(vc->tableview);

  ASSERT_TRUE(d().tap(vc->tf_4_0));  // breathing rate, lower
  // This list has uneven steps, so it is compared value by value and not just by its size and
  // ends.
  EXPECT_EQ(vc->tableArray, (std::vector<std::string>{"10", "11", "12", "14", "15", "17", "18",
                                                      "20", "22", "25", "30"}));
  // A tap elsewhere closes the list and changes nothing.
  d().tapAt({300, 620});
  EXPECT_FALSE(vc->tableview);
  EXPECT_EQ(vc->tf_4_0->text(), "11");
  // Arguments that match no value list give an empty array.
  EXPECT_EQ(GuandianVC::GetGuardianArray(5, 4, 1).size(), 0u);
}

// ---- checks of the limits ----

struct CheckCase {
  const char* name;
  std::array<const char*, 8> limits;  // by tag
  bool own;                           // the own-phone target
  const char* message;                // "" when the save goes out
};

class GuardianChecks : public GuardianScreenTest, public testing::WithParamInterface<CheckCase> {};

// Builds the text a refused save must show. "GuardianVC_about_Systolic|GuardianVC_message_3|
// (80~160)" becomes the localized name, ": ", the localized message and then " (80~160)"
// unchanged. A spec without a bar is one key, for messages that belong to no single measure.
std::string expectedMessage(const char* spec) {
  // "name|key|extra": the name key, the message key and the text after them.
  std::string s = spec;
  auto a = s.find('|');
  if (a == std::string::npos) return L(spec);
  auto b = s.find('|', a + 1);
  // Without a second bar b is npos and the count becomes huge; substr cuts it at the end of the
  // text, so the message key is still taken whole.
  return L(s.substr(0, a).c_str()) + ": " + L(s.substr(a + 1, b - a - 1).c_str()) +
         (b == std::string::npos ? "" : s.substr(b + 1));
}

TEST_P(GuardianChecks, RefuseWithTheirMessageOrSend) {
  const auto& c = GetParam();
  vc = openGuardian();
  setLimits(c.limits);
  // With no record on the server the own phone starts as the only target, so one tap leaves none.
  if (!c.own) {
    ASSERT_TRUE(d().tap(vc->button1));
  }
  // Drops the requests made while opening, so that whatever is logged afterwards comes from this
  // save.
  server().clearLog();
  save();
  if (std::string(c.message).empty()) {
    EXPECT_EQ(sent(GuandianVC::kSavePath).size(), 1u);
    EXPECT_EQ(hudStatus(), L("net_success"));
  } else {
    // A refused check must also keep the request from going out: the limits are checked before
    // anything is sent.
    EXPECT_EQ(hudStatus(), expectedMessage(c.message));
    EXPECT_EQ(hudKind(), ui::HUDKind::Error);
    EXPECT_TRUE(sent(GuandianVC::kSavePath).empty());
  }
}

// Each failing case changes the passing defaults just enough to meet one check: 100 over 90 is the
// wrong way round, 75 lies under 80, 43 lies over 42. A measure may lack both limits but not one
// of them, and with all eight empty the message carries no measure name. Where two measures are
// wrong, the diastolic one is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, GuardianChecks,
    testing::Values(
        CheckCase{"defaults pass", {"90", "60", "48", "11", "140", "90", "140", "23"}, true, ""},
        CheckCase{"diastolic lower above upper",
                  {"90", "100", "48", "11", "140", "90", "140", "23"},
                  true,
                  "GuardianVC_about_Diastolic|GuardianVC_message_2"},
        // Equal limits pass (the one value between them is in range), every measure alike.
        CheckCase{"diastolic lower equal to upper passes",
                  {"90", "90", "48", "11", "140", "90", "140", "23"},
                  true,
                  ""},
        CheckCase{"every lower equal to its upper passes",
                  {"120", "80", "70", "16", "120", "80", "70", "16"},
                  true,
                  ""},
        CheckCase{"systolic lower below its range",
                  {"75", "60", "48", "11", "140", "90", "140", "23"},
                  true,
                  "GuardianVC_about_Systolic|GuardianVC_message_3| (80~160)"},
        CheckCase{"breathing upper above its range",
                  {"90", "60", "48", "11", "140", "90", "140", "43"},
                  true,
                  "GuardianVC_about_br|GuardianVC_message_3| (10~42)"},
        CheckCase{"heart rate with one limit",
                  {"90", "60", "", "11", "140", "90", "120", "23"},
                  true,
                  "GuardianVC_about_hr|GuardianVC_message_1"},
        CheckCase{"heart rate without limits passes",
                  {"90", "60", "", "11", "140", "90", "", "23"},
                  true,
                  ""},
        CheckCase{"diastolic and systolic wrong: diastolic first",
                  {"75", "100", "48", "11", "140", "90", "140", "23"},
                  true,
                  "GuardianVC_about_Diastolic|GuardianVC_message_2"},
        CheckCase{"a text that is no number is out of range",
                  {"abc", "60", "48", "11", "140", "90", "140", "23"},
                  true,
                  "GuardianVC_about_Systolic|GuardianVC_message_3| (80~160)"},
        CheckCase{"all empty", {"", "", "", "", "", "", "", ""}, true, "GuardianVC_message_1"},
        CheckCase{"no target",
                  {"90", "60", "48", "11", "140", "90", "140", "23"},
                  false,
                  "GuandianVC_selected_nont"}),
    [](const auto& info) { return paramName(info.param.name); });

// Each tap is answered with the message alone: no box changes, so the own phone stays on from the
// defaults, and the followers box does not open its chooser.
TEST_F(GuardianScreenTest, TargetsDoNothingWhileAllLimitsAreEmpty) {
  vc = openGuardian();
  setLimits({"", "", "", "", "", "", "", ""});
  for (auto box : {vc->button1, vc->button2, vc->button3}) {
    ASSERT_TRUE(d().tap(box));
    EXPECT_EQ(hudStatus(), L("GuardianVC_message_1"));
  }
  EXPECT_EQ(targets(), "100");
  EXPECT_FALSE(vc->chooser);
}

// ---- saving ----

TEST_F(GuardianScreenTest, AcceptedSaveWithoutFollowersStoresWhatWasSent) {
  vc = openGuardian();
  ASSERT_TRUE(d().tap(vc->button2));
  save();
  auto req = sent(GuandianVC::kSavePath);
  ASSERT_EQ(req.size(), 1u);
  // The save names the user in "userID", while the follower list request uses "userId". The two
  // spellings are different fields.
  EXPECT_EQ(req[0].field("userID"), user());
  // The settings travel as JSON text inside one form field. Limits and flags alike are texts, "1"
  // and not 1, and the same eleven entries must turn up in the request, in the stored settings and
  // on the server.
  base::Value data = base::Value::parse(req[0].field("data"));
  base::Value expected = {
      {"systolicLower", "90"},    {"systolicHighter", "140"}, {"dyastolicLower", "60"},
      {"dyastolicHighter", "90"}, {"heartLower", "48"},       {"heartHighter", "140"},
      {"breathLower", "11"},      {"breathHighter", "23"},    {"isToMe", "1"},
      {"isToSOS", "1"},           {"isToWeCare", "0"}};
  EXPECT_EQ(data, expected);
  EXPECT_EQ(storedSettings(), expected);
  EXPECT_EQ(sim::SosContactEndpoints::guardian(server(), user()), expected);
  // As no follower list was handed over, the second request is not sent at all, and the first
  // reply alone completes the save.
  EXPECT_TRUE(sent(GuandianVC::kSaveFollowersPath).empty());
}

TEST_F(GuardianScreenTest, EachSaveStoresTheSettingsItSent) {
  vc = openGuardian();
  // Two seconds of latency keep the first save under way while the screen is changed and Save is
  // pressed again.
  app.httpClient().setLatency(base::seconds(2));
  ASSERT_TRUE(d().tap(vc->saveButton));  // own phone on: sent
  // Before the reply, the own phone goes off and a second save stops for want of a target.
  ASSERT_TRUE(d().tap(vc->button1));
  vc->tf_3_1->setText("150");
  ASSERT_TRUE(d().tap(vc->saveButton));
  EXPECT_EQ(hudStatus(), L("GuandianVC_selected_nont"));
  // The stopped second save has already rewritten m_dictionary. Storing from it when the first
  // reply arrives would keep an own phone that is off, which the server never received, so the
  // settings sent must be held separately for each request.
  EXPECT_EQ(vc->m_dictionary.value("isToMe", ""), "0");
  env.advance(3);
  EXPECT_EQ(sent(GuandianVC::kSavePath).size(), 1u);
  EXPECT_EQ(storedSettings().value("isToMe", ""), "1");
  EXPECT_EQ(storedSettings().value("heartHighter", ""), "140");
}

struct SaveCase {
  const char* name;
  const char* refusedPath;  // "" none
  bool fail;                // a server error instead of a refusal
  // How many follower saves go out. It is 0 when the limits are not taken, because the second
  // request waits for the first to succeed.
  size_t followerSaves;
  const char* message;
  bool stored;
};

// A save with followers takes two requests, first the limits and then the guardians, and the
// settings are stored only after both are accepted. Each failing case breaks one of them, by
// refusal or by server error.
class GuardianSave : public GuardianScreenTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(GuardianSave, StoresOnlyWhenBothSavesAreTaken) {
  const auto& c = GetParam();
  // One id is a number and the other a text; both must be sent as texts. Follower 43 is already a
  // guardian, so confirming the chooser untouched is enough to turn the followers box on.
  answerFollowers({{"statusCode", 1},
                   {"info", base::Value::array({follower(42, 1, "0"), follower("43", 1, "1")})}});
  vc = openGuardian();
  openChooser();
  pressOk();
  EXPECT_EQ(targets(), "101");
  if (std::string(c.refusedPath).size()) {
    if (c.fail)
      server().failPath(c.refusedPath);
    else
      sim::SosEndpoints::refuse(server(), c.refusedPath);
  }
  // Taken after the chooser and right before the save, so any difference found later was made by
  // the save itself.
  base::Value before = storedSettings();
  server().clearLog();
  save();
  EXPECT_EQ(sent(GuandianVC::kSaveFollowersPath).size(), c.followerSaves);
  EXPECT_EQ(hudStatus(), L(c.message));
  if (c.stored) {
    EXPECT_EQ(storedSettings().value("isToWeCare", ""), "1");
    auto req = sent(GuandianVC::kSaveFollowersPath);
    ASSERT_EQ(req.size(), 1u);
    base::Value choices = base::Value::parse(req[0].field("data"));
    EXPECT_EQ(choices, base::Value::parse(R"([{"friendId": "42", "isGuardian": "0"},
                                               {"friendId": "43", "isGuardian": "1"}])"));
    EXPECT_EQ(sim::SosContactEndpoints::weCareGuardians(server(), user()), choices);
  } else {
    EXPECT_EQ(storedSettings(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GuardianSave,
                         testing::Values(SaveCase{"both taken", "", false, 1, "net_success", true},
                                         SaveCase{"limits refused", "saveGuardian.do", false, 0,
                                                  "GuandianVC_Save_Error", false},
                                         SaveCase{"limits failed", "saveGuardian.do", true, 0,
                                                  "GuandianVC_Save_Error", false},
                                         SaveCase{"guardians refused", "saveWeCareGuardian.do",
                                                  false, 1, "GuandianVC_Setting_Error", false},
                                         SaveCase{"guardians failed", "saveWeCareGuardian.do", true,
                                                  1, "GuandianVC_Setting_Error", false}),
                         [](const auto& info) { return paramName(info.param.name); });

// ---- the chooser ----

TEST_F(GuardianScreenTest, ChooserListsAcceptedFollowersWithTheServersFlags) {
  // Of six entries three remain: the ones with appstatus 0 and 2 are dropped, and so is "x", which
  // is not a dictionary. Of those kept only Gina has the flag "1"; a missing flag and the text
  // "<null>" both count as off.
  answerFollowers(
      {{"statusCode", 1},
       {"info", base::Value::array({follower(1, 0, "1", "Pending"), follower(2, 1, "1", "Gina"),
                                    follower(3, 2, "1", "Refused"), follower(4, 1, nullptr, ""),
                                    follower(5, 1, "<null>", "Lu"), "x"})}});
  vc = openGuardian();
  auto chooser = openChooser();
  ASSERT_TRUE(chooser);
  auto req = sent(kFollowerRoute);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].field("userId"), user());
  ASSERT_EQ(chooser->m_array.size(), 3u);
  EXPECT_EQ(chooserRow(0)->label->text(), "Gina");
  EXPECT_EQ(chooserRow(1)->label->text(), L("user_no_name"));
  std::vector<bool> on;
  for (int i = 0; i < 3; ++i) on.push_back(chooserRow(i)->button->isSelected());
  EXPECT_EQ(on, (std::vector<bool>{true, false, false}));
  // Must be gone once the reply has been handled, also when it brought no rows, as the
  // empty-chooser test checks.
  EXPECT_FALSE(chooser->VIEW);
  EXPECT_TRUE(chooser->noticeLabel->isHidden());
  pressOk();
  // OK hands over every listed follower, also those never touched and those that are off, with ids
  // and flags turned into texts. One guardian among them is enough to turn the followers box on.
  EXPECT_EQ(*vc->followersArray, base::Value::parse(R"([{"friendId": "2", "isGuardian": "1"},
                                   {"friendId": "4", "isGuardian": "0"},
                                   {"friendId": "5", "isGuardian": "0"}])"));
  EXPECT_EQ(targets(), "101");
  EXPECT_FALSE(chooser->superview());
}

TEST_F(GuardianScreenTest, ToggledTwiceLeavesOneChoiceAtTheEndWithItsFirstFlag) {
  answerFollowers({{"statusCode", 1},
                   {"info", base::Value::array({follower(7, 1, "1"), follower(8, 1, "0")})}});
  vc = openGuardian();
  openChooser();
  auto row = chooserRow(0);
  ASSERT_TRUE(tapInRow(row->button));
  EXPECT_FALSE(row->button->isSelected());
  ASSERT_TRUE(tapInRow(row->button));
  pressOk();
  // A toggled follower is taken from its place and put at the end, so 7 now follows 8. Two taps
  // bring its flag back to "1" and must not leave a second entry for it.
  EXPECT_EQ(*vc->followersArray, base::Value::parse(R"([{"friendId": "8", "isGuardian": "0"},
                                                        {"friendId": "7", "isGuardian": "1"}])"));
  // Switching the only guardian off turns the followers box off; the next save still sends
  // the list.
  openChooser();
  // The reopened chooser has loaded the list again in the server's order, so row 0 is follower 7
  // once more, although it stood last in the choices just handed over.
  ASSERT_TRUE(tapInRow(chooserRow(0)->button));
  pressOk();
  EXPECT_EQ(targets(), "100");
  server().clearLog();
  save();
  EXPECT_EQ(sent(GuandianVC::kSaveFollowersPath).size(), 1u);
}

TEST_F(GuardianScreenTest, ChooserStartsFromTheServersFlagsEveryTime) {
  answerFollowers({{"statusCode", 1}, {"info", base::Value::array({follower(9, 1, "0")})}});
  vc = openGuardian();
  openChooser();
  ASSERT_TRUE(tapInRow(chooserRow(0)->button));
  pressOk();
  // The choice is held by the screen only. Nothing was saved, so the server still answers "0" for
  // follower 9, and that is what the reopened chooser shows.
  EXPECT_EQ((*vc->followersArray)[0].value("isGuardian", ""), "1");
  openChooser();
  EXPECT_FALSE(chooserRow(0)->button->isSelected());
}

// Without a follower to list the chooser says why its list is empty: nobody follows the user,
// or the list could not be loaded.
TEST_F(GuardianScreenTest, ChooserWithoutAListHandsNothingAndLeavesTheBox) {
  // One notice for each round: a refused request, a server error, a list whose only follower has
  // appstatus 0, and an empty list. The third counts as having no followers, not as a failed load.
  const char* notices[] = {"guardian_followers_failed", "guardian_followers_failed",
                           "guardian_no_followers", "guardian_no_followers"};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) answerFollowers({{"statusCode", 0}});
    if (round == 1) server().failPath(kFollowerRoute);
    if (round == 2)
      answerFollowers({{"statusCode", 1}, {"info", base::Value::array({follower(1, 0, "1")})}});
    if (round == 3) answerFollowers({{"statusCode", 1}, {"info", base::Value::array()}});
    vc = openGuardian();
    auto chooser = openChooser();
    EXPECT_TRUE(chooser->m_array.empty());
    EXPECT_FALSE(chooser->VIEW);
    EXPECT_TRUE(d().screenContains(L(notices[round]))) << app.screen();
    pressOk();
    EXPECT_TRUE(vc->followersArray->empty());
    EXPECT_EQ(targets(), "100");
    // Lifts the failure set in round 1; otherwise the later rounds would never reach their own
    // answers. Closing the screen afterwards lets the next round start with a new one.
    server().clearFailures();
    app.home()->dismissViewController(false);
    env.advance(1);
  }
}

TEST_F(GuardianScreenTest, AFollowerWithoutAnIdIsShownButCannotBeChosen) {
  // Written out by hand because follower() always sets userId. The row before it covers the other
  // form, an id that is present but empty.
  base::Value noId = {{"appstatus", 1}, {"name", "Nora"}, {"isGuardian", "1"}};
  answerFollowers({{"statusCode", 1},
                   {"info", base::Value::array({follower("", 1, "1", "Empty"), noId,
                                                follower(6, 1, "0", "Sam")})}});
  vc = openGuardian();
  auto chooser = openChooser();
  ASSERT_EQ(chooser->m_array.size(), 3u);
  for (int row : {0, 1}) {
    auto cell = chooserRow(row);
    EXPECT_FALSE(cell->button->isEnabled()) << row;
    EXPECT_FALSE(cell->button->isSelected()) << row;
    // Calls the cell's handler directly, past the disabled button, so the cell itself has to
    // refuse the change as well.
    cell->buttonMethod();
    EXPECT_FALSE(cell->button->isSelected()) << row;
  }
  EXPECT_EQ(chooserRow(1)->label->text(), "Nora");
  ASSERT_TRUE(tapInRow(chooserRow(2)->button));
  pressOk();
  // Followers without an id are left out of the choices, even though the server had marked both as
  // guardians.
  EXPECT_EQ(*vc->followersArray, base::Value::parse(R"([{"friendId": "6", "isGuardian": "1"}])"));
}

// Against the fake server's own follower list: two followers made guardians one after the
// other are both in the saved list and both marked on the server.
class GuardianChooserRoad : public GuardianScreenTest {
 protected:
  void SetUp() override {
    // The base SetUp puts in the empty follower answer, so the server's own friends routes have to
    // be installed after it to take its place.
    GuardianScreenTest::SetUp();
    sim::FriendsManage::install(server());
    sim::People::addUser(server(), {.id = 1, .name = "Me"});
    sim::People::addUser(server(), {.id = 21, .name = "Ada"});
    sim::People::addUser(server(), {.id = 22, .name = "Bo"});
    // The follower comes first and the followed account second: 21 and 22 follow account 1, the
    // one whose screen is under test.
    sim::FriendsManage::follow(server(), 21, 1);
    sim::FriendsManage::follow(server(), 22, 1);
  }
};

TEST_F(GuardianChooserRoad, TwoFollowersToggledAreBothSavedAsGuardians) {
  vc = openGuardian();
  auto chooser = openChooser();
  ASSERT_EQ(chooser->m_array.size(), 2u);
  ASSERT_TRUE(tapInRow(chooserRow(0)->button));
  ASSERT_TRUE(tapInRow(chooserRow(1)->button));
  pressOk();
  server().clearLog();
  save();
  auto req = sent(GuandianVC::kSaveFollowersPath);
  ASSERT_EQ(req.size(), 1u);
  auto saved = sim::SosContactEndpoints::weCareGuardians(server(), user());
  ASSERT_EQ(saved.size(), 2u);
  // Collected in a set because toggling reorders the choices; what matters is who was saved, not
  // in which order.
  std::set<int64_t> named;
  for (const auto& choice : saved) {
    EXPECT_EQ(choice.value("isGuardian", ""), "1");
    auto id = FollowingTableViewCell::followerId(choice["friendId"]);
    ASSERT_TRUE(id);
    named.insert(*id);
  }
  EXPECT_EQ(named, (std::set<int64_t>{21, 22}));
  for (int64_t follower : {21, 22}) {
    // The save must reach the follow relation itself and not just the saved list, since the
    // relation holds its own guardian flag.
    auto relation = sim::People::liveRelation(server(), follower, 1);
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->isGuardian, "1") << follower;
  }
}

// Ids are compared as integers, so 42, "42" and "042" name the same follower.
TEST(GuardianChoice, SameFollowerByIntegerValue) {
  EXPECT_TRUE(FollowingTableViewCell::sameFollower(42, "42"));
  EXPECT_TRUE(FollowingTableViewCell::sameFollower("042", 42));
  EXPECT_FALSE(FollowingTableViewCell::sameFollower("43", 42));
  // A missing id is not the same as id 0.
  EXPECT_FALSE(FollowingTableViewCell::sameFollower(nullptr, 0));
  // No id names nobody, not even another empty one.
  EXPECT_FALSE(FollowingTableViewCell::sameFollower("", ""));
  EXPECT_FALSE(FollowingTableViewCell::sameFollower("", 0));
  // Two identical texts still do not match when they hold no number, so rows without a usable id
  // are never taken for one another.
  EXPECT_FALSE(FollowingTableViewCell::sameFollower("--", "--"));
  EXPECT_FALSE(FollowingTableViewCell::sameFollower(nullptr, nullptr));
}

}  // namespace
}  // namespace sos_screens_test
