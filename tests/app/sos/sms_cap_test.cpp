// The SOS texts' cap of three a day as a person meets it: it belongs to the account that sent
// the texts (a restart, or the same account's log-out and log-in, keeps its count; another
// account has its own), and it holds on a full disk, where a count could not be saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/store/AtomicFile.h"
#include "tests/app/sos/SosWorld.h"

namespace sos_test {
namespace {

class SmsCapTest : public SosWorld {
 protected:
  void SetUp() override {
    SosWorld::SetUp();
    for (const char* user : {"1", "2"}) {
      sim::SosEndpoints::addContact(server(), user, "Ann", "3331234567", "ann@example.com", "+39");
      sim::SosEndpoints::addContact(server(), user, "Bo", "791234567", "bo@example.com", "+41");
    }
  }
  void TearDown() override { store::setDiskFullForTesting(false); }
  // An SOS from the wearable, then a pause: each tries one text per contact.
  void sos() {
    app.tool()->ZuvoSOS();
    env.advance(20);
  }
  size_t texts() const { return gateway->sent().size(); }
};

TEST_F(SmsCapTest, TheCountBelongsToTheAccountThatSentTheTexts) {
  startBound();
  sos();
  sos();
  ASSERT_EQ(texts(), 3u);  // 2 + 1: the cap is reached
  app.restart();
  env.advance(2);
  sos();
  EXPECT_EQ(texts(), 3u);

  // Another account has its own three.
  logOut();
  logIn("2");
  sos();
  sos();
  EXPECT_EQ(texts(), 6u);

  // The first account again, after a log-out and log-in: its count is still there.
  logOut();
  logIn("1");
  sos();
  EXPECT_EQ(texts(), 6u);
  app.restart();
  env.advance(2);
  sos();
  EXPECT_EQ(texts(), 6u);

  // A day after its window started, the first account's count starts again.
  env.advance(86400);
  sos();
  EXPECT_EQ(texts(), 8u);
}

TEST_F(SmsCapTest, OnAFullDiskATextGoesOnlyOnceItsCountIsSaved) {
  startBound();
  store::setDiskFullForTesting(true);
  for (int press = 0; press < 3; ++press) sos();
  // A count held in memory only would be forgotten by a restart: no text goes without it.
  EXPECT_EQ(texts(), 0u);
  EXPECT_TRUE(env.logContains("SMS cap: the count of texts could not be saved"));
  auto told = notices();
  ASSERT_FALSE(told.empty());
  EXPECT_THAT(told.back(), testing::HasSubstr("(the phone's storage is full)"));

  app.restart();  // the disk still full
  env.advance(2);
  for (int press = 0; press < 3; ++press) sos();
  EXPECT_LE(texts(), 3u);

  store::setDiskFullForTesting(false);
  for (int press = 0; press < 3; ++press) sos();
  EXPECT_EQ(texts(), 3u);
  app.restart();
  env.advance(2);
  sos();
  EXPECT_EQ(texts(), 3u);
}

// The cap's count survives the loss of its key in a damaged settings file: the account's own
// count ("SmsCountsByUser") holds it as well.
TEST_F(SmsCapTest, TheCapHoldsWhenADamagedSettingsFileLosesItsCount) {
  startBound();
  sos();
  sos();
  ASSERT_EQ(texts(), 3u);
  struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
  };
  auto withoutLineOf = [](std::string text, const std::string& key) {
    size_t at = text.find("\n  \"" + key + "\"");
    EXPECT_NE(at, std::string::npos) << key;
    if (at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
    return text;
  };
  const Damage damages[] = {
      {"the opening quote of the next key became a blank",
       [](std::string text) {
         text[text.find("\"URL\"")] = ' ';
         return text;
       }},
      {"the count's line is gone",
       [&](std::string text) { return withoutLineOf(text, SettingsKey::SosSendMessageCount); }},
      {"the count's and the time's lines are gone",
       [&](std::string text) {
         return withoutLineOf(withoutLineOf(text, SettingsKey::SosSendMessageCount),
                              SettingsKey::SendSosTime);
       }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    const auto file = store::UserDefaults::filePath();
    ASSERT_TRUE(store::writeFileAtomically(file, damage.apply(store::readFile(file).value())));
    app.restart();
    env.advance(2);
    sos();
    sos();
    EXPECT_EQ(texts(), 3u);
  }
}

}  // namespace
}  // namespace sos_test
