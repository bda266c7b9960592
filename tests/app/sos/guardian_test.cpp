// Guardian settings (defaults, the limit rule, the download) and the guardian alert window
// (its timers, the message and where it goes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/EachModel.h"
#include "app/core/HomePublicMethod.h"
#include "app/core/NetworkService.h"
#include "app/sos/GuardianSettings.h"
#include "tests/app/sos/SosWorld.h"

namespace sos_test {
namespace {

using testing::HasSubstr;

// The reading goes in as text, the form the rule and the window take it in: a pulse is "150", a
// blood pressure is "120/80" with both values in one string. No other field is set, so a test that
// needs one must fill it in itself.
std::shared_ptr<EachModel> record(const char* type, const std::string& value) {
  auto m = std::make_shared<EachModel>();
  m->measuretype = type;
  m->measureData = value;
  return m;
}

// ---- the limit rule ----

struct LimitCase {
  const char* name;
  base::Value settings;  // null: the defaults
  const char* type;
  const char* value;
  bool outOfRange;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

// Each row names its own settings, so the rule is tested as a plain function of settings and
// record, with no window, server or stored value involved.
class LimitRuleTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitRuleTest, Applies) {
  const auto& c = GetParam();
  // Null and an empty object differ here: nullptr in a row selects the defaults, while
  // base::Value::object() is passed on as it is, so the row no_settings_no_limit really runs
  // without a single key.
  base::Value s = c.settings.is_null() ? GuardianSettings::defaults() : c.settings;
  EXPECT_EQ(GuardianSettings::outOfRange(s, *record(c.type, c.value)), c.outOfRange);
}

// Builds settings that differ from the defaults in the named keys. A null value removes its key
// instead of storing a null, which is how a row asks for a missing limit: with({{"heartLower",
// nullptr}}) has no heartLower at all, while "" leaves the key there with an empty text.
base::Value with(std::initializer_list<std::pair<const char*, base::Value>> changes) {
  base::Value s = GuardianSettings::defaults();
  for (const auto& [k, v] : changes) {
    if (v.is_null())
      s.erase(k);
    else
      s[k] = v;
  }
  return s;
}

// The limits themselves are still in range: a pulse of 140 passes and 141 does not, a breathing
// rate of 23 passes and 24 does not. A pair needs both its limits, so 200 raises nothing once the
// lower heart limit is empty or absent. Blood pressure has two pairs tested one by one: 120/95
// fails on the second value, and without the diastolic pair 150/20 still fails on the first.
// 80/120 passes because the values are taken by size and not by place.
INSTANTIATE_TEST_SUITE_P(
    Table, LimitRuleTest,
    testing::Values(
        LimitCase{"heart_140_at_limit", nullptr, EachModel::kHeartRate, "140", false},
        LimitCase{"heart_141_above", nullptr, EachModel::kHeartRate, "141", true},
        LimitCase{"heart_47_below", nullptr, EachModel::kHeartRate, "47", true},
        LimitCase{"breath_23_in", nullptr, EachModel::kBreathRate, "23", false},
        LimitCase{"breath_24_above", nullptr, EachModel::kBreathRate, "24", true},
        LimitCase{"bp_in_range", nullptr, EachModel::kBloodPressure, "120/80", false},
        LimitCase{"bp_diastolic_high", nullptr, EachModel::kBloodPressure, "120/95", true},
        LimitCase{"bp_systolic_high", nullptr, EachModel::kBloodPressure, "150/80", true},
        LimitCase{"bp_bytes_in_other_order", nullptr, EachModel::kBloodPressure, "80/120", false},
        LimitCase{"empty_lower_heart_no_limit", with({{"heartLower", ""}}), EachModel::kHeartRate,
                  "200", false},
        LimitCase{"absent_lower_heart_no_limit", with({{"heartLower", nullptr}}),
                  EachModel::kHeartRate, "200", false},
        LimitCase{"numbers_like_texts", with({{"heartLower", 48}, {"heartHighter", 140}}),
                  EachModel::kHeartRate, "141", true},
        LimitCase{"no_diastolic_pair_systolic_tested", with({{"dyastolicLower", nullptr}}),
                  EachModel::kBloodPressure, "150/20", true},
        LimitCase{"other_kind_never", nullptr, EachModel::kSteps, "99999", false},
        LimitCase{"no_settings_no_limit", base::Value::object(), EachModel::kHeartRate, "250",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the downloads ----

class GuardianDownloadTest : public SosWorld {};

// The launch itself starts the download, and the second of simulated time lets the reply arrive.
// The whole stored object is compared, so a key added to the defaults but lost on storing would
// show here.
TEST_F(GuardianDownloadTest, NoServerSettingsStoresTheDefaults) {
  app.launch();
  env.advance(1);
  EXPECT_EQ(GuardianSettings::stored(), GuardianSettings::defaults());
}

// A null from the server must not reach the stored settings under any of the keys sent, known or
// unknown, because a stored null would be neither a limit nor a missing one. A key the app does
// not know stays if it has a value.
TEST_F(GuardianDownloadTest, ServerNullsCountAsAbsentAndExtraKeysStay) {
  sim::SosEndpoints::setGuardian(server(), "1",
                                 {{"heartLower", nullptr},
                                  {"heartHighter", 120},
                                  {"isToSOS", 1},
                                  {"note", "kept"},
                                  {"unknownNull", nullptr}});
  app.launch();
  env.advance(1);
  base::Value s = GuardianSettings::stored();
  EXPECT_FALSE(s.contains("heartLower"));
  EXPECT_EQ(s["heartHighter"], 120);
  EXPECT_EQ(s["note"], "kept");
  EXPECT_FALSE(s.contains("unknownNull"));
  // The server sent the number 1 here while setFlags below writes the text "1", so flagOn has to
  // read both as on.
  EXPECT_TRUE(GuardianSettings::flagOn(s, GuardianSettings::isToSOS));
  // The heart-rate pair misses its lower limit: no heart-rate alarm at all.
  EXPECT_FALSE(GuardianSettings::outOfRange(s, *record(EachModel::kHeartRate, "121")));
  // 30 is far too low for a pulse and 121 is above the stored 120, yet neither counts: half a pair
  // is no limit, not a one-sided limit.
  EXPECT_FALSE(GuardianSettings::outOfRange(s, *record(EachModel::kHeartRate, "30")));
}

// A refused request is answered by the server and a failed one is not served, so the two end on
// different paths in the download. Neither may write anything, the defaults included.
TEST_F(GuardianDownloadTest, RefusalOrFailureKeepsWhatIsStored) {
  GuardianSettings::store({{"heartLower", "1"}, {"heartHighter", "2"}});
  sim::SosEndpoints::refuse(server(), "findGuardian.do");
  HomePublicMethod().DownLoadGuardian();
  env.advance(1);
  server().failPath("findGuardian.do");
  HomePublicMethod().DownLoadGuardian();
  env.advance(1);
  // "2" was put there by the test and is not a limit the defaults would bring, so finding it shows
  // that neither download overwrote the settings.
  EXPECT_EQ(GuardianSettings::stored()["heartHighter"], "2");
}

// Follows one contact from the server into the file and out again. The file name is the key the
// app's writer and these readers share, so it must be spelt the same in each place.
TEST_F(GuardianDownloadTest, ContactFileFollowsTheServerList) {
  addContact("Ann", "+39", "3331234567", "ann@example.com");
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  auto service = NetworkService::shareServeUtil();
  auto list = service->readSOSDataWithfileName("ZuvoUrgentPerson");
  // An assertion and not an expectation, as the lines below would read past the end of an empty
  // list.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(*list[0]->sosid, "1");
  EXPECT_EQ(*list[0]->isZuvo, "1");

  // A refusal leaves the file; an accepted empty list removes it.
  sim::SosEndpoints::refuse(server(), "getSosContact.do");
  // The server's list is emptied while requests are still refused, so a file that still holds Ann
  // has been kept and was not merely downloaded again.
  server().setState("sosContacts", base::Value::object());
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  EXPECT_EQ(service->readSOSDataWithfileName("ZuvoUrgentPerson").size(), 1u);
  // The last argument lifts the refusal. The same empty list now comes in an accepted reply and
  // counts as the truth.
  sim::SosEndpoints::refuse(server(), "getSosContact.do", false);
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  EXPECT_TRUE(service->readSOSDataWithfileName("ZuvoUrgentPerson").empty());
}

// Status 1 without "info" is no contacts, as on the contact list; an "info" that is not a list
// is dropped and the file stays.
TEST_F(GuardianDownloadTest, ContactReplyWithoutAListEndsAsTheContactListDoes) {
  // The expected count after the download tells the two outcomes apart: 0 means that the reply was
  // taken as an empty list, 1 means that it was dropped and the contact written beforehand
  // survived.
  const struct {
    const char* name;
    base::Value reply;
    size_t contactsAfter;
  } cases[] = {{"no info", {{"statusCode", 1}}, 0},
               {"null info", {{"statusCode", 1}, {"info", nullptr}}, 0},
               {"a text for a list", {{"statusCode", 1}, {"info", "x"}}, 1}};
  auto service = NetworkService::shareServeUtil();
  for (const auto& c : cases) {
    // Each round writes its own contact first, because the round before may have removed the file.
    // Without this the last case would start from nothing and could not show that the file stays.
    auto ann = std::make_shared<SOSUrgent>();
    ann->setSerializationFormDictionary({{"sosUserName", "Ann"}, {"id", 1}});
    service->writeSOSData({ann}, "ZuvoUrgentPerson");
    ASSERT_EQ(service->readSOSDataWithfileName("ZuvoUrgentPerson").size(), 1u) << c.name;
    // The handler keeps its own copy of the reply, as it stays registered with the server after
    // this round is over.
    base::Value reply = c.reply;
    server().route("getSosContact.do", [reply](const net::ServerRequest&, sim::FakeAppServer&) {
      return sim::FakeAppServer::json(reply);
    });
    HomePublicMethod().downloadSOSurgent();
    env.advance(1);
    EXPECT_EQ(service->readSOSDataWithfileName("ZuvoUrgentPerson").size(), c.contactsAfter)
        << c.name;
  }
}

// The clock is moved on before the check, so a request sent late would be caught as well as one
// sent at once.
TEST_F(GuardianDownloadTest, NoUserIdSendsNeitherRequest) {
  defaults().removeObjectForKey(SettingsKey::UserIDZuvo);
  HomePublicMethod().DownLoadGuardian();
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  EXPECT_TRUE(server().requestsTo("findGuardian.do").empty());
  EXPECT_TRUE(server().requestsTo("getSosContact.do").empty());
}

// ---- the alert window ----

class GuardianWindowTest : public SosWorld {
 protected:
  // The order matters: the contact has to be on the server before the download, and the download
  // needs its second to finish before a test opens a window, or the texts would have nobody to go
  // to. The settings are stored last, so each test starts from the defaults whatever the base
  // fixture did.
  void SetUp() override {
    SosWorld::SetUp();
    addContact("Ann", "+39", "3331234567", "ann@example.com");
    HomePublicMethod().downloadSOSurgent();
    env.advance(1);
    GuardianSettings::store(GuardianSettings::defaults());
    tool = app.tool();
  }
  // Starts from the defaults on each call, so an earlier change to the stored settings does not
  // survive it. The three flags are always written; a test that needs one to be absent has to
  // store its settings by hand.
  void setFlags(const char* me, const char* sos, const char* weCare) {
    base::Value s = GuardianSettings::defaults();
    s["isToMe"] = me;
    s["isToSOS"] = sos;
    s["isToWeCare"] = weCare;
    GuardianSettings::store(s);
  }
  std::shared_ptr<ZuvoBLETool> tool;
};

struct WindowCase {
  const char* name;
  // Records given to the guardian check, each after its delay in seconds.
  std::vector<std::tuple<double, const char*, const char*>> records;
  // Counted from the start of the test, like the times of the records, and not from the last
  // record.
  double runFor;
  const char* expectedNotice;  // "" for none
  bool openAtEnd;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

// The window fixture and the parameter interface are joined here so that the table runs with the
// same contact, settings and tool as the single tests below.
class GuardianWindowTableTest : public GuardianWindowTest,
                                public testing::WithParamInterface<WindowCase> {};

TEST_P(GuardianWindowTableTest, Runs) {
  const auto& c = GetParam();
  setFlags("1", "0", "0");
  double elapsed = 0;
  for (const auto& [at, type, value] : c.records) {
    // The times in the table are absolute, so the clock moves by the difference. Records at 0 and
    // 2 with a run of 10 give steps of 0, 2 and, after the loop, 8. The records must therefore be
    // listed in rising order.
    env.advance(at - elapsed);
    elapsed = at;
    tool->guardianCheck(record(type, value));
  }
  env.advance(c.runFor - elapsed);
  auto got = notices();
  if (std::string(c.expectedNotice).empty()) {
    EXPECT_TRUE(got.empty()) << (got.empty() ? "" : got[0]);
  } else {
    ASSERT_EQ(got.size(), 1u);
    // The readings in the table are only the middle of the notice: the window puts its own name
    // and the user's in front and a full stop behind. The table spells the readings in English, so
    // the texts must be in English when it runs.
    EXPECT_EQ(got[0], std::string(L("GuardianVC_name")) + " Ada Rossi: " + c.expectedNotice + ".");
  }
  // The flag is false while a window is open and true when none is, hence the negation.
  EXPECT_EQ(tool->canReceiveAutoData, !c.openAtEnd);
  // Only the notice to the user is switched on for the table, so in each row the contacts and the
  // server must hear nothing, however the window ends.
  EXPECT_TRUE(outbox("sms").empty());
  EXPECT_TRUE(server().requestsTo("sendMessageToGuardian.do").empty());
}

const std::string kHR = text::localized("GuardianVC_notify_hr");

INSTANTIATE_TEST_SUITE_P(
    Table, GuardianWindowTableTest,
    testing::Values(
        WindowCase{"in_range_opens_nothing", {{0, EachModel::kHeartRate, "120"}}, 10, "", false},
        WindowCase{"heart_150_reported_at_second_4",
                   {{0, EachModel::kHeartRate, "150"}},
                   4.5,
                   "Heart rate 150",
                   true},
        WindowCase{"nothing_before_second_4", {{0, EachModel::kHeartRate, "150"}}, 3.5, "", true},
        WindowCase{"latest_bp_and_breath_join",
                   {{0, EachModel::kBloodPressure, "120/80"},
                    {0, EachModel::kBreathRate, "15"},
                    {0, EachModel::kBreathRate, "16"},
                    {1, EachModel::kHeartRate, "150"}},
                   10,
                   "Blood pressure 120/80 - Heart rate 150 - Breathing rate 16",
                   true},
        WindowCase{"first_of_two_out_of_range",
                   {{0, EachModel::kHeartRate, "150"}, {2, EachModel::kHeartRate, "170"}},
                   10,
                   "Heart rate 150",
                   true},
        WindowCase{"zero_only_candidate_closes_at_once",
                   {{0, EachModel::kBreathRate, "0"}},
                   10,
                   "",
                   false},
        WindowCase{"window_closes_after_60_seconds",
                   {{0, EachModel::kHeartRate, "150"}},
                   60.5,
                   "Heart rate 150",
                   false},
        WindowCase{"late_result_opens_nothing",
                   {{0, EachModel::kHeartRate, "150"}, {30, EachModel::kHeartRate, "180"}},
                   61,
                   "Heart rate 150",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table can only see that no window is open after 10 seconds, which would also hold if the
// zero had been ignored. The flag is read right after the check here to tell the two apart.
TEST_F(GuardianWindowTest, ZeroOnlyCandidateReallyOpensFirst) {
  // A breathing rate of 0 is below the limit: the window opens and closes at the fifth tick.
  setFlags("1", "0", "0");
  tool->guardianCheck(record(EachModel::kBreathRate, "0"));
  EXPECT_FALSE(tool->canReceiveAutoData);
  env.advance(4.5);
  EXPECT_TRUE(tool->canReceiveAutoData);
  // The zero must not stay behind, or it could be taken for a candidate in the next window.
  EXPECT_TRUE(tool->autoArray_br.empty());
  EXPECT_TRUE(notices().empty());
}

TEST_F(GuardianWindowTest, NewWindowAfterTheOldOneClosed) {
  setFlags("1", "0", "0");
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  // One second more than the window lasts. A check made earlier would fall into the old window and
  // produce no second notice.
  env.advance(61);
  tool->guardianCheck(record(EachModel::kHeartRate, "30"));
  env.advance(5);
  ASSERT_EQ(notices().size(), 2u);
  EXPECT_THAT(notices()[1], HasSubstr(kHR + " 30"));
}

// The user's own notice is off, so the report goes two other ways: one message to the server and
// one text to the contact.
TEST_F(GuardianWindowTest, ContactsAndFollowersGetServerMessageAndTexts) {
  setFlags("0", "1", "0");
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  env.advance(6);
  EXPECT_TRUE(notices().empty());
  auto sent = sim::SosEndpoints::guardianMessages(server());
  ASSERT_EQ(sent.size(), 1u);
  // The marker in front tells the receiving app that the push is a guardian alert, and it is taken
  // off again before the notice is shown. A text message is read as it stands, so it goes out
  // without the marker.
  EXPECT_EQ(sent[0]["content"], "GUARDIAN<" + L("GuardianVC_name") + " Ada Rossi: " + kHR +
                                    " 150. " + L("GuardianVC_notify_base"));
  EXPECT_EQ(sent[0]["isToSOS"], "1");
  EXPECT_EQ(sent[0]["isToWeCare"], "0");
  EXPECT_EQ(sent[0]["subject"], L("GuardianEmailTitle"));
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0].to, "+393331234567");
  EXPECT_EQ(sms[0].text.find("GUARDIAN<"), std::string::npos);
  // The guardian cap counts on its own.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "1");
  // The SOS counter may be missing or "0"; both mean that the guardian text did not use up a place
  // among the SOS texts.
  EXPECT_FALSE(defaults().has(SettingsKey::SosSendMessageCount) &&
               defaults().stringForKey(SettingsKey::SosSendMessageCount) != "0");
}

// The same number listed twice (a server that repeats a contact) gets one guardian text.
TEST_F(GuardianWindowTest, ARepeatedNumberGetsOneText) {
  addContact("Ann again", "+39", "3331234567", "");
  HomePublicMethod().downloadSOSurgent();
  env.advance(1);
  // Both entries are in the file, so the repeat is dropped when the texts are sent and not when
  // the list is stored.
  ASSERT_EQ(NetworkService::shareServeUtil()->readSOSDataWithfileName("ZuvoUrgentPerson").size(),
            2u);
  setFlags("0", "1", "0");
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  env.advance(6);
  auto sms = outbox("sms");
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0].to, "+393331234567");
  // The count goes up by texts sent, not by contacts listed: with 2 here a repeated contact would
  // use up the daily limit sooner.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "1");
}

TEST_F(GuardianWindowTest, FollowersOnlyGetNoText) {
  base::Value s = GuardianSettings::defaults();
  s["isToMe"] = "0";
  s["isToWeCare"] = "1";
  // With the key gone instead of set to "0", the message below still carries "0": a missing flag
  // is off, and the server gets a definite value.
  s.erase("isToSOS");
  GuardianSettings::store(s);
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  env.advance(6);
  auto sent = sim::SosEndpoints::guardianMessages(server());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["isToSOS"], "0");
  EXPECT_TRUE(outbox("sms").empty());
}

// The user's own alert is off, yet both failures are shown: that flag governs the alert and not
// the news that it did not get through.
TEST_F(GuardianWindowTest, FailedServerMessageAndTextAreNoticed) {
  setFlags("0", "1", "1");
  server().failPath("sendMessageToGuardian.do");
  gateway->setMode(sim::FakeSmsGateway::Mode::Refuse);
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  env.advance(6);
  auto got = notices();
  ASSERT_EQ(got.size(), 2u);
  // Looked up by content, because the server and the gateway fail independently and the order of
  // the two notices is not part of the rule.
  EXPECT_TRUE(std::count(got.begin(), got.end(), L("guardian_notice_server_failed")));
  EXPECT_TRUE(
      std::count(got.begin(), got.end(), L("guardian_notice_sms_failed") + " +393331234567"));
  // The text the gateway refused gave its place back.
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "0");
}

TEST_F(GuardianWindowTest, GuardianTextsAreCappedAtThreeADayWhateverResetTheCount) {
  setFlags("0", "1", "0");
  // The count as a new account's home screen leaves it: "0" without a time.
  defaults().setString(SettingsKey::GuardianSendMessageCount, "0");
  // Four windows follow, each given 61 seconds so that the next check opens a new one. The first
  // two texts bring the count to 2, and then the time is removed. The third still goes out and
  // makes 3, the fourth is held back. If a missing time reset the count, four texts would have
  // gone.
  defaults().removeObjectForKey(SettingsKey::SendGuardianTime);
  for (int window = 0; window < 4; ++window) {
    tool->guardianCheck(record(EachModel::kHeartRate, "150"));
    env.advance(61);
    if (window == 1) defaults().removeObjectForKey(SettingsKey::SendGuardianTime);  // log-out
  }
  EXPECT_EQ(outbox("sms").size(), 3u);
  EXPECT_EQ(defaults().stringForKey(SettingsKey::GuardianSendMessageCount), "3");
  // A full day later the limit starts afresh, and one more window brings the total to 4.
  env.advance(86400);
  tool->guardianCheck(record(EachModel::kHeartRate, "150"));
  env.advance(61);
  EXPECT_EQ(outbox("sms").size(), 4u);
}

// A pulse of 250 is beyond the default limit, so an unopened window shows that the check does not
// fall back on the defaults when nothing is stored.
TEST_F(GuardianWindowTest, NoSettingsNoWindow) {
  defaults().removeObjectForKey(GuardianSettings::kKey);
  tool->guardianCheck(record(EachModel::kHeartRate, "250"));
  env.advance(6);
  EXPECT_TRUE(tool->canReceiveAutoData);
  EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace sos_test
