#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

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

// A settings write that fails (a full disk) is kept in memory, said once, and written with the
// next change or by synchronize(); each change says whether it is on disk.
TEST_F(StoreTest, AFailedSettingsWriteIsKeptAndWrittenLater) {
  auto& d = store::UserDefaults::standard();
  ASSERT_TRUE(d.setString("a", "1"));
  auto onDisk = [] {
    auto text = store::readFile(store::UserDefaults::filePath());
    return text ? base::Value::parse(*text, nullptr, false) : base::Value();
  };
  store::setDiskFullForTesting(true);
  EXPECT_FALSE(d.setString("b", "2"));
  EXPECT_FALSE(d.removeObjectForKey("a"));
  EXPECT_FALSE(d.synchronize());
  store::setDiskFullForTesting(false);
  EXPECT_FALSE(d.isSaved());
  EXPECT_EQ(d.stringForKey("b"), "2");
  EXPECT_FALSE(d.has("a"));
  EXPECT_EQ(onDisk(), (base::Value{{"a", "1"}}));
  EXPECT_EQ(std::count_if(env.logLines().begin(), env.logLines().end(),
                          [](const std::string& line) {
                            return line.find("the changes are kept in memory") != std::string::npos;
                          }),
            1);
  EXPECT_TRUE(d.synchronize());
  EXPECT_TRUE(d.isSaved());
  EXPECT_EQ(onDisk(), (base::Value{{"b", "2"}}));

  // Or with the next change.
  store::setDiskFullForTesting(true);
  d.setString("c", "3");
  store::setDiskFullForTesting(false);
  EXPECT_TRUE(d.setString("d", "4"));
  base::SingletonRegistry::resetAll();
  EXPECT_EQ(store::UserDefaults::standard().dictionaryRepresentation(),
            (base::Value{{"b", "2"}, {"c", "3"}, {"d", "4"}}));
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

TEST_F(StoreTest, AFailedAppendLeavesTheFileAsItWas) {
  auto path = store::Sandbox::documents() / "f.log";
  ASSERT_TRUE(store::writeFileAtomically(path, "one\n"));
  ASSERT_TRUE(store::appendToFile(path, "two\n"));
  EXPECT_EQ(store::readFile(path).value(), "one\ntwo\n");
  store::failNextAtomicWriteForTesting();  // stops half way
  EXPECT_FALSE(store::appendToFile(path, "three, never landing\n"));
  EXPECT_EQ(store::readFile(path).value(), "one\ntwo\n");
  store::setDiskFullForTesting(true);
  EXPECT_FALSE(store::appendToFile(path, "four\n"));
  store::setDiskFullForTesting(false);
  EXPECT_EQ(store::readFile(path).value(), "one\ntwo\n");
  // Only a file that exists is appended to.
  auto missing = store::Sandbox::documents() / "missing.log";
  EXPECT_FALSE(store::appendToFile(missing, "x\n"));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(StoreTest, AReplacedFileIsFlushedInItsFolderAndAFailedFlushIsReported) {
  auto path = store::Sandbox::documents() / "f.json";
  ASSERT_TRUE(store::writeFileAtomically(path, "old"));
  // The rename is not durable until the folder is flushed: a write whose folder flush failed
  // is not reported as done, so its caller keeps the data and writes it again.
  store::failNextDirectorySyncForTesting();
  EXPECT_FALSE(store::writeFileAtomically(path, "new"));
  EXPECT_TRUE(env.logContains("f.json was replaced but its folder could not be synced"));
  EXPECT_EQ(store::readFile(path).value(), "new");
  EXPECT_TRUE(store::writeFileAtomically(path, "newer"));
  EXPECT_EQ(store::readFile(path).value(), "newer");
}

TEST(FileNames, OutsideNamesAreChecked) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {{"12-HomeData", true}, {"", false},       {".", false},
               {"..", false},         {"../etc", false}, {"a/b", false},
               {"a\\b", false},       {"x..y", false},   {"2026-12-17 09:00:00", true}};
  for (auto& c : cases) EXPECT_EQ(store::isSafeFileName(c.name), c.safe) << c.name;
}

// The default home follows the XDG base directories: an absolute XDG_DATA_HOME, else the
// user's ~/.local/share; chosen as home, it is created for its owner only.
TEST_F(StoreTest, DefaultHomeIsTheUsersXdgDataFolder) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  std::string base = env.home().string();
  Case cases[] = {
      {nullptr, "/home/ann", "/home/ann/.local/share/zuvo-companion"},
      {"", "/home/ann", "/home/ann/.local/share/zuvo-companion"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/zuvo-companion"},
      {"/srv/data", "/home/ann", "/srv/data/zuvo-companion"},
      {nullptr, base.c_str(), base + "/.local/share/zuvo-companion"},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
  };
  auto oldXdg = saved("XDG_DATA_HOME");
  auto oldHome = saved("HOME");
  for (const auto& c : cases) {
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(store::Sandbox::defaultHome().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  store::Sandbox::setHome(store::Sandbox::defaultHome());
  restore("XDG_DATA_HOME", oldXdg);
  restore("HOME", oldHome);
  auto made = std::filesystem::path(base) / ".local/share/zuvo-companion";
  EXPECT_EQ(store::Sandbox::home(), made);
  for (const auto& dir : {made, made / "Documents", made / "Library", made / "tmp"}) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
}

// One process uses a home at a time: the lock is on the home folder itself, so nothing put in
// the home (a file of the old lock's name removed, replaced or made a link) lets a second holder
// in, and no link in it is followed.
TEST_F(StoreTest, AHomeLockedByAnotherProcessIsRefusedWhateverTheHomeHolds) {
  const auto home = env.home();
  ASSERT_FALSE(store::Sandbox::setHome(home / "elsewhere"));  // lets this home go
  // Another holder (its own open folder, as another process has).
  int other = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const auto writing = home / "Documents" / "1-HomeFile.tmp-a1B2c3";  // the holder's write
  std::ofstream(writing) << "[";
  const auto outside = env.home() / "elsewhere" / "outside";
  const auto oldLock = home / "zuvo-companion.lock";
  struct Case {
    const char* name;
    std::function<void()> put;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a file of the old lock's name", [&] { std::ofstream(oldLock) << ""; }},
      {"that file removed", [&] { std::filesystem::remove(oldLock); }},
      {"a dangling link in its place", [&] { std::filesystem::create_symlink(outside, oldLock); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.put();
    auto problem = store::Sandbox::setHome(home);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, store::HomeProblem::Kind::inUse);
    EXPECT_EQ(problem->reason, "is in use by another zuvo-companion process");
    EXPECT_TRUE(std::filesystem::exists(writing));  // the refused start touched nothing
    EXPECT_FALSE(std::filesystem::exists(outside));
  }
  ::close(other);
  EXPECT_FALSE(store::Sandbox::setHome(home));
  EXPECT_FALSE(std::filesystem::exists(outside));
  // Now this process holds it: another holder is refused.
  other = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

}  // namespace
