// Whose a record is by when it was measured: the accounts that logged out on this phone keep
// the spans they were logged in; a record of such a span is that account's, any other record
// is the stored user's. What is read back that is no account and span is logged and ignored.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/LoginSessions.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

namespace {

class LoginSessionsTest : public testing_support::EnvTest {};

TEST_F(LoginSessionsTest, ARecordBelongsToTheAccountLoggedInWhenItWasMeasured) {
  auto& defaults = store::UserDefaults::standard();
  // User 7 was logged in from 1000 to 2000, user 8 from 2000 to 3000 (logging out at 3000
  // stores that span), user 7 again since 4000.
  defaults.setString(SettingsKey::UserIDZuvo, "7");
  defaults.setInteger(SettingsKey::LoginTime, 1000);
  LoginSessions::recordLogOut(2000);
  defaults.setString(SettingsKey::UserIDZuvo, "8");
  defaults.setInteger(SettingsKey::LoginTime, 2000);
  LoginSessions::recordLogOut(3000);
  defaults.setString(SettingsKey::UserIDZuvo, "7");
  defaults.setInteger(SettingsKey::LoginTime, 4000);
  const struct {
    int64_t measured;
    std::optional<std::string> other;
  } cases[] = {
      {500, std::nullopt},   // nobody was logged in: the wristband worn before registering
      {1500, std::nullopt},  // user 7's own earlier span
      {2000, "8"},          {2999, "8"},
      {3000, std::nullopt},  // between the log-out and the log-in
      {4500, std::nullopt},  // since the log-in
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoginSessions::otherAccountAt(c.measured), c.other) << c.measured;
  // For user 8, user 7's spans are someone else's.
  defaults.setString(SettingsKey::UserIDZuvo, "8");
  defaults.setInteger(SettingsKey::LoginTime, 5000);
  EXPECT_EQ(LoginSessions::otherAccountAt(1500), "7");
  EXPECT_EQ(LoginSessions::otherAccountAt(2500), std::nullopt);
}

TEST_F(LoginSessionsTest, AnAccountWhoseLogInTimeWasNotKeptOwnsEverythingBeforeItsLogOut) {
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::UserIDZuvo, "7");
  LoginSessions::recordLogOut(2000);
  defaults.setString(SettingsKey::UserIDZuvo, "8");
  defaults.setInteger(SettingsKey::LoginTime, 2500);
  EXPECT_EQ(LoginSessions::otherAccountAt(10), "7");
  EXPECT_EQ(LoginSessions::otherAccountAt(2100), std::nullopt);
}

TEST_F(LoginSessionsTest, EntriesThatAreNoAccountAndSpanAreLoggedAndIgnored) {
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::UserIDZuvo, "8");
  defaults.setObject(
      SettingsKey::LoggedOutSessions,
      base::Value::array({"7",
                          12,
                          nullptr,
                          {{"UserIDZuvo", 7}, {"LoginTime", 0}, {"LogoutTime", 9}},
                          {{"UserIDZuvo", "7"}, {"LoginTime", "0"}, {"LogoutTime", 9}},
                          {{"UserIDZuvo", "9"}, {"LoginTime", 0}, {"LogoutTime", 9}}}));
  EXPECT_EQ(LoginSessions::otherAccountAt(5), "9");
  EXPECT_TRUE(env.logContains("an entry that is not an account and its span; ignored"));
  defaults.setObject(SettingsKey::LoggedOutSessions, "not a list");
  EXPECT_EQ(LoginSessions::otherAccountAt(5), std::nullopt);
  // A log-out adds to a list whatever was read back before.
  LoginSessions::recordLogOut(20);
  EXPECT_EQ(defaults.objectForKey(SettingsKey::LoggedOutSessions).size(), 1u);
}

}  // namespace
