// The followed-person record and the WeCare list records made from reply rows, and the
// three-day reply as a record.
#include <gtest/gtest.h>

#include "app/dashboard/HomeDataModel.h"
#include "app/sos/followingInfoModel.h"
#include "app/wecare/WeCareListRecords.h"

namespace {

using base::Value;

// The receiver only acts as a factory: the call hands back a new record and leaves the receiver's
// own name alone. Numbers in the row become text, so 12 is stored as "12", and a row without
// isGuardian gets "0" rather than an empty string.
TEST(FollowingInfo, RowWithNumbersNamesAndNoGuardianFlag) {
  followingInfoModel sender;
  sender.name = "unchanged";
  auto m = sender.setDictionaryToModel({{"name", "Ada"},
                                        {"userId", 12},
                                        {"friendId", 34},
                                        {"friendsTableId", 56},
                                        {"id", 78},
                                        {"appstatus", 1},
                                        {"remarks", "Mum"},
                                        {"sex", "1"}});
  EXPECT_EQ(sender.name, "unchanged");
  EXPECT_EQ(m->name, "Ada");
  EXPECT_EQ(m->userId, "12");
  EXPECT_EQ(m->friendId, "34");
  EXPECT_EQ(m->friendsTableId, "56");
  EXPECT_EQ(m->id, "78");
  EXPECT_EQ(m->appstatus, "1");
  EXPECT_EQ(m->remarks, "Mum");
  EXPECT_EQ(m->isGuardian, "0");
  EXPECT_EQ(m->sex, "");  // not read from the row
  // The way back writes the record's text, so the 56 that came in as a number leaves as "56".
  EXPECT_EQ(sender.setModelToDictionary(*m)["friendsTableId"], "56");
}

TEST(FollowingInfo, GuardianFlagNullsAndBadValues) {
  followingInfoModel f;
  // A null flag counts like a missing one and falls back to "0".
  EXPECT_EQ(f.setDictionaryToModel({{"isGuardian", nullptr}})->isGuardian, "0");
  EXPECT_EQ(f.setDictionaryToModel({{"isGuardian", 1}})->isGuardian, "1");
  // A null name, remark or id is no value (never the text "<null>").
  auto nulls = f.setDictionaryToModel(
      {{"remarks", nullptr}, {"name", nullptr}, {"userId", nullptr}, {"friendsTableId", nullptr}});
  EXPECT_EQ(nulls->remarks, "");
  EXPECT_EQ(nulls->name, "");
  EXPECT_EQ(nulls->userId, "");
  EXPECT_EQ(nulls->friendsTableId, "");
  // A missing key, a nested object where text is expected and a row that is no object at all give
  // empty fields instead of an exception.
  EXPECT_EQ(f.setDictionaryToModel(Value::object())->remarks, "");
  EXPECT_EQ(f.setDictionaryToModel({{"name", {{"deep", 1}}}})->name, "");
  EXPECT_EQ(f.setDictionaryToModel("not a row")->appstatus, "");
}

TEST(WeCareRows, PagingCopiedUnchangedAndTheRowKept) {
  Value reply = {{"statusCode", 1}, {"pageSize", 20}, {"info", Value::array()}};
  Value row = {{"friendsTableId", 5}, {"userId", 9}};
  auto following = followingModel().DictionaryToFollowingModel(row, reply);
  EXPECT_EQ(following->followerInfoDic, row);
  EXPECT_EQ(following->pageSize, 20);
  // The paging fields hold raw JSON values, so a key absent from the reply stays null instead of
  // turning into 0.
  EXPECT_TRUE(following->pageCount.is_null());
  auto follower = followerModel().DictionaryToFollowerModel(row, Value::object());
  // The follower record keeps its row in followingInfoArray, which is an object here because the
  // row is one.
  EXPECT_TRUE(follower->followingInfoArray.is_object());
  EXPECT_TRUE(follower->statusCode.is_null());
}

TEST(HomeDataRecord, DaysStatusAndDates) {
  HomeDataModel m;
  m.setValueForKey("statusCode", 1);
  m.setValueForKey("userId", int64_t{1} << 40);  // out of range: unchanged
  m.setValueForKey("date", Value({"2016-05-06", "2016-05-07"}));
  // An entry that is not an array still takes a place as an empty day, so infoDate has two entries
  // for the two dates and the indexes stay aligned.
  m.setValueForKey("info", Value::array({Value::array({{{"measuretype", "Mood"}}}), "x"}));
  m.setValueForKey("other", 5);
  EXPECT_EQ(m.statusCode, 1);
  EXPECT_EQ(m.userId, 0);
  EXPECT_EQ(m.dateArray.size(), 2u);
  ASSERT_EQ(m.infoDate.size(), 2u);
  EXPECT_EQ(m.infoDate[0][0]->measuretype, "Mood");
  EXPECT_TRUE(m.infoDate[1].empty());
}

}  // namespace
