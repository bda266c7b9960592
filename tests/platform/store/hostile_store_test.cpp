// The store against what a crash, a hostile settings file or a careless umask leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/base/Json.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DamagedCopies.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvTest;

// Each test leaves a home folder in a bad state, lets the store start from it and checks what can
// still be read. Most go through startWith, which puts a text in place of the settings file and
// starts the store anew; the test then looks at the values, the log and the damaged copies kept
// beside the file. The home and the log are shared by all the starts within one test, so tests
// that loop ask for the newest copy, and some log checks come after the loop.
class HostileStoreTest : public EnvTest {
 protected:
  // The settings store as it starts from this file's text.
  store::UserDefaults& startWith(const std::string& text) {
    store::writeFileAtomically(store::UserDefaults::filePath(), text);
    // The text has to be on disk before this: the next standard() call makes a new store, which
    // reads the file. Use the reference returned here, not one taken before the reset.
    base::SingletonRegistry::resetAll();
    return store::UserDefaults::standard();
  }
};

TEST_F(HostileStoreTest, StoredValuesOfTheWrongTypeReadAsAbsent) {
  auto& d = startWith(R"({
    "bytesNumber": {"$bytes": 5}, "bytesNotHex": {"$bytes": "zz"}, "bytesOdd": {"$bytes": "abc"},
    "bytesText": "0102", "bytesOk": {"$bytes": "0aFF"},
    "huge": 1e300, "fraction": 1.5, "text": "12", "textHuge": "99999999999999999999",
    "list": [1], "dict": {"a": 1}, "flag": true, "halfNumber": "12abc"})");
  // Only an object with "$bytes" holding pairs of hex digits counts as bytes. "0102" is valid hex
  // but plain text, so it is not decoded, and "abc" has half a byte too many.
  for (const char* key : {"bytesNumber", "bytesNotHex", "bytesOdd", "bytesText", "huge"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(d.bytesForKey(key).has_value());
  }
  EXPECT_TRUE(env.logContains("\"bytesNotHex\" does not hold bytes; read as absent"));
  EXPECT_EQ(d.bytesForKey("bytesOk"), (std::vector<uint8_t>{0x0a, 0xff}));

  struct IntegerCase {
    const char* key;
    int64_t want;
  };
  // Nothing is rounded, clamped or read in part: 1.5 does not become 1, "12abc" does not become
  // 12, and 1e300 and the twenty-digit text, both beyond int64_t, give 0 like a missing key. Text
  // that is a whole number does convert, and true counts as 1. The first element names its type
  // because the list's type is deduced from it.
  for (auto c : {IntegerCase{"huge", 0},
                 {"fraction", 0},
                 {"text", 12},
                 {"textHuge", 0},
                 {"list", 0},
                 {"dict", 0},
                 {"flag", 1},
                 {"halfNumber", 0},
                 {"missing", 0}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(d.integerForKey(c.key), c.want);
  }
  EXPECT_TRUE(env.logContains("\"huge\" does not hold a whole number"));
  EXPECT_EQ(d.stringForKey("list"), "");
  // A number too large for integerForKey can still be read as text.
  EXPECT_EQ(d.stringForKey("huge"), "1e+300");
  EXPECT_EQ(d.doubleForKey("halfNumber"), 0);
  EXPECT_EQ(d.doubleForKey("text"), 12);
  EXPECT_FALSE(d.boolForKey("dict"));
}

TEST_F(HostileStoreTest, ASettingsFileTooDeepOrNotJsonStartsEmpty) {
  // The first two texts are well-formed JSON, so only their depth can get them refused; the second
  // nests just 70 arrays inside one object. The third stops inside its only value, which leaves no
  // whole member to rescue.
  for (std::string text :
       {std::string(100000, '[') + std::string(100000, ']'),
        std::string("{\"a\": ") + std::string(70, '[') + std::string(70, ']') + "}",
        std::string("{\"URL\": \"x")}) {
    auto& d = startWith(text);
    EXPECT_TRUE(d.dictionaryRepresentation().empty());
    // The copy must match byte for byte, and because the newest one is read, each round has to
    // have made its own.
    EXPECT_EQ(store::readFile(store::UserDefaults::newestDamagedCopy()), text);
  }
  EXPECT_TRUE(env.logContains("the settings file is unreadable"));
}

TEST_F(HostileStoreTest, OneBadByteIsReplacedAndEveryOtherKeyKept) {
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "a"
  // would become part of \xff.
  const std::string text =
      "{\"UserIDZuvo\": \"101\", \"name\": \"Ad\xff"
      "a\", \"URL\": \"http://x/\"}";
  auto& d = startWith(text);
  EXPECT_EQ(d.stringForKey("UserIDZuvo"), "101");
  EXPECT_EQ(d.stringForKey("URL"), "http://x/");
  // The bad byte turns into U+FFFD, which is EF BF BD in UTF-8, and the letters around it stay.
  EXPECT_EQ(d.stringForKey("name"),
            "Ad\xef\xbf\xbd"
            "a");
  EXPECT_TRUE(env.logContains("bytes that are no UTF-8"));
  // The file as it was is kept beside; the settings file itself reads again.
  EXPECT_EQ(store::readFile(store::UserDefaults::newestDamagedCopy()), text);
  base::SingletonRegistry::resetAll();
  EXPECT_EQ(store::UserDefaults::standard().stringForKey("UserIDZuvo"), "101");
  // Still the same bytes: the second start found a repaired file and set no newer copy beside it.
  EXPECT_EQ(store::readFile(store::UserDefaults::newestDamagedCopy()), text);
  // Clearing the domain (log-out) takes the copy with it.
  store::UserDefaults::standard().removePersistentDomain();
  EXPECT_FALSE(fs::exists(store::UserDefaults::newestDamagedCopy()));
}

TEST_F(HostileStoreTest, ABadByteOutsideATextKeepsEveryKeyThatReads) {
  const base::Value settings = {{"URL", "http://x/"},
                                {"UserIDZuvo", "101"},
                                {"PersonInfomation", {{"name", "Ada"}, {"surname", "Rossi"}}},
                                {"list", {1, 2}},
                                {"registeredWith", "ada@example.com"}};
  const std::string file = base::toJsonText(settings, 2);  // as the store writes it
  auto at = [&](const std::string& mark) { return file.find(mark); };
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lost;  // the keys whose own member is damaged
  };
  // The offsets rely on the two-blank indent. One before a key's quote is an indent blank, and
  // three before it is the line end. In "101" with its quotes, offset 4 is the closing quote, so
  // replacing it lets the text run on into the next line. The NUL is built with a count because a
  // "\0" literal would be taken as an empty C string.
  const Case cases[] = {
      {"byte_before_a_key", std::string(file).insert(at("\"UserIDZuvo\""), "\xff"), {}},
      {"byte_for_the_indent", std::string(file).replace(at("\"UserIDZuvo\"") - 1, 1, "\x80"), {}},
      {"nul_before_a_key", std::string(file).insert(at("\"URL\""), std::string(1, '\0')), {}},
      {"letter_before_a_key", std::string(file).insert(at("\"list\""), "x"), {}},
      {"byte_for_a_line_end", std::string(file).replace(at("\"list\"") - 3, 1, "\xfe"), {}},
      {"byte_after_a_value", std::string(file).insert(at(",\n  \"registeredWith"), "\x01"), {}},
      {"quote_of_a_value_lost",
       std::string(file).replace(at("\"101\"") + 4, 1, "x"),
       {"UserIDZuvo"}},
      {"cut_in_the_last_member", file.substr(0, at("ada@example")), {"registeredWith"}},
      {"opening_brace_lost", std::string(file).replace(0, 1, "\x03"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& d = startWith(c.text);
    for (const auto& [key, value] : settings.items()) {
      bool lost = std::find(c.lost.begin(), c.lost.end(), key) != c.lost.end();
      // A lost key must read as null, not as some half-repaired value.
      EXPECT_EQ(d.objectForKey(key), lost ? base::Value() : value) << key;
    }
    EXPECT_EQ(store::readFile(store::UserDefaults::newestDamagedCopy()), c.text);
    // The kept keys were written back: the next start reads them whole.
    base::SingletonRegistry::resetAll();
    EXPECT_EQ(store::UserDefaults::standard().dictionaryRepresentation().size(),
              settings.size() - c.lost.size());
  }
  EXPECT_TRUE(env.logContains("the settings file was damaged; the 5 key(s) that read were kept"));

  // Wherever a byte JSON never holds lands, every member it did not land in is kept as it was.
  std::vector<std::pair<size_t, std::string>> lines;  // where each member's lines start: key
  // The line end and exactly two blanks before the quote match top-level keys only; "name" and
  // "surname" sit deeper.
  for (const auto& [key, value] : settings.items()) lines.emplace_back(at("\n  \"" + key), key);
  std::sort(lines.begin(), lines.end());
  for (size_t i = 0; i < file.size(); ++i) {
    std::string text = file;
    text[i] = '\xff';
    auto& d = startWith(text);
    for (size_t m = 0; m < lines.size(); ++m) {
      // A member reaches from the line end before its key to the line end before the next key,
      // both included, so that shared byte excuses both neighbours. The last member also takes in
      // the closing brace. The opening brace at 0 lies before the first member, which starts at 1,
      // so damage there excuses nobody.
      const size_t end = m + 1 < lines.size() ? lines[m + 1].first : file.size();
      if (i >= lines[m].first && i <= end) continue;  // its own member (or the line end)
      EXPECT_EQ(d.objectForKey(lines[m].second), settings[lines[m].second])
          << "at " << i << ": " << text;
    }
  }
}

// One structural byte replaced, inserted or deleted anywhere in a settings file as the store
// writes it costs at most the member it lands in: every other member reads as it was.
TEST_F(HostileStoreTest, OneStructuralByteAnywhereLosesNoOtherMember) {
  // SmsCountsByUser repeats two top-level key names further in, so a key's name alone does not
  // tell which member it belongs to.
  const base::Value settings = {
      {"URL", "http://x/"},
      {"UserIDZuvo", "101"},
      {"PersonInfomation", {{"name", "Ada"}, {"surname", "Rossi"}}},
      {"SmsCountsByUser", {{"101", {{"SendSosTime", "1797000000"}, {"SosSendMessageCount", "3"}}}}},
      {"SosSendMessageCount", "3"},
      {"SendSosTime", "1797000000"},
      {"list", {1, 2}},
      {"empty", base::Value::object()},
      {"flag", true},
      {"registeredWith", "ada@example.com"}};
  const std::string file = base::toJsonText(settings, 2);  // as the store writes it
  // Where each member's lines start (the line end before its key), in file order.
  std::vector<std::pair<size_t, std::string>> members;
  for (const auto& [key, value] : settings.items())
    members.emplace_back(file.find("\n  \"" + key + "\""), key);
  std::sort(members.begin(), members.end());
  auto ownMember = [&](size_t m, size_t at) {
    const size_t end = m + 1 < members.size() ? members[m + 1].first : file.size();
    return at >= members[m].first && at <= end;
  };
  struct Damage {
    const char* name;
    std::function<std::string(size_t)> at;
  };
  std::vector<Damage> damages;
  // With seven bytes, each both replacing and inserted, plus deletion, there are 15 kinds of
  // damage, tried at every position of the file.
  static const char kStructural[] = {'}', ']', ',', ':', ' ', '\r', '\n'};
  for (char b : kStructural) {
    // The byte is captured by value because the loop variable is gone by the time the function
    // runs; the file outlives the list, so a reference will do.
    damages.push_back(
        {"replaced", [&file, b](size_t i) { return std::string(file).replace(i, 1, 1, b); }});
    damages.push_back(
        {"inserted", [&file, b](size_t i) { return std::string(file).insert(i, 1, b); }});
  }
  damages.push_back({"deleted", [&file](size_t i) { return std::string(file).erase(i, 1); }});
  size_t reads = 0, lost = 0;
  std::string firstLost;
  for (const auto& damage : damages) {
    for (size_t i = 0; i < file.size(); ++i) {
      const std::string text = damage.at(i);
      // Replacing a byte with itself, such as a blank with a blank, damages nothing.
      if (text == file) continue;
      // This works on the text directly, so the thousands of variants need no file write and no
      // restart.
      const base::Value read = store::UserDefaults::readableKeys(text);
      for (size_t m = 0; m < members.size(); ++m) {
        if (ownMember(m, i)) continue;
        ++reads;
        const std::string& key = members[m].second;
        if (read.contains(key) && read[key] == settings[key]) continue;
        // Losses are only counted here and the first one is kept, so a failure gives one readable
        // message instead of thousands.
        if (lost++ == 0)
          firstLost =
              std::string(damage.name) + " at " + std::to_string(i) + ", " + key + ":\n" + text;
      }
    }
  }
  EXPECT_EQ(lost, 0u) << "of " << reads << " reads; the first: " << firstLost;

  // End to end: the opening quote of a key became a blank; the key before it still reads.
  std::string text = file;
  text[file.find("\"URL\"")] = ' ';
  auto& d = startWith(text);
  EXPECT_EQ(d.stringForKey("SosSendMessageCount"), "3");
  EXPECT_FALSE(d.has("URL"));
}

TEST_F(HostileStoreTest, OnlyTheNewestDamagedCopiesAreKept) {
  // The doubled comma makes the file invalid JSON while both members stay readable, and the number
  // makes each copy's bytes different.
  auto damaged = [](int n) {
    return "{\"URL\": \"http://x/\", \"n\": " + std::to_string(n) + ",,}";
  };
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(startWith(damaged(n)).integerForKey("n"), n);
  const auto copies = store::damagedCopies(store::UserDefaults::filePath());
  ASSERT_EQ(copies.size(), store::kDamagedCopiesKept);
  EXPECT_EQ(store::readFile(copies.back()), damaged(20));
  // Copies are listed oldest first. After 20 starts, 16 to 20 remain, so making the twentieth
  // pushed out number 15.
  EXPECT_EQ(store::readFile(copies.front()), damaged(16));
  EXPECT_TRUE(env.logContains("the older damaged copy settings.json.damaged-15 is removed"));
  // Large copies: the newest stays whatever its size, older ones only within the budget.
  const auto file = store::UserDefaults::filePath();
  // Each large copy takes three fifths of the budget, so two come to six fifths and the older one
  // must go. The count of one also shows that the small copies from the loop above are gone. A
  // small copy made afterwards fits beside the large one, giving two.
  const std::string big(store::kDamagedCopiesBudget * 3 / 5, 'x');
  for (char c : {'a', 'b', 'c'}) EXPECT_TRUE(store::keepDamagedCopy(file, c + big, "test"));
  ASSERT_EQ(store::damagedCopies(file).size(), 1u);
  EXPECT_EQ(store::readFile(store::damagedCopies(file).back()), 'c' + big);
  EXPECT_TRUE(store::keepDamagedCopy(file, "small", "test"));
  EXPECT_EQ(store::damagedCopies(file).size(), 2u);
  // A copy of the same bytes is not made twice.
  EXPECT_TRUE(store::keepDamagedCopy(file, "small", "test"));
  EXPECT_EQ(store::damagedCopies(file).size(), 2u);
  // Log-out takes them all.
  store::UserDefaults::standard().removePersistentDomain();
  EXPECT_TRUE(store::damagedCopies(store::UserDefaults::filePath()).empty());
}

TEST_F(HostileStoreTest, TemporaryFilesOfInterruptedWritesAreRemovedAtStart) {
  auto docs = store::Sandbox::documents();
  auto prefs = store::Sandbox::library() / "Preferences";
  store::makeDirectories(prefs);
  // The names to be removed end in ".tmp-" or ".part-" and exactly six letters or digits.
  const fs::path stale[] = {docs / "7-offLineDataArray.tmp-a1B2c3",
                            docs / "7-offLineDataArray.journal.tmp-Q1w2E3",
                            prefs / "settings.json.tmp-XyZ123", docs / "firmware.bin.part-Q9w8e7"};
  // Near misses that must stay: three characters after ".tmp-" in one name and seven in another,
  // besides the data file and its journal, whose own temporary files are removed.
  const fs::path kept[] = {docs / "7-offLineDataArray", docs / "7-offLineDataArray.journal",
                           docs / "notes.tmp-123", docs / "report.tmp-1234567",
                           docs / "a2026-01-01 10:00:00.txt"};
  for (const auto& p : stale) store::writeFileAtomically(p, "[1]");
  for (const auto& p : kept) store::writeFileAtomically(p, "[1]");

  // Setting the home again is what does the sweep, even when it is the same folder.
  store::Sandbox::setHome(env.home());  // the next start
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(HostileStoreTest, EveryFolderIsOwnerOnlyWhateverTheUmask) {
  // With a umask of 0 the system takes no permission bits away, so each folder gets just the mode
  // the store asks for. The umask belongs to the whole process and is put back before the first
  // ASSERT, which could leave the test early.
  mode_t old = ::umask(0);
  auto fresh = env.home() / "fresh-install";
  store::Sandbox::setHome(fresh);
  // The reset comes after the new home is set, so that the next settings store starts there and
  // not in the old home.
  base::SingletonRegistry::resetAll();
  store::UserDefaults::standard().setString("URL", "http://x/");  // creates Library/Preferences
  store::writeFileAtomically(store::Sandbox::documents() / "deep" / "er" / "f", "1");
  ::umask(old);
  for (const auto& dir : {fresh, fresh / "Documents", fresh / "Library", fresh / "tmp",
                          fresh / "Library" / "Preferences", fresh / "Documents" / "deep",
                          fresh / "Documents" / "deep" / "er"}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    // The mask 07777 covers the set-user, set-group and sticky bits too, so none of those may be
    // set either.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << dir;
  }
  struct stat st {};
  ASSERT_EQ(::stat(store::UserDefaults::filePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  store::Sandbox::setHome(env.home());
}

}  // namespace
