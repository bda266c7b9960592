// The profile record: its mapping from a dictionary (texts, numbers, nulls, missing keys, wrong
// kinds), the stored copy of a reply, and the load request against the fake account server
// (the outcome test, nothing stored on a refusal or a failure, the environment's page).
#include <gtest/gtest.h>

#include "app/account/UserInfoModel.h"
#include "app/account/UserInfoView.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "sim/servers/AccountProfiles.h"
#include "tests/support/AppHarness.h"

namespace {

using sim::AccountProfiles;
using sim::FakeAccountServer;
using testing_support::AppHarness;

// Keeps an absent value and an empty text apart in comparisons and failure messages: empty text
// becomes a pair of quotes, while absent stays a bare word. A field that really held the text
// absent would be shown quoted, so the two cannot be confused.
std::string show(const std::optional<std::string>& v) {
  return v ? "\"" + *v + "\"" : "absent";
}

TEST(ProfileRecord, MapsTextsAndNumbersAndLeavesEverythingElseAbsent) {
  struct Case {
    const char* what;
    base::Value value;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"text", "Ada", "Ada"},
      {"empty text", "", ""},
      {"whole number", 120, "120"},
      {"negative number", -3, "-3"},
      {"decimal number", 70.5, "70.5"},
      {"null", nullptr, std::nullopt},
      {"object", {{"a", 1}}, std::nullopt},
      {"array", base::Value::array({1, 2}), std::nullopt},
      {"true", true, std::nullopt},
  };
  for (const auto& c : cases) {
    // The valid name beside the value under test shows that a rejected kind empties only its own
    // field and does not spoil the rest of the record.
    auto m = UserInfoModel::fromDictionary({{"bloodPressureMax", c.value}, {"name", "x"}});
    EXPECT_EQ(show(m.bloodPressureMax), show(c.expected)) << c.what;
    EXPECT_EQ(show(m.name), "\"x\"") << c.what;
  }
}

TEST(ProfileRecord, MissingKeysStayAbsentAndUnknownKeysAreIgnored) {
  auto m = UserInfoModel::fromDictionary({{"weight", "70"}, {"success", 1}, {"nickname", "A"}});
  EXPECT_EQ(show(m.weight), "\"70\"");
  // Walking the model's own member table means that a field added there is checked without
  // touching this test.
  for (const auto& member : UserInfoModel::members()) {
    // Wrapping the key in std::string makes this a comparison of text, which holds even where the
    // key is a plain character pointer.
    if (std::string(member.key) != "weight") {
      EXPECT_FALSE(m.*(member.field)) << member.key;
    }
  }
  // Not a dictionary at all: every field absent.
  for (const base::Value& v : {base::Value("text"), base::Value::array({1}), base::Value(3)}) {
    auto n = UserInfoModel::fromDictionary(v);
    for (const auto& member : UserInfoModel::members()) EXPECT_FALSE(n.*(member.field));
  }
}

// The replacement reaches into nested dictionaries and arrays, not just the top level. Other
// values keep their kind: success is still the number 1 and the 2 in the list is untouched.
TEST(ProfileRecord, StoredCopyReplacesEveryNullByEmptyText) {
  base::Value reply = {{"success", 1},
                       {"bloodGroup", nullptr},
                       {"name", "Ada"},
                       {"extra", {{"inner", nullptr}}},
                       {"list", base::Value::array({nullptr, 2})}};
  base::Value stored = UserInfoModel::storedCopy(reply);
  EXPECT_EQ(stored["bloodGroup"], "");
  EXPECT_EQ(stored["name"], "Ada");
  EXPECT_EQ(stored["success"], 1);
  EXPECT_EQ(stored["extra"]["inner"], "");
  EXPECT_EQ(stored["list"], base::Value::array({"", 2}));
}

class ProfileLoad : public testing_support::EnvTest {
 protected:
  void SetUp() override {
    // Launching already fetches and stores a profile. Time must advance before the stored copy is
    // removed, or the late reply would put it back; clearing the log last lets each test count
    // only its own requests.
    app.launch();
    env.advance(1);
    defaults().removeObjectForKey(SettingsKey::PersonInfomation);
    app.accountServer().clearLog();
  }
  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
  // The account page answers get_profile with this reply.
  void reply(base::Value body) {
    // The body is captured by value because the handler runs later, when load() advances time and
    // this function's parameter is gone.
    app.accountServer().action("get_profile",
                               [body](const net::ServerRequest&, FakeAccountServer&) {
                                 return FakeAccountServer::json(body);
                               });
  }
  // Loads through a new form, which asks the server since nothing is stored.
  std::shared_ptr<UserInfoView> load() {
    auto form = UserInfoView::initWithFrame({0, 0, 375, 750});
    // Gives the reply time to arrive, so callers can check the form and the stored copy at once.
    env.advance(1);
    return form;
  }
  AppHarness app{env, {.wearable = false}};
};

// The outcome is compared as text, not as a number: 1 and "1" are accepted, but "01" is refused
// although its numeric value is 1.
TEST_F(ProfileLoad, SuccessIsTheTextOneInAnyFormElseNothingIsStored) {
  struct Case {
    const char* what;
    base::Value success;
    bool stored;
  };
  const Case cases[] = {{"number 1", 1, true},  {"text 1", "1", true},    {"number 0", 0, false},
                        {"number 2", 2, false}, {"text 01", "01", false}, {"none", nullptr, false}};
  for (const auto& c : cases) {
    // Without this, the copy stored by an accepted case would still be there in the next one, and
    // the form would show it without asking the server.
    defaults().removeObjectForKey(SettingsKey::PersonInfomation);
    base::Value body = {{"name", "Ada"}, {"bloodGroup", nullptr}};
    // A null in the table stands for a reply that has no success key at all.
    if (!c.success.is_null()) body["success"] = c.success;
    reply(body);
    auto form = load();
    ASSERT_EQ(defaults().has(SettingsKey::PersonInfomation), c.stored) << c.what;
    EXPECT_EQ(form->userNameTF->text(), c.stored ? "Ada" : "") << c.what;
    if (c.stored) {
      auto stored = defaults().objectForKey(SettingsKey::PersonInfomation);
      EXPECT_EQ(stored["bloodGroup"], "") << c.what;
      // The stored copy keeps success in the kind that was sent, number or text.
      EXPECT_EQ(stored["success"], c.success) << c.what;
      // The null blood group was stored as empty text, so the button still shows its prompt.
      EXPECT_EQ(form->groupButton->titleForState(ui::Normal), text::localized("selectbloodgroup"));
    }
  }
}

TEST_F(ProfileLoad, AFailedCallStoresNothingAndTheFormKeepsItsDefaults) {
  app.accountServer().failAction("get_profile");
  auto form = load();
  // Proves that the call was really made and failed, and was not simply skipped; otherwise the
  // checks below would pass for the wrong reason.
  EXPECT_EQ(app.accountServer().requestsFor("get_profile").size(), 1u);
  EXPECT_FALSE(defaults().has(SettingsKey::PersonInfomation));
  EXPECT_EQ(form->weightLabel->text(), text::localized("info_kg"));
  EXPECT_EQ(form->genderStr, text::localized("user_gender"));
}

TEST_F(ProfileLoad, WithoutAMakerAccountIdNothingIsSent) {
  defaults().removeObjectForKey(SettingsKey::PlenzUserID);
  load();
  EXPECT_TRUE(app.accountServer().requestsFor("get_profile").empty());
  EXPECT_FALSE(defaults().has(SettingsKey::PersonInfomation));
}

TEST_F(ProfileLoad, AStoredProfileIsShownWithoutARequest) {
  defaults().setObject(SettingsKey::PersonInfomation, {{"name", "Stored"}});
  auto form = load();
  EXPECT_EQ(form->userNameTF->text(), "Stored");
  EXPECT_TRUE(app.accountServer().requestsFor("get_profile").empty());
  // A stored value of the wrong kind is not a profile: the server is asked instead.
  defaults().setObject(SettingsKey::PersonInfomation, "garbage");
  load();
  // The log was not cleared in between, but the first load sent nothing, so this one request
  // belongs to the second load.
  EXPECT_EQ(app.accountServer().requestsFor("get_profile").size(), 1u);
}

TEST_F(ProfileLoad, GoesToTheFixedAccountPageWhateverTheEnvironmentWithTheStoredIdentity) {
  // Each round clears both the log and the stored profile, so exactly one request is expected per
  // environment. Only the URL setting changes; the path must not.
  for (const char* env_ : {"PRODUCTION", "DEVELOPMENT"}) {
    app.accountServer().clearLog();
    defaults().removeObjectForKey(SettingsKey::PersonInfomation);
    defaults().setString(SettingsKey::URL, AppConfig::shared()->environmentBaseURL(env_));
    load();
    auto sent = app.accountServer().requestsFor("get_profile");
    ASSERT_EQ(sent.size(), 1u) << env_;
    EXPECT_EQ(sent[0].path, FakeAccountServer::kProductionPage);
    EXPECT_EQ(sent[0].field("UserIDZuvo"), AppHarness::kMakerId);
    EXPECT_EQ(sent[0].field("key_check"), defaults().stringForKey(SettingsKey::orig_token));
    EXPECT_EQ(sent[0].field("deviceid"), defaults().stringForKey(SettingsKey::uuid));
  }
  // The token has just been sent as key_check in both rounds, yet it must not appear in any log
  // line.
  for (const auto& line : env.logLines())
    EXPECT_EQ(line.find(defaults().stringForKey(SettingsKey::orig_token)), std::string::npos);
}

TEST_F(ProfileLoad, TheFakeServerAnswersNullsForANewAccountAndKeepsASavedProfilePerAccount) {
  auto form = load();
  auto stored = defaults().objectForKey(SettingsKey::PersonInfomation);
  EXPECT_EQ(stored["name"], "");
  // The zero date is stored as it came; it is the form that shows it as an empty field.
  EXPECT_EQ(stored["datebirth"], "0000-00-00");
  EXPECT_EQ(form->brithdayTF->text(), "");
  // A profile saved for account 2 must not leak into this one: the next load still shows an empty
  // name, and only the save under kMakerId changes it.
  AccountProfiles::setProfile(app.accountServer(), FakeAccountServer::kProductionPage, "2",
                              {{"name", "Other"}});
  defaults().removeObjectForKey(SettingsKey::PersonInfomation);
  form = load();
  EXPECT_EQ(form->userNameTF->text(), "");
  AccountProfiles::setProfile(app.accountServer(), FakeAccountServer::kProductionPage,
                              AppHarness::kMakerId, {{"name", "Mine"}});
  defaults().removeObjectForKey(SettingsKey::PersonInfomation);
  form = load();
  EXPECT_EQ(form->userNameTF->text(), "Mine");
}

}  // namespace

namespace {

// Builds its own environment and app in each round instead of using the ProfileLoad fixture, whose
// SetUp has already launched the app before a test body could change the URL.
TEST(ProfileAtStart, TheHomeScreenAsksTheFixedAccountPageWhateverTheEnvironment) {
  for (const char* environment : {"PRODUCTION", "STAGING"}) {
    testing_support::TestEnv env;
    AppHarness app(env, {.wearable = false});
    // Set before launch, because the request being checked is sent during start.
    store::UserDefaults::standard().setString(SettingsKey::URL,
                                              AppConfig::shared()->environmentBaseURL(environment));
    app.launch();
    env.advance(1);
    auto sent = app.accountServer().requestsFor("get_profile");
    ASSERT_EQ(sent.size(), 1u) << environment;
    EXPECT_EQ(sent[0].path, FakeAccountServer::kProductionPage);
    // The start request also stores its reply, which is why ProfileLoad removes the stored profile
    // in SetUp.
    EXPECT_TRUE(store::UserDefaults::standard().has(SettingsKey::PersonInfomation));
  }
}

}  // namespace
