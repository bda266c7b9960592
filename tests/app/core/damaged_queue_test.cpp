// A queue file or journal damaged on disk: every whole record in them is sent once, what could
// not be read is kept beside them, lines and elements that are not records are never sent.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "app/core/NetworkService.h"
#include "app/core/OfflineUploadQueue.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DamagedCopies.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/MeasurementUploads.h"
#include "tests/support/FakeServers.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;

// A record that its number alone tells apart: rec(2) has time "2000" and value "62". Time and
// value both follow n, so a lost, repeated or mixed-up record shows in a comparison.
Value rec(int n) {
  return Value{{"cmd", "Heart Rate"},
               {"time", std::to_string(n) + "000"},
               {"value", std::to_string(60 + n)},
               {"latitude", "1000"},
               {"longitude", "1000"}};
}

// Replaces the first `from` in text by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // The failed check above does not end the function, and replace() throws when given npos.
  // Without this guard one missing pattern would end the whole test instead of failing its case.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

class DamagedQueue : public testing_support::EnvTest {
 protected:
  std::filesystem::path file() const { return store::Sandbox::documents() / "7-offLineDataArray"; }
  std::filesystem::path journal() const { return OfflineUploadQueue::journalPath(file()); }
  // Writes the bytes as they are, past the queue and its atomic write, as damage from outside
  // would. Binary mode keeps line ends untranslated, which the CRLF cases depend on.
  static void put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(DamagedQueue, EveryWholeRecordIsSentOnceAndTheDamagedFileIsKept) {
  store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7");
  // The queue as the app leaves it: records 1 to 3 in the file, 4 and 5 in its journal.
  {
    OfflineUploadQueue q([this] { return file(); });
    // The first append makes the file. The next two are small additions to an existing queue and
    // go to the journal, a line each.
    q.append({rec(1), rec(2), rec(3)});
    q.append({rec(4)});
    q.append({rec(5)});
  }
  const std::string goodFile = store::readFile(file()).value();
  const std::string goodJournal = store::readFile(journal()).value();
  const std::string line4 = rec(4).dump() + "\n";
  ASSERT_NE(goodJournal.find(line4), std::string::npos);
  // All records share the command, so the pattern has to run on to the time, the first text that
  // is record 2's alone. Keys are written in sorted order, which puts latitude and longitude
  // between the two. The spaces are those of the pretty-printed file.
  const std::string cmd2 =
      "\"Heart Rate\",\n    \"latitude\": \"1000\",\n    \"longitude\": "
      "\"1000\",\n    \"time\": \"2000\"";

  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> file, journal;
    std::vector<int> sent;  // the records the server gets, once each
    bool copy;              // a ".damaged" copy of what held something unreadable
  };
  auto same = [](const std::string& s) { return s; };
  // Each case damages one of the two files and leaves the other, whose records must all arrive. A
  // change of white space only, such as CRLF, is no damage and makes no copy; an emptied file is
  // damage. A journal cut in its last line loses record 5 without a copy, while a bad byte in the
  // line of record 4 makes one and leaves record 5 readable. Elements that are not records cost no
  // record but do make a copy, because rewriting the file would drop them.
  const Case cases[] = {
      {"file cut short",
       [](const std::string& s) { return s.substr(0, s.size() * 2 / 3); },
       same,
       {1, 2, 4, 5},
       true},
      {"file with a bad byte",
       [&](const std::string& s) { return replaced(s, cmd2, "\xff" + cmd2.substr(1)); },
       same,
       {1, 3, 4, 5},
       true},
      {"file emptied", [](const std::string&) { return std::string(); }, same, {4, 5}, true},
      {"file with CRLF line ends", crlf, same, {1, 2, 3, 4, 5}, false},
      {"file with a trailing newline",
       [](const std::string& s) { return s + "\n"; },
       same,
       {1, 2, 3, 4, 5},
       false},
      {"file edited by one byte",
       [](const std::string& s) { return replaced(s, "\n    \"cmd\"", "\n   \t\"cmd\""); },
       same,
       {1, 2, 3, 4, 5},
       false},
      {"file with elements that are not records",
       [](const std::string& s) { return "[null, [1, 2, {}], 7," + s.substr(1); },
       same,
       {1, 2, 3, 4, 5},
       true},
      {"journal cut short",
       same,
       [](const std::string& s) { return s.substr(0, s.size() - 10); },
       {1, 2, 3, 4},
       false},
      {"journal with a bad byte",
       same,
       [&](const std::string& s) {
         return replaced(s, "{\"cmd\":\"Heart Rate\",\"latitude\"",
                         "{\"cmd\":\"Heart Rate\"\xff\"latitude\"");
       },
       {1, 2, 3, 5},
       true},
      {"journal with two lines run together",
       same,
       [&](const std::string& s) { return replaced(s, line4, line4.substr(0, line4.size() - 1)); },
       {1, 2, 3, 4, 5},
       true},
      {"journal emptied", same, [](const std::string&) { return std::string(); }, {1, 2, 3}, true},
      {"journal with CRLF line ends", same, crlf, {1, 2, 3, 4, 5}, false},
      {"journal with a trailing newline",
       same,
       [](const std::string& s) { return s + "\n"; },
       {1, 2, 3, 4, 5},
       false},
      {"journal's first line edited by one byte",
       same,
       [](std::string s) {
         char& last = s[s.find('\n') - 1];
         // The new character differs from the old one whatever that was: '0' becomes '1', all
         // others become '0'. The first line holds no record, so all five are still sent.
         last = last == '0' ? '1' : '0';
         return s;
       },
       {1, 2, 3, 4, 5},
       false},
      {"journal with lines that are not records",
       same,
       [&](const std::string& s) {
         // The command alone does not make a record, and an object inside a list is not looked
         // for: none of these three lines may reach the server.
         return replaced(s, line4,
                         line4 + "[1,2,{\"cmd\":\"x\"}]\nnull\n{\"cmd\":\"Heart Rate\"}\n");
       },
       {1, 2, 3, 4, 5},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A ".damaged" copy left by the case before would be taken for this one's.
    for (const auto& entry : std::filesystem::directory_iterator(store::Sandbox::documents()))
      std::filesystem::remove(entry.path());
    const std::string damagedFile = c.file(goodFile), damagedJournal = c.journal(goodJournal);
    put(file(), damagedFile);
    put(journal(), damagedJournal);

    // The app starts with the files as they are, then the network comes.
    base::SingletonRegistry::resetAll();
    testing_support::InProcessServers servers;
    auto net = NetworkService::shareServeUtil();
    net->addOffLineData(rec(6));  // a measurement after the start never overwrites the rest
    net->updateNetType(1);
    env.advance(2);
    // The network is announced a second time to show that what was delivered is not sent again; a
    // repeat would make got longer than expected.
    net->updateNetType(1);
    env.advance(2);

    Value expected = Value::array();
    for (int n : c.sent) expected.push_back(rec(n));
    expected.push_back(rec(6));
    Value got = Value::array();
    for (auto r : sim::MeasurementUploads::records(servers.app())) {
      // The server's records carry the user's id, which rec() does not have.
      r.erase("userID");
      got.push_back(r);
    }
    // Sorted first, because the order of arrival is not what is tested. The lists are compared
    // whole, so a missing and a doubled record both fail: for the file cut short they must be 1,
    // 2, 4, 5 and 6.
    EXPECT_EQ(OfflineUploadQueue::sortingData(got.get<OfflineUploadQueue::Records>()), expected);
    EXPECT_TRUE(net->offLineDataArray().empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
    // What held something unreadable is kept as it was.
    auto fileCopy = store::readFile(file().string() + ".damaged");
    auto journalCopy = store::readFile(journal().string() + ".damaged");
    // The flag does not say which of the two files was copied; the checks below compare whichever
    // copy is there.
    EXPECT_EQ(fileCopy.has_value() || journalCopy.has_value(), c.copy);
    if (fileCopy) {
      EXPECT_EQ(*fileCopy, damagedFile);
    }
    if (journalCopy) {
      EXPECT_EQ(*journalCopy, damagedJournal);
    }
  }
}

TEST_F(DamagedQueue, ACopyIsNeverOverwritten) {
  OfflineUploadQueue q([this] { return file(); });
  put(file(), "[{\"cmd\":\"Heart Rate\",\"time\":\"1000\",\"value\":\"61\"},{\"cmd");
  EXPECT_EQ(q.size(), 1u);
  // The file changes under a living queue, and the new text is exactly as long as the old one. The
  // queue must still read it again, or there would be no second copy.
  put(file(), "[{\"cmd\":\"Heart Rate\",\"time\":\"2000\",\"value\":\"62\"},{\"cmd");
  EXPECT_EQ(q.size(), 1u);
  EXPECT_EQ(store::readFile(file().string() + ".damaged").value(),
            "[{\"cmd\":\"Heart Rate\",\"time\":\"1000\",\"value\":\"61\"},{\"cmd");
  EXPECT_EQ(store::readFile(file().string() + ".damaged-2").value(),
            "[{\"cmd\":\"Heart Rate\",\"time\":\"2000\",\"value\":\"62\"},{\"cmd");
  EXPECT_TRUE(env.logContains("the queue file is damaged; the 1 whole record(s) in it are kept"));
}

TEST_F(DamagedQueue, ADamagedFileIsNotReplacedBeforeItsCopyIsKept) {
  const std::string damaged = "[{\"cmd\":\"Heart Rate\",\"time\":\"1000\",\"value\":\"61\"},{\"cm";
  put(file(), damaged);
  OfflineUploadQueue q([this] { return file(); });
  store::setDiskFullForTesting(true);
  // With no space the copy cannot be made, so the append must leave the file alone: rewriting it
  // first would lose the cut-off end for good. Record 2 waits in memory until retrySave() makes
  // the copy and then writes both records.
  q.append({rec(2)});
  store::setDiskFullForTesting(false);
  EXPECT_EQ(store::readFile(file()).value(), damaged);
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".damaged"));
  EXPECT_TRUE(q.unsaved());
  EXPECT_TRUE(q.retrySave());
  EXPECT_EQ(store::readFile(file().string() + ".damaged").value(), damaged);
  EXPECT_EQ(Value(OfflineUploadQueue::storedRecords(file())),
            Value::array({{{"cmd", "Heart Rate"}, {"time", "1000"}, {"value", "61"}}, rec(2)}));
}

}  // namespace

namespace {

class DamagedQueueCopies : public DamagedQueue {
 protected:
  // The queue file damaged once more (a record cut short after n whole ones), then read.
  void damage(OfflineUploadQueue& q, int n) {
    // For n = 2 this gives an opening bracket, records 1 and 2 each with a comma, and the start of
    // a third.
    std::string text = "[";
    for (int i = 1; i <= n; ++i) text += rec(i).dump() + ",";
    put(file(), text + "{\"cmd");
    // Asking for the size is what makes the queue read the file and keep the copy.
    EXPECT_EQ(q.size(), static_cast<size_t>(n));
  }
  std::vector<std::filesystem::path> copies() const { return store::damagedCopies(file()); }
};

TEST_F(DamagedQueueCopies, OnlyTheNewestFewAreKeptWithinTheBudget) {
  OfflineUploadQueue q([this] { return file(); });
  // Every round writes a different text, so each needs a copy of its own. Numbers are not used
  // again after older copies are removed: the 20th is still named "-20".
  for (int n = 1; n <= 20; ++n) damage(q, n);
  auto kept = copies();
  ASSERT_EQ(kept.size(), store::kDamagedCopiesKept);
  EXPECT_EQ(kept.back().filename().string(), "7-offLineDataArray.damaged-20");
  EXPECT_NE(store::readFile(kept.back()).value().find(rec(20).dump()), std::string::npos);
  EXPECT_TRUE(env.logContains("the older damaged copy 7-offLineDataArray.damaged-15 is removed"));
}

TEST_F(DamagedQueueCopies, AThousandOldCopiesDoNotStopTheQueue) {
  // Named as the queue names its own copies: the first has no number, the second ends in "-2". The
  // next free number is therefore 1001.
  for (int n = 1; n <= 1000; ++n)
    put(file().string() + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n)), "old");
  OfflineUploadQueue q([this] { return file(); });
  damage(q, 3);
  q.append({rec(4)});
  EXPECT_FALSE(q.unsaved());
  EXPECT_EQ(OfflineUploadQueue::storedRecords(file()).size(), 4u);
  auto kept = copies();
  ASSERT_EQ(kept.size(), store::kDamagedCopiesKept);
  EXPECT_EQ(kept.back().filename().string(), "7-offLineDataArray.damaged-1001");
}

TEST_F(DamagedQueueCopies, ACraftedFileIsSalvagedInOnePass) {
  // Every '{' opens a text that never closes where a record would: a scan from each one to its
  // end takes time that grows with the square of the file.
  std::string text = "[";
  while (text.size() < (size_t{1} << 20)) text += "{\"\\\"";
  // The loop above stops after 262,144 openings of 4 bytes. Scanning from each one to the end
  // would read about 137 billion bytes. The whole record comes last, so a reader that gives up
  // early fails as well.
  text += rec(1).dump() + "]";
  put(file(), text);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OfflineUploadQueue::storedRecords(file()).size(), 1u);
  // One pass takes well under a second; the scan from every '{' took minutes. The bound leaves
  // room for a slow, loaded machine under the sanitizers.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
