// The server environments: the chooser's answer, what a register press writes under "URL"
// and which page it registers on, and the account screens' derivation.
#include <gtest/gtest.h>

#include "app/account/ServerEnvironment.h"
#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;
class ServerEnvironmentTest : public EnvTest {};
using testing_support::paramName;

// The value is not checked for range: whatever is neither 1 nor 0 gives development, a negative
// index included.
TEST(ServerEnvironmentChoice, IndexOneIsProductionZeroStagingAnyOtherDevelopment) {
  EXPECT_EQ(ServerEnvironment::nameForChoice(1), "PRODUCTION");
  EXPECT_EQ(ServerEnvironment::nameForChoice(0), "STAGING");
  EXPECT_EQ(ServerEnvironment::nameForChoice(2), "DEVELOPMENT");
  EXPECT_EQ(ServerEnvironment::nameForChoice(-1), "DEVELOPMENT");
}

// A row that says "kept" must also give a storedURL, since the expected text is then built from
// that pointer.
struct FixCase {
  const char* name;
  const char* pick;       // LoginString
  const char* storedURL;  // nullptr: none stored
  const char* urlAfter;   // environment name of the base written, or "kept"
  const char* page;       // "test", "production" or "fixed"
};
class FixTest : public EnvTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(FixTest, WritesTheBaseOfThePickAndGivesItsRegistrationPage) {
  const auto& c = GetParam();
  auto config = AppConfig::shared();
  auto& defaults = store::UserDefaults::standard();
  // Stored before the call, because fix looks at what is there when the pick is empty. With a
  // pick, the old value must be overwritten.
  if (c.storedURL) defaults.setString(SettingsKey::URL, c.storedURL);
  std::string page = ServerEnvironment::fix(c.pick);
  std::string expectedURL = std::string(c.urlAfter) == "kept"
                                ? std::string(c.storedURL)
                                : config->environmentBaseURL(c.urlAfter);
  EXPECT_EQ(defaults.stringForKey(SettingsKey::URL), expectedURL);
  std::string p = c.page;
  // The last branch takes whatever is left, so a misspelt page name in a row would be compared
  // with the fixed page.
  EXPECT_EQ(page, p == "test"         ? config->testSettings().accountPage
                  : p == "production" ? config->productionSettings().accountPage
                                      : config->fixedAccountPage());
  // Only URL: the derived keys wait for the account screens and the home screen.
  EXPECT_FALSE(defaults.has(SettingsKey::ITALYURL));
  EXPECT_FALSE(defaults.has(SettingsKey::APPURL));
}

INSTANTIATE_TEST_SUITE_P(
    Picks, FixTest,
    ::testing::Values(FixCase{"development", "DEVELOPMENT", "http://old/", "DEVELOPMENT", "test"},
                      FixCase{"staging", "STAGING", nullptr, "STAGING", "test"},
                      FixCase{"production", "PRODUCTION", "http://old/", "PRODUCTION",
                              "production"},
                      FixCase{"none with URL stored", "", "http://old/", "kept", "fixed"},
                      FixCase{"none without URL", "", nullptr, "PRODUCTION", "production"}),
    [](const auto& info) { return paramName(info.param.name); });

TEST_F(ServerEnvironmentTest, TheFixedPageAndEveryAccountPageUseHttps) {
  auto config = AppConfig::shared();
  for (const std::string& page : {config->fixedAccountPage(), config->testSettings().accountPage,
                                  config->productionSettings().accountPage})
    EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
}

// Each app-server base is the server's address with its port and the path "/zuvo/".
TEST_F(ServerEnvironmentTest, EachBaseCarriesItsEnvironmentsPort) {
  const struct {
    const char* environment;
    const char* port;
  } cases[] = {{"DEVELOPMENT", ":9090"}, {"STAGING", ":8282"}, {"PRODUCTION", ":8080"}};
  for (const auto& c : cases) {
    std::string base = AppConfig::shared()->environmentBaseURL(c.environment);
    size_t host = base.find("://");
    ASSERT_NE(host, std::string::npos) << base;
    size_t path = base.find('/', host + 3);
    ASSERT_NE(path, std::string::npos) << base;
    std::string authority = base.substr(host + 3, path - host - 3);
    // The port is taken from the last colon on. A base without a port has none there, and substr
    // then throws, which also fails the test.
    EXPECT_EQ(authority.substr(authority.rfind(':')), c.port) << base;
    EXPECT_EQ(base.substr(path), "/zuvo/") << base;
  }
}

// The url is first tried as an environment name. The lookup gives an empty base for text it does
// not know, and the text itself is then stored as the URL.
struct DeriveCase {
  const char* name;
  const char* url;  // an environment name, a literal URL, or nullptr for none
  bool test;
};
class DeriveTest : public EnvTest, public ::testing::WithParamInterface<DeriveCase> {};

TEST_P(DeriveTest, TestLinksOnlyForExactlyTheDevelopmentOrStagingBase) {
  const auto& c = GetParam();
  auto config = AppConfig::shared();
  auto& defaults = store::UserDefaults::standard();
  if (c.url) {
    std::string base = config->environmentBaseURL(c.url);
    defaults.setString(SettingsKey::URL, base.empty() ? std::string(c.url) : base);
  }
  // Has to come after the store is set, as it takes no argument and works from the URL stored
  // there.
  ServerEnvironment::deriveAccountSettings();
  // This local env hides the fixture's member of the same name for the rest of the test.
  auto env = c.test ? config->testSettings() : config->productionSettings();
  EXPECT_EQ(defaults.stringForKey(SettingsKey::ITALYURL), env.accountPage);
  EXPECT_EQ(defaults.stringForKey(SettingsKey::APPURL), env.installLink);
  // Only the account page and the install link are derived here; the push key must stay unwritten.
  EXPECT_FALSE(defaults.has(SettingsKey::PUSHAPPKEY));
}

// The stored text is compared exactly: other capitals, a missing last slash or a missing port each
// turn the development base into an unknown one. Unknown and absent URLs both get the production
// links.
INSTANTIATE_TEST_SUITE_P(
    StoredURLs, DeriveTest,
    ::testing::Values(
        DeriveCase{"development", "DEVELOPMENT", true}, DeriveCase{"staging", "STAGING", true},
        DeriveCase{"production", "PRODUCTION", false}, DeriveCase{"none", nullptr, false},
        DeriveCase{"development in capitals", "HTTP://DEV.ZUVO-SERVER.EXAMPLE:9090/ZUVO/", false},
        DeriveCase{"development without slash", "http://dev.zuvo-server.example:9090/zuvo", false},
        DeriveCase{"development without its port", "http://dev.zuvo-server.example/zuvo/", false}),
    [](const auto& info) { return paramName(info.param.name); });

}  // namespace
