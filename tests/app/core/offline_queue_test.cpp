// The offline queue's file and its journal: atomic replacement, appends that survive a kill at
// any byte, outside changes, removal of what was sent, the owner of what is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "app/core/OfflineUploadQueue.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "tests/support/TestEnv.h"

namespace {

using base::Value;

Value rec(const std::string& time, const std::string& value = "72") {
  return Value{{"cmd", "Heart Rate"},
               {"time", time},
               {"value", value},
               {"latitude", "1000"},
               {"longitude", "1000"}};
}

class OfflineQueueFile : public testing_support::EnvTest {
 protected:
  std::filesystem::path path() const { return store::Sandbox::documents() / "7-offLineDataArray"; }
  OfflineUploadQueue::PathFn pathFn() {
    return [this] { return path(); };
  }
  std::filesystem::path journal() const { return OfflineUploadQueue::journalPath(path()); }
  // The queue as stored: the file's records followed by those of its journal.
  Value fileValue() const {
    if (!std::filesystem::exists(path())) return Value();
    return Value(OfflineUploadQueue::storedRecords(path()));
  }
  static std::string bytesOf(const std::filesystem::path& p) { return store::readFile(p).value(); }
  // Puts a file down as a process ended part way through a write would have left it.
  static void put(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  static void putOrRemove(const std::filesystem::path& p, const std::optional<std::string>& bytes) {
    if (bytes)
      put(p, *bytes);
    else
      std::filesystem::remove(p);
  }
  // What a start finds with the files as they are (it folds the journal in).
  Value afterRestart() { return Value(OfflineUploadQueue(pathFn()).records()); }
  // What a start would read, leaving the files as they are.
  Value storedNow() const { return Value(OfflineUploadQueue::storedRecords(path())); }
};

TEST_F(OfflineQueueFile, AppendWritesThePrettyPrintedArray) {
  OfflineUploadQueue q(pathFn());
  EXPECT_FALSE(q.hasFile());
  EXPECT_TRUE(q.records().empty());
  q.append({rec("1000"), rec("2000")});
  q.append({rec("3000")});
  Value expected = Value::array({rec("1000"), rec("2000"), rec("3000")});
  ASSERT_TRUE(q.fold());
  EXPECT_EQ(store::readFile(path()).value(), expected.dump(2));
  EXPECT_EQ(q.size(), 3u);

  // A new queue (the app started again) finds the same records.
  OfflineUploadQueue again(pathFn());
  EXPECT_EQ(Value(again.records()), expected);
}

TEST_F(OfflineQueueFile, OutsideChangesOfTheFileAreTakenIn) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1000")});
  // Another writer replaces the file (as the sleep handler does).
  ASSERT_TRUE(store::writeFileAtomically(path(), Value::array({rec("1000"), rec("5")}).dump(4)));
  EXPECT_EQ(q.size(), 2u);
  q.append({rec("6")});
  EXPECT_EQ(fileValue(), Value::array({rec("1000"), rec("5"), rec("6")}));
  // The file removed from outside (log-out) empties the queue.
  std::filesystem::remove(path());
  EXPECT_EQ(q.size(), 0u);
}

TEST_F(OfflineQueueFile, RemovingWhatWasSentKeepsLaterRecords) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1"), rec("2"), rec("2")});
  auto sent = q.records();
  q.append({rec("3"), rec("2")});  // queued while the send was in flight, one a twin
  q.removeSent(sent);
  EXPECT_EQ(fileValue(), Value::array({rec("3"), rec("2")}));
  q.removeSent(q.records());
  EXPECT_FALSE(q.hasFile());
  EXPECT_TRUE(q.records().empty());
}

TEST_F(OfflineQueueFile, AFailedWriteKeepsTheOldFileAndTheRecordInMemory) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1")});
  store::failNextAtomicWriteForTesting();
  q.append({rec("2")});
  EXPECT_EQ(fileValue(), Value::array({rec("1")}));  // the old file, whole
  EXPECT_EQ(q.size(), 2u);
  q.append({rec("3")});  // the next change writes everything
  EXPECT_EQ(fileValue(), Value::array({rec("1"), rec("2"), rec("3")}));
}

TEST_F(OfflineQueueFile, ReloadWithoutAFileGivesAnEmptyQueue) {
  OfflineUploadQueue q(pathFn());
  q.reload();
  EXPECT_TRUE(q.records().empty());
  std::filesystem::create_directories(path().parent_path());
  ASSERT_TRUE(store::writeFileAtomically(path(), "not json"));
  q.reload();
  EXPECT_TRUE(q.records().empty());
}

TEST_F(OfflineQueueFile, TextThatIsNotUtf8IsWrittenReplaced) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1000", std::string("\xff\xfe"))});
  auto back = fileValue();
  ASSERT_TRUE(back.is_array());
  EXPECT_EQ(back.size(), 1u);
  q.removeSent(q.records());
  EXPECT_FALSE(q.hasFile());
}

TEST_F(OfflineQueueFile, AppendsGoToTheJournalAndAStartFoldsThemIntoTheFile) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1")});
  std::string file = bytesOf(path());
  q.append({rec("2")});
  q.append({rec("3"), rec("4")});
  // The file is left as it was; the journal holds the three records after it, one a line.
  EXPECT_EQ(bytesOf(path()), file);
  std::string lines = bytesOf(journal());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
  EXPECT_EQ(q.size(), 4u);
  EXPECT_EQ(q.savedSize(), 4u);
  EXPECT_EQ(q.oldest(2), (OfflineUploadQueue::Records{rec("1"), rec("2")}));

  Value all = Value::array({rec("1"), rec("2"), rec("3"), rec("4")});
  OfflineUploadQueue again(pathFn());
  EXPECT_EQ(Value(again.records()), all);
  EXPECT_EQ(store::readFile(path()).value(), all.dump(2));
  EXPECT_FALSE(std::filesystem::exists(journal()));
  // Records sent leave the queue by one line of the journal, from the journal or the file; the
  // file is left as it was.
  std::string folded = bytesOf(path());
  q.removeSent({rec("4"), rec("1")});
  EXPECT_EQ(fileValue(), Value::array({rec("2"), rec("3")}));
  EXPECT_EQ(bytesOf(path()), folded);
  lines = bytesOf(journal());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "#sent [" + rec("4").dump() + "," + rec("1").dump() + "]\n");
  EXPECT_EQ(afterRestart(), Value::array({rec("2"), rec("3")}));
  EXPECT_FALSE(std::filesystem::exists(journal()));
}

TEST_F(OfflineQueueFile, AKillAtAnyByteOfAnAppendLosesNothingStoredAndTakesNothingTwice) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1")});
  std::string file = bytesOf(path());
  q.append({rec("2")});  // makes the journal
  std::string before = bytesOf(journal());
  q.append({rec("3", "a \"quoted\"\nline")});
  std::string after = bytesOf(journal());
  ASSERT_EQ(after.rfind(before, 0), 0u);
  const Value stored = Value::array({rec("1"), rec("2")});
  const Value all = Value::array({rec("1"), rec("2"), rec("3", "a \"quoted\"\nline")});

  // Killed while the journal was made: its temporary file is all there is of it.
  std::filesystem::remove(journal());
  for (size_t k = 0; k <= before.size(); ++k) {
    SCOPED_TRACE("journal made up to byte " + std::to_string(k));
    put(journal().string() + ".tmp-Ab12Cd", before.substr(0, k));
    EXPECT_EQ(storedNow(), Value::array({rec("1")}));
  }
  EXPECT_EQ(afterRestart(), Value::array({rec("1")}));
  // Killed while a line was appended: the part of it is dropped; the record whole but for its
  // line end is kept.
  for (size_t k = before.size(); k <= after.size(); ++k) {
    SCOPED_TRACE("append up to byte " + std::to_string(k));
    put(journal(), after.substr(0, k));
    EXPECT_EQ(storedNow(), k + 1 >= after.size() ? all : stored);
  }
  EXPECT_TRUE(env.logContains("the journal's last line was cut short; it is dropped"));
  // After a start, the next append is read back whole: one byte of the line, all but its end.
  for (size_t k : {before.size() + 1, after.size() - 1, after.size()}) {
    SCOPED_TRACE("start after an append up to byte " + std::to_string(k));
    put(path(), file);
    put(journal(), after.substr(0, k));
    Value expected = k + 1 >= after.size() ? all : stored;
    OfflineUploadQueue restarted(pathFn());
    EXPECT_EQ(Value(restarted.records()), expected);
    restarted.append({rec("9")});
    expected.push_back(rec("9"));
    EXPECT_EQ(afterRestart(), expected);
  }
}

TEST_F(OfflineQueueFile, AKillAtAnyByteOfAFoldLosesNothingAndTakesNothingTwice) {
  struct Case {
    const char* name;
    OfflineUploadQueue::Records sent;  // taken by the server before the fold
    Value folded;
  };
  const Case cases[] = {
      {"fold", {}, Value::array({rec("1"), rec("2"), rec("3")})},
      {"fold after a send from the file", {rec("1")}, Value::array({rec("2"), rec("3")})},
      {"fold after a send of a record", {rec("2")}, Value::array({rec("1"), rec("3")})},
      // The new file has the bytes of the old one.
      {"fold after a send of the journal's records",
       {rec("2"), rec("3")},
       Value::array({rec("1")})},
      {"removal of everything", {rec("1"), rec("2"), rec("3")}, Value::array()},
  };
  // The files as a kill at each step of a fold leaves them.
  std::map<std::string, std::pair<std::optional<std::string>, std::optional<std::string>>> at;
  OfflineUploadQueue::setFoldStepHookForTesting([&](std::string_view step) {
    at[std::string(step)] = {store::readFile(path()), store::readFile(journal())};
  });
  auto putBoth = [&](const auto& files) {
    putOrRemove(path(), files.first);
    putOrRemove(journal(), files.second);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at.clear();
    std::filesystem::remove(path());
    std::filesystem::remove(journal());
    OfflineUploadQueue q(pathFn());
    q.append({rec("1")});
    q.append({rec("2")});
    q.append({rec("3")});
    // Killed while the server's reply was taken: the "#sent" line whole or not at all.
    const std::string journalBefore = bytesOf(journal());
    q.removeSent(c.sent);
    if (!c.sent.empty() && std::filesystem::exists(journal())) {
      const std::string journalAfter = bytesOf(journal());
      ASSERT_EQ(journalAfter.rfind(journalBefore, 0), 0u);
      for (size_t k = journalBefore.size(); k <= journalAfter.size(); ++k) {
        SCOPED_TRACE("\"#sent\" line up to byte " + std::to_string(k));
        put(journal(), journalAfter.substr(0, k));
        EXPECT_EQ(storedNow(), k + 1 >= journalAfter.size()
                                   ? c.folded
                                   : Value::array({rec("1"), rec("2"), rec("3")}));
      }
      put(journal(), journalAfter);
    }
    if (c.folded.empty()) {
      EXPECT_FALSE(std::filesystem::exists(path()));
    } else {
      ASSERT_TRUE(q.fold());
    }
    EXPECT_FALSE(std::filesystem::exists(journal()));
    EXPECT_EQ(storedNow(), c.folded);
    const std::optional<std::string> newFile = store::readFile(path());
    ASSERT_TRUE(at.count("journal completed"));

    // Killed while the new file was written: the old file and the completed journal.
    const std::string written = newFile.value_or("");
    for (size_t k = 0; k <= written.size(); ++k) {
      SCOPED_TRACE("new file up to byte " + std::to_string(k));
      putBoth(at["journal completed"]);
      put(path().string() + ".tmp-Ab12Cd", written.substr(0, k));
      EXPECT_EQ(storedNow(), c.folded);
    }
    EXPECT_EQ(afterRestart(), c.folded);
    std::filesystem::remove(path().string() + ".tmp-Ab12Cd");
    // Killed after the new file took the old one's place (when it had other bytes), before the
    // journal was removed: the journal's lines are in the file, or were sent, and are not taken
    // again, also when the new file has the same bytes as the old one.
    putBoth(at.count("file replaced") ? at["file replaced"] : at["journal completed"]);
    EXPECT_EQ(afterRestart(), c.folded);
    EXPECT_FALSE(std::filesystem::exists(journal()));
    // Without the journal, the new file alone.
    putOrRemove(path(), newFile);
    EXPECT_EQ(afterRestart(), c.folded);
  }
  OfflineUploadQueue::setFoldStepHookForTesting({});
}

TEST_F(OfflineQueueFile, AJournalLargerThanTheFileIsFoldedIn) {
  int folds = 0;
  OfflineUploadQueue::setFoldStepHookForTesting([&](std::string_view step) {
    if (step == "file replaced") ++folds;
  });
  OfflineUploadQueue q(pathFn());
  Value all = Value::array();
  for (int batch = 0; batch < 40; ++batch) {
    OfflineUploadQueue::Records more;
    for (int i = 0; i < 100; ++i) more.push_back(rec(std::to_string(batch * 100 + i)));
    q.append(more);
    for (const auto& r : more) all.push_back(r);
    if (batch % 4 == 3) {
      q.removeSent({more[0], more[1]});
      all.erase(all.end() - 100, all.end() - 98);
    }
  }
  OfflineUploadQueue::setFoldStepHookForTesting({});
  EXPECT_GE(folds, 1);
  EXPECT_LE(std::filesystem::file_size(journal()), std::filesystem::file_size(path()));
  EXPECT_EQ(storedNow(), all);
  EXPECT_EQ(afterRestart(), all);
}

TEST_F(OfflineQueueFile, AFailedAppendLeavesTheJournalWholeAndTheNextChangeWritesAll) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1")});
  q.append({rec("2")});
  std::string journalBefore = bytesOf(journal());
  store::failNextAtomicWriteForTesting();  // the append stops half way
  q.append({rec("3")});
  EXPECT_EQ(bytesOf(journal()), journalBefore);
  EXPECT_TRUE(q.unsaved());
  EXPECT_EQ(q.size(), 3u);
  EXPECT_EQ(q.savedSize(), 2u);
  q.append({rec("4")});
  EXPECT_FALSE(q.unsaved());
  Value all = Value::array({rec("1"), rec("2"), rec("3"), rec("4")});
  EXPECT_EQ(fileValue(), all);
  EXPECT_EQ(afterRestart(), all);
}

TEST_F(OfflineQueueFile, RecordsHeldInMemoryAreWrittenToTheirOwnUsersFilesOnly) {
  std::string user = "7";
  auto fileOf = [](const std::string& id) {
    return store::Sandbox::documents() / (id + "-offLineDataArray");
  };
  OfflineUploadQueue q([&] { return fileOf(user); });
  q.append({rec("1")});
  q.append({rec("2")});
  store::setDiskFullForTesting(true);
  q.append({rec("3")});
  store::setDiskFullForTesting(false);
  ASSERT_TRUE(q.unsaved());
  user = "8";  // another account, before the held record could be written
  EXPECT_TRUE(q.retrySave());
  EXPECT_FALSE(std::filesystem::exists(fileOf("8")));
  EXPECT_FALSE(std::filesystem::exists(OfflineUploadQueue::journalPath(fileOf("8"))));
  EXPECT_EQ(Value(OfflineUploadQueue::storedRecords(fileOf("7"))),
            Value::array({rec("1"), rec("2"), rec("3")}));
  EXPECT_TRUE(q.records().empty());  // the queue is now user 8's
  q.append({rec("4")});
  EXPECT_EQ(Value(OfflineUploadQueue::storedRecords(fileOf("8"))), Value::array({rec("4")}));
  EXPECT_EQ(Value(OfflineUploadQueue::storedRecords(fileOf("7"))).size(), 3u);
}

TEST_F(OfflineQueueFile, AJournalWithoutItsFirstLineKeepsItsRecordsAndNothingElse) {
  OfflineUploadQueue q(pathFn());
  q.append({rec("1")});
  const std::string lines = "{\"cmd\":\"Heart Rate\"}\n" + rec("2").dump() + "\n";
  put(journal(), lines);
  EXPECT_EQ(afterRestart(), Value::array({rec("1"), rec("2")}));
  EXPECT_TRUE(env.logContains("the journal's first line is not readable; its records are kept"));
  EXPECT_TRUE(env.logContains("1 line(s) of the journal are not records; they are left out"));
  EXPECT_FALSE(std::filesystem::exists(journal()));
  EXPECT_EQ(store::readFile(journal().string() + ".damaged"), lines);
  // Without its file, a journal is left over from an emptied queue.
  std::filesystem::remove(path());
  put(journal(), lines);
  EXPECT_EQ(afterRestart(), Value::array());
  EXPECT_FALSE(std::filesystem::exists(journal()));
}

TEST(OfflineQueueOrder, SortingDataOrdersByTime) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{"5"}, {"5"}},
      {{"3000", "1000", "2000"}, {"1000", "2000", "3000"}},
      {{"1456790400000", "999", "1456790400001"}, {"999", "1456790400000", "1456790400001"}},
  };
  for (const auto& c : cases) {
    OfflineUploadQueue::Records in;
    for (const auto& t : c.in) in.push_back(rec(t));
    auto out = OfflineUploadQueue::sortingData(in);
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i]["time"], c.out[i]);
  }
  // Equal times keep the records together.
  auto out = OfflineUploadQueue::sortingData({rec("2", "a"), rec("1"), rec("2", "b")});
  EXPECT_EQ(out[0]["time"], "1");
  EXPECT_EQ(out[1]["time"], "2");
  EXPECT_EQ(out[2]["time"], "2");
}

}  // namespace
