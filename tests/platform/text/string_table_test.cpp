// The string table: one text per key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/text/Localization.h"
#include "tests/support/TestEnv.h"

namespace {

using testing_support::EnvTest;

class StringTable : public EnvTest {
 protected:
  void TearDown() override {
    if (saved_) {
      setenv("ZUVO_RESOURCES", saved_->c_str(), 1);
    } else {
      unsetenv("ZUVO_RESOURCES");
    }
    text::reloadStringTable();
  }
  // Resources made of the given string files.
  void useFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    if (const char* old = std::getenv("ZUVO_RESOURCES")) saved_ = old;
    auto dir = env.home() / "resources";
    std::filesystem::create_directories(dir / "strings");
    for (const auto& [name, body] : files) std::ofstream(dir / "strings" / name) << body;
    setenv("ZUVO_RESOURCES", dir.c_str(), 1);
    text::reloadStringTable();
  }
  std::optional<std::string> saved_;
};

TEST_F(StringTable, TheShippedFilesGiveEachKeyOneText) {
  text::reloadStringTable();
  EXPECT_EQ(text::stringTableConflicts(), std::vector<std::string>{});
  EXPECT_NE(text::localized("weCare_UserInfo"), "weCare_UserInfo");
}

TEST_F(StringTable, AKeyWithTwoTextsIsReportedAndTheFirstFileByNameWins) {
  useFiles({{"b.json", R"({"title": "WeCare", "same": "Yes"})"},
            {"a.json", R"({"title": "Followers", "same": "Yes", "other": "x"})"}});
  EXPECT_EQ(text::localized("title"), "Followers");
  EXPECT_EQ(text::stringTableConflicts(),
            std::vector<std::string>{"title: \"Followers\" in a.json, \"WeCare\" in b.json"});
  EXPECT_TRUE(env.logContains("key defined twice with different texts"));
}

// A text with a count: the key's "_one" text for one, the key's own text for any other count
// and for a key without a "_one" text.
TEST_F(StringTable, ACountOfOneTakesTheOneText) {
  useFiles({{"a.json", R"({"times": "times", "times_one": "time", "people": "people"})"}});
  for (long long n : {0LL, 2LL, 6LL, -1LL}) EXPECT_EQ(text::localizedCount("times", n), "times");
  EXPECT_EQ(text::localizedCount("times", 1), "time");
  EXPECT_EQ(text::localizedCount("people", 1), "people");
  EXPECT_EQ(text::localizedCount("absent", 1), "absent");
}

// A label and its value: one blank after one colon, whatever the parts bring along.
TEST(LabelledText, OneBlankAfterTheColon) {
  struct Case {
    const char* label;
    const char* value;
    const char* want;
  };
  for (const Case& c :
       {Case{"Diastolic pressure", "the lower limit", "Diastolic pressure: the lower limit"},
        Case{"Last update:", "today", "Last update: today"}, Case{"ID: ", "  42", "ID: 42"},
        Case{"Version", "", "Version: "}})
    EXPECT_EQ(text::labelled(c.label, c.value), c.want) << c.label;
  EXPECT_EQ(text::labelPrefix("You share:"), "You share: ");
}

}  // namespace
