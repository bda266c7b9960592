// The offline queue's file: atomic replacement, outside changes, removal of what was sent.
#include <gtest/gtest.h>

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
  Value fileValue() const {
    auto t = store::readFile(path());
    return t ? Value::parse(*t) : Value();
  }
};

TEST_F(OfflineQueueFile, AppendWritesThePrettyPrintedArray) {
  OfflineUploadQueue q(pathFn());
  EXPECT_FALSE(q.hasFile());
  EXPECT_TRUE(q.records().empty());
  q.append({rec("1000"), rec("2000")});
  q.append({rec("3000")});
  Value expected = Value::array({rec("1000"), rec("2000"), rec("3000")});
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
