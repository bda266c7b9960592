// The typed WeCare records read from the list and detail replies: the text rule, the two
// integer rules, the page and row records, the detail's day lists, the follower row as a
// dictionary and back, and replies of the wrong shape (skipped with a log line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wecare/FollowingDetailModel.h"
#include "app/wecare/WecarePageModel.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"

namespace {

using base::Value;
using R = WecareRecordRules;

// The console lines written while the object lives.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so the object must stay where it was built for as
  // long as it captures. A copy would not receive any lines, because the sink would still write to
  // the first one.
  LogCapture() {
    previous_ = base::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  // Puts the former sink back, so captures that overlap must end in the reverse order of their
  // creation.
  ~LogCapture() { base::setLogSink(previous_); }
  // Looks for a part of a line, so a test can name the telling words without repeating the whole
  // message. Lines from the entire life of the capture are searched, not just the latest.
  bool has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  base::LogSink previous_;
};

// One input with the result expected from each of the two integer rules. Both columns hold the
// same number in every row of the table below, but they are kept apart because two separate
// functions are tested.
struct IntegerCase {
  const char* name;
  Value dict;  // the value under "v", or no key
  int64_t following;
  int64_t judged;
};

class IntegerRules : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRules, FollowingRowAndJudge) {
  const auto& c = GetParam();
  EXPECT_EQ(R::followingInteger(c.dict, "v"), c.following);
  EXPECT_EQ(R::judge(c.dict, "v"), c.judged);
}

// Text is read as far as it makes a number: "  -7x" skips the blanks, takes the sign and the
// digit, stops at x and gives -7. Fractions are cut, so 72.9 gives 72. Values too large stop at
// INT64_MAX; 18446744073709551615 must not wrap round to -1. The names become part of the test
// names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerRules,
    testing::Values(
        IntegerCase{"missing", Value::object(), 0, 0}, IntegerCase{"null", {{"v", nullptr}}, 0, 0},
        IntegerCase{"null_marker_text", {{"v", "<null>"}}, 0, 0},
        IntegerCase{"empty_text", {{"v", ""}}, 0, 0}, IntegerCase{"text_two", {{"v", "2"}}, 2, 2},
        IntegerCase{"text_with_tail", {{"v", "12ab"}}, 12, 12},
        IntegerCase{"text_without_digits", {{"v", "ab"}}, 0, 0},
        IntegerCase{"blanks_and_sign", {{"v", "  -7x"}}, -7, -7},
        IntegerCase{"number", {{"v", 1}}, 1, 1},
        IntegerCase{"fraction_whole_part", {{"v", 72.9}}, 72, 72},
        IntegerCase{"true", {{"v", true}}, 1, 1},
        IntegerCase{"huge_text_saturates", {{"v", "99999999999999999999"}}, INT64_MAX, INT64_MAX},
        IntegerCase{
            "huge_number_saturates", {{"v", 18446744073709551615ull}}, INT64_MAX, INT64_MAX},
        IntegerCase{"list_reads_as_missing", {{"v", Value::array({1})}}, 0, 0},
        IntegerCase{"dictionary_reads_as_missing", {{"v", {{"a", 1}}}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing text and a null text stay distinguishable: the first becomes "(null)" and the second
// "<null>". Numbers given for a text field are turned into text, so sex 1 is read as "1".
TEST(TypedRecords, FollowingRowReadsUpperCaseIdAndFillsMissingTexts) {
  auto row = WecareFollowingFriendModel::dictionaryToModel(
      {{"appstatus", "2"}, {"readStatus", nullptr}, {"name", "Bob"}, {"id", 9}, {"sex", 1}});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->appstatus, 2);
  EXPECT_EQ(row->readStatus, 0);
  EXPECT_EQ(row->remarks, "(null)");
  // The reply has "id" in lower case, which this record does not read, so ID counts as missing.
  EXPECT_EQ(row->ID, "(null)");
  EXPECT_EQ(row->name, "Bob");
  EXPECT_EQ(row->sex, "1");
  auto nulls = WecareFollowingFriendModel::dictionaryToModel({{"remarks", nullptr}});
  EXPECT_EQ(nulls->remarks, "<null>");
}

// The follower record, unlike the following one, does read the lower-case "id". Its care flags
// follow the integer rule, so both the empty text and "<null>" mean off.
TEST(TypedRecords, FollowerRowFlagsAndItsDictionaryRoundTrip) {
  Value reply = {{"id", 7},
                 {"careMood", ""},
                 {"careFatigue", "1"},
                 {"careEcg", 1},
                 {"careSteps", "<null>"},
                 {"name", "Cleo"},
                 {"friendsTableId", 31}};
  auto row = WecareFollowerFriendModel::dictionaryToModel(reply);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->ID, "7");
  EXPECT_EQ(row->careMood, 0);
  EXPECT_EQ(row->careFatigue, 1);
  EXPECT_EQ(row->careEcg, 1);
  EXPECT_EQ(row->careSteps, 0);
  for (int64_t flag :
       {row->careBloodPressure, row->careBreathRate, row->careHeartRate, row->careSleepQuality})
    EXPECT_EQ(flag, 0);

  Value d = WecareFollowerFriendModel::ModelTodictionary(*row);
  // Everything is written back as text, even a flag that arrived as the number 1. Remarks were
  // missing from the reply and come out as the filled-in "(null)".
  EXPECT_EQ(d["careFatigue"], "1");
  EXPECT_EQ(d["careEcg"], "1");
  EXPECT_EQ(d["careMood"], "0");
  EXPECT_EQ(d["id"], "7");
  EXPECT_EQ(d["remarks"], "(null)");
  EXPECT_EQ(d["friendsTableId"], "31");
  EXPECT_FALSE(d.contains("followerRemarks"));
  auto again = WecareFollowerFriendModel::dictionaryToModel(d);
  // The comparison is with the first written dictionary and not with the reply, since reading
  // already changes the form: careMood "" becomes "0" and id 7 becomes "7". From then on, reading
  // and writing must change nothing.
  EXPECT_EQ(WecareFollowerFriendModel::ModelTodictionary(*again), d);

  // A record made empty has no texts to give.
  Value fresh = WecareFollowerFriendModel::ModelTodictionary(WecareFollowerFriendModel{});
  // A text that was never set leaves its key out, whereas a row read from a reply without a name
  // would be given a placeholder. Integers start at 0 and are written all the same.
  EXPECT_FALSE(fresh.contains("name"));
  EXPECT_EQ(fresh["appstatus"], "0");
}

// Page fields follow the same integer rule: the text "20" gives 20, true gives 1, and both null
// and a missing key give 0.
TEST(TypedRecords, PageRecordKeepsPagingAndRowsInOrder) {
  auto page = WecareFollowingModel::dictionaryToModel(
      {{"statusCode", 1},
       {"pageSize", "20"},
       {"first", true},
       {"totalNumber", nullptr},
       {"info", Value::array({{{"name", "A"}}, {{"name", "B"}}})}});
  EXPECT_EQ(page->statusCode, 1);
  EXPECT_EQ(page->pageSize, 20);
  EXPECT_EQ(page->first, 1);
  EXPECT_EQ(page->totalNumber, 0);
  EXPECT_EQ(page->pageCount, 0);
  ASSERT_EQ(page->info.size(), 2u);
  EXPECT_EQ(page->info[0]->name, "A");
  EXPECT_EQ(page->info[1]->name, "B");
  // Without "info" there is still a record, with an empty list, so callers need not treat this
  // reply as a failure.
  EXPECT_TRUE(WecareFollowerModel::dictionaryToModel({{"statusCode", 1}})->info.empty());
}

// The empty date1 leaves no entry, so the two measurements of date2 are found at index 0. A
// position in dateArray therefore does not tell which date key it came from.
TEST(TypedRecords, DetailDaysWithoutGapsAndPlainTexts) {
  Value m = {{"measureType", "Heart Rate"},
             {"measureData", 68},
             {"measureDateUtcToLocalStr", "2026-12-16 08:00:00"},
             {"dateUtcToLocalStr", "2026-12-16"}};
  auto d = FollowingDetailModel::dictionaryToModel({{"date1", Value::array()},
                                                    {"date2", Value::array({m, m})},
                                                    {"careSteps", "1"},
                                                    {"testDataUpdateTimeStr", nullptr},
                                                    {"friendsTableId", 5}});
  ASSERT_EQ(d->dateArray.size(), 1u);
  ASSERT_EQ(d->dateArray[0].size(), 2u);
  EXPECT_EQ(d->dateArray[0][0]->measureData, "68");
  EXPECT_EQ(d->dateArray[0][0]->measuretype, "Heart Rate");
  // The full time is taken, not the day that stands beside it in the same measurement.
  EXPECT_EQ(d->dateArray[0][0]->measuredate, "2026-12-16 08:00:00");
  EXPECT_EQ(d->careSteps, 1);
  // A missing text stays unset in this record instead of becoming "(null)" as in the list rows. A
  // null still becomes "<null>".
  EXPECT_FALSE(d->remarks.has_value());
  EXPECT_EQ(d->testDataUpdateTimeStr, "<null>");
  EXPECT_EQ(d->friendsTableId, "5");
}

// A faulty reply, the number of rows that should survive it in both list records, and a part of
// the log line it should cause.
struct Malformed {
  const char* name;
  Value reply;
  size_t rows;
  const char* logged;
};

class MalformedReplies : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedReplies, AreSkippedWithALogLine) {
  // Must be created before the replies are read. It covers both reads, so the expected line may
  // come from either of them.
  LogCapture log;
  auto following = WecareFollowingModel::dictionaryToModel(GetParam().reply);
  auto follower = WecareFollowerModel::dictionaryToModel(GetParam().reply);
  EXPECT_EQ(following->info.size(), GetParam().rows);
  EXPECT_EQ(follower->info.size(), GetParam().rows);
  EXPECT_TRUE(log.has(GetParam().logged)) << testing::PrintToString(log.lines);
}

// The damage stays as small as possible. An "info" of the wrong kind costs all rows, an entry of
// the wrong kind costs that entry, and a field of the wrong kind costs only the field, so the row
// with a list as its name is still counted.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedReplies,
    testing::Values(
        Malformed{
            "info_not_a_list", {{"statusCode", 1}, {"info", {{"name", "A"}}}}, 0, "not a list"},
        Malformed{"row_not_a_dictionary",
                  {{"statusCode", 1}, {"info", Value::array({"A", {{"name", "B"}}, 3})}},
                  1,
                  "not a dictionary"},
        Malformed{"name_a_list",
                  {{"statusCode", 1}, {"info", Value::array({{{"name", Value::array()}}})}},
                  1,
                  "\"name\" holds a list"}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the three date keys only date2 leaves a day, and of its entries 7, good and null only the
// good one stays. A reply that is no dictionary at all still gives a record, with no days in it.
TEST(TypedRecords, MalformedDetailDaysAreLeftOut) {
  LogCapture log;
  Value good = {{"measureType", "Steps"},
                {"measureData", "1200"},
                {"measureDateUtcToLocalStr", "2026-12-17 10:00:00"}};
  auto d = FollowingDetailModel::dictionaryToModel({{"date1", "not a list"},
                                                    {"date2", Value::array({7, good, nullptr})},
                                                    {"date3", nullptr},
                                                    {"appstatus", Value::array()}});
  ASSERT_EQ(d->dateArray.size(), 1u);
  EXPECT_EQ(d->dateArray[0].size(), 1u);
  EXPECT_EQ(d->appstatus, 0);
  EXPECT_TRUE(log.has("\"date1\" is not a list"));
  EXPECT_TRUE(log.has("not a dictionary was skipped"));
  EXPECT_TRUE(FollowingDetailModel::dictionaryToModel(Value("x"))->dateArray.empty());
  EXPECT_TRUE(log.has("read as empty"));
}

// The remark comes first, then the name, then the localized text for a person without one. Both
// placeholders count as no remark, so they never reach the screen in these cases.
TEST(TypedRecords, DisplayNameAvatarAndTrimming) {
  EXPECT_EQ(R::displayName(std::string("Mum"), std::string("Ann")), "Mum");
  EXPECT_EQ(R::displayName(std::string("(null)"), std::string("Ann")), "Ann");
  EXPECT_EQ(R::displayName(std::string("<null>"), std::string("")),
            text::localized("user_no_name"));
  EXPECT_EQ(R::avatar(std::string("1")).name(), "nan");
  EXPECT_EQ(R::avatar(std::string("2")).name(), "nv");
  // Anything that is neither "1" nor "2", here the placeholder for a missing text, gets the
  // neutral picture.
  EXPECT_EQ(R::avatar(std::string("(null)")).name(), "nan-hui");
  EXPECT_EQ(R::withoutLastCharacter("ab,"), "ab");
  // Removal works on whole characters. The last one takes three bytes in UTF-8, and cutting a
  // single byte would leave broken text.
  EXPECT_EQ(R::withoutLastCharacter("心脏,睡眠"), "心脏,睡");
  // The two letters count one unit each and the emoji two, because it needs a surrogate pair in
  // UTF-16.
  EXPECT_EQ(R::utf16Length("ab😀"), 4u);
}

}  // namespace
