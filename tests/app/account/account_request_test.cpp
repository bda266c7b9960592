// The registration token, the common fields of account-server requests and the outcome tests
// of their replies.
#include <gtest/gtest.h>

#include "app/account/AccountRequest.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/DeviceIdentifiers.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

// Gives the tests that touch the configuration, the stored defaults or the network their
// environment; the tests of pure functions below use plain TEST and need none.
class AccountRequestTest : public testing_support::EnvTest {};
using testing_support::paramName;

TEST(RegistrationToken, IsTheMd5OfTheSaltFollowedByTheUuidText) {
  // Computed independently: md5("SALT0123456789abcd" "6F9619FF-8B86-D011-B42D-00C04FC964FF").
  EXPECT_EQ(AccountRequest::registrationToken("SALT0123456789abcd",
                                              "6F9619FF-8B86-D011-B42D-00C04FC964FF"),
            "05842e9ef17269a5810c7a7a8958c4ae");
  // The salt comes first: swapping the parts gives another token.
  EXPECT_NE(AccountRequest::registrationToken("6F9619FF-8B86-D011-B42D-00C04FC964FF",
                                              "SALT0123456789abcd"),
            "05842e9ef17269a5810c7a7a8958c4ae");
}

TEST_F(AccountRequestTest, TheConfiguredSaltIsEighteenAsciiLettersAndDigits) {
  // The salt is the first part of the hashed text, so its length and characters decide every
  // token. Eighteen is also the length of the sample salt in the test above.
  std::string salt = AppConfig::shared()->registrationSalt();
  EXPECT_EQ(salt.size(), 18u);
  for (char c : salt)
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << salt;
}

TEST_F(AccountRequestTest, StoredTokenUsesTheConfiguredSaltAndStaysTheSameForOneInstallation) {
  auto first = AccountRequest::storeRegistrationToken();
  auto& defaults = store::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey(SettingsKey::uuid), first.uuid);
  // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
  EXPECT_EQ(first.uuid.size(), 36u);
  EXPECT_EQ(defaults.stringForKey(SettingsKey::orig_token),
            AccountRequest::registrationToken(AppConfig::shared()->registrationSalt(), first.uuid));
  // The token is derived from the UUID, so the second call has to reuse the stored UUID; drawing a
  // new one would change both values and the installation would no longer be recognised by its
  // token.
  auto second = AccountRequest::storeRegistrationToken();
  EXPECT_EQ(second.token, first.token);
  EXPECT_EQ(second.uuid, first.uuid);
}

TEST_F(AccountRequestTest, FieldsCarryTheStoredTokenAndVendorIdentifierWithTheOperationsOwn) {
  // Both values are planted as short made-up texts, which shows that the fields are read from the
  // defaults and not computed afresh.
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::orig_token, "t0k");
  defaults.setString(SettingsKey::uuid, "U-1");
  base::Value f = AccountRequest::fields("get_profile", {{"extra", "x"}});
  // The whole object is compared, so a field too many fails the test just as a missing or renamed
  // one does.
  EXPECT_EQ(
      f,
      (base::Value{
          {"action", "get_profile"}, {"key_check", "t0k"}, {"deviceid", "U-1"}, {"extra", "x"}}));
}

// One server reply with the verdict expected from each of the two outcome tests. The name only
// labels the case in the test output, after paramName has turned it into a valid test name.
struct OutcomeCase {
  const char* name;
  const char* reply;
  bool success;
  bool join;
};
class OutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Each reply goes through both functions, so a row also proves that one ignores the key the other
// reads: {"success": 1} is no join, and {"result": 1} is no success.
TEST_P(OutcomeTest, ReadsTheOutcomeAsText) {
  const auto& c = GetParam();
  base::Value reply = base::Value::parse(c.reply);
  EXPECT_EQ(AccountRequest::succeeded(reply), c.success);
  EXPECT_EQ(AccountRequest::joinSucceeded(reply), c.join);
}

// The number 1 and the text "1" count alike, but "01" does not, since the comparison is by text
// and not by value. The null, nested object and array rows must give false without throwing. The
// huge result is 2^64 - 1, which does not fit a signed 64-bit integer and must not pass as 1
// either.
INSTANTIATE_TEST_SUITE_P(
    Replies, OutcomeTest,
    ::testing::Values(OutcomeCase{"text one", R"({"success": "1"})", true, false},
                      OutcomeCase{"number one", R"({"success": 1})", true, false},
                      OutcomeCase{"text zero one", R"({"success": "01"})", false, false},
                      OutcomeCase{"text two", R"({"success": "2"})", false, false},
                      OutcomeCase{"missing", R"({"message": "no"})", false, false},
                      OutcomeCase{"null", R"({"success": null})", false, false},
                      OutcomeCase{"object", R"({"success": {"1": 1}})", false, false},
                      OutcomeCase{"not an object", R"([1])", false, false},
                      OutcomeCase{"result number one", R"({"result": 1})", false, true},
                      OutcomeCase{"result text one", R"({"result": "1"})", false, true},
                      OutcomeCase{"result zero", R"({"result": 0})", false, false},
                      OutcomeCase{"result huge", R"({"result": 18446744073709551615})", false,
                                  false}),
    [](const auto& info) { return paramName(info.param.name); });

// A whole floating-point number loses its fraction, so 3.0 reads as "3" while 2.5 stays "2.5", and
// true reads as "1". Null, an array and an absent key all give no value, which a caller can tell
// apart from an empty text.
TEST(AccountReplyText, NumbersBecomeTheirDigitsAndOtherKindsNothing) {
  base::Value r = base::Value::parse(
      R"({"i": 1001, "f": 2.5, "whole": 3.0, "s": "x", "t": true, "n": null, "a": [1]})");
  EXPECT_EQ(AccountRequest::text(r, "i"), "1001");
  EXPECT_EQ(AccountRequest::text(r, "f"), "2.5");
  EXPECT_EQ(AccountRequest::text(r, "whole"), "3");
  EXPECT_EQ(AccountRequest::text(r, "s"), "x");
  EXPECT_EQ(AccountRequest::text(r, "t"), "1");
  EXPECT_FALSE(AccountRequest::text(r, "n"));
  EXPECT_FALSE(AccountRequest::text(r, "a"));
  EXPECT_FALSE(AccountRequest::text(r, "missing"));
}

// The method is passed as "post", and the check is made on what the server received: the
// upper-case method and the parameter as a form field.
TEST_F(AccountRequestTest, LowerCaseMethodTextGoesOutAsAFormPost) {
  testing_support::InProcessServers servers;
  bool answered = false;
  NetworkService::requestWithUrl(
      std::string(testing_support::InProcessServers::kAppBase) + "addUser.do", "post",
      {{"userID", "7"}}, std::nullopt, [&](const base::Value&) { answered = true; }, nullptr);
  // The reply arrives through the event loop, so the loop has to run before the flag is read. It
  // also has to run while the flag is in scope, because the callback captures it by reference.
  env.runUntilIdle();
  EXPECT_TRUE(answered);
  auto log = servers.app().requestsTo("addUser.do");
  // An assertion that ends the test here keeps log[0] from being read when no request arrived, and
  // it also catches a request sent twice.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].field("userID"), "7");
}

}  // namespace
