#include <sys/stat.h>

#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

using testing_support::EnvTest;

namespace {

class StoreTest : public EnvTest {};

TEST_F(StoreTest, SettingsSurviveARestartOfTheStore) {
  auto& d = store::UserDefaults::standard();
  d.setString("URL", "http://x/");
  d.setInteger("n", 42);
  d.setObject("dict", base::Value{{"a", 1}});
  d.setBytes("raw", {0x00, 0xff, 0x12});
  base::SingletonRegistry::resetAll();
  auto& again = store::UserDefaults::standard();
  EXPECT_EQ(again.stringForKey("URL"), "http://x/");
  EXPECT_EQ(again.integerForKey("n"), 42);
  EXPECT_EQ(again.stringForKey("n"), "42");
  EXPECT_EQ(again.objectForKey("dict")["a"], 1);
  EXPECT_EQ(again.bytesForKey("raw"), (std::vector<uint8_t>{0x00, 0xff, 0x12}));
  EXPECT_TRUE(again.objectForKey("missing").is_null());
}

TEST_F(StoreTest, RemovingTheDomainKeepsNothing) {
  auto& d = store::UserDefaults::standard();
  d.setString("a", "1");
  d.setString("b", "2");
  d.removeObjectForKey("a");
  EXPECT_FALSE(d.has("a"));
  d.removePersistentDomain();
  base::SingletonRegistry::resetAll();
  EXPECT_TRUE(store::UserDefaults::standard().dictionaryRepresentation().empty());
}

TEST_F(StoreTest, AnInterruptedWriteLeavesTheOldFile) {
  auto path = store::Sandbox::documents() / "f.json";
  ASSERT_TRUE(store::writeFileAtomically(path, "old contents"));
  store::failNextAtomicWriteForTesting();
  EXPECT_FALSE(store::writeFileAtomically(path, "new contents that never land"));
  EXPECT_EQ(store::readFile(path).value(), "old contents");
  // No temporary file is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(store::Sandbox::documents())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileNames, OutsideNamesAreChecked) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {{"12-HomeData", true}, {"", false},          {".", false},
               {"..", false},         {"../etc", false},    {"a/b", false},
               {"a\\b", false},       {"x..y", false},      {"2026-12-17 09:00:00", true}};
  for (auto& c : cases) EXPECT_EQ(store::isSafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
