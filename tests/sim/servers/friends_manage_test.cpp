// The WeCare list endpoints of the fake app server: following and follower lists, the detail
// of an accepted follow from the followed person's stored records, deletions, remarks and the
// answer to a request, each on the user's own side of a relation only.
#include <gtest/gtest.h>

#include "platform/text/DateFormat.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/servers/People.h"
#include "tests/support/TestEnv.h"

namespace {

using sim::FollowRelation;
using sim::FriendsManage;
using sim::People;

// Each test starts with three people and no relations between them. The last value of a person
// comes back as "sex" in the list rows, so Bob's row shows "1".
class FriendsManageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    People::addUser(app, {1, "Ann", "", "", "ann@zuvo.example", "2"});
    People::addUser(app, {2, "Bob", "", "", "bob@zuvo.example", "1"});
    People::addUser(app, {3, "Cleo", "", "", "", "2"});
  }
  base::Value post(const std::string& path, net::Fields fields) {
    net::ServerRequest req;
    req.method = "POST";
    req.path = path;
    req.fields = std::move(fields);
    return base::Value::parse(app.handle(req).body, nullptr, false);
  }
  // Builds the followed person's answer to a request. `flags` holds one character for each of the
  // eight care flags, in the order of People::kCareFlags. It needs all eight: substr() gives an
  // empty flag at the end of the text and throws beyond it.
  static net::Fields answer(const std::string& user, int64_t id, const std::string& status,
                            const std::string& flags) {
    net::Fields f = {{"userId", user}, {"id", std::to_string(id)}, {"appstatus", status}};
    for (size_t i = 0; i < 8; ++i) f.emplace_back(People::kCareFlags[i], flags.substr(i, 1));
    return f;
  }
  sim::FakeAppServer app;
};

TEST_F(FriendsManageTest, ListsShowEachSideOfARelation) {
  // The follower comes first and the followed person second. follow() makes a relation that is
  // accepted at once (appstatus 1), while request() leaves it pending (0) until the followed
  // person answers.
  int64_t accepted = FriendsManage::follow(app, 1, 2);
  int64_t pending = FriendsManage::request(app, 3, 1);

  base::Value following = post(FriendsManage::kFollowing, {{"userId", "1"}, {"pageSize", "20"}});
  ASSERT_EQ(following["statusCode"], 1);
  // Ann is in both relations, but only the one where she is the follower counts as her following;
  // Cleo's request shows up in the follower list below.
  ASSERT_EQ(following["info"].size(), 1u);
  const auto& row = following["info"][0];
  EXPECT_EQ(row["friendsTableId"], accepted);
  EXPECT_EQ(row["name"], "Bob");
  EXPECT_EQ(row["sex"], "1");
  EXPECT_EQ(row["appstatus"], 1);
  EXPECT_EQ(following["totalNumber"], 1);

  base::Value followers = post(FriendsManage::kFollower, {{"userId", "1"}});
  ASSERT_EQ(followers["info"].size(), 1u);
  const auto& f = followers["info"][0];
  EXPECT_EQ(f["friendsTableId"], pending);
  EXPECT_EQ(f["friendsId"], 3);
  EXPECT_EQ(f["name"], "Cleo");
  EXPECT_EQ(f["appstatus"], 0);
  // A pending request shares nothing yet, and flags are sent as text, not numbers.
  EXPECT_EQ(f["careHeartRate"], "0");

  // A user id that is not a number is refused rather than answered with an empty list.
  EXPECT_EQ(post(FriendsManage::kFollowing, {{"userId", "x"}})["statusCode"], 0);
}

TEST_F(FriendsManageTest, AnswerSetsStateAndFlagsOnlyForTheFollowedPerson) {
  int64_t id = FriendsManage::request(app, 3, 1);
  // Someone else, a bad state or a bad flag changes nothing.
  EXPECT_EQ(post(FriendsManage::kAnswer, answer("3", id, "1", "11111111"))["statusCode"], 0);
  EXPECT_EQ(post(FriendsManage::kAnswer, answer("1", id, "3", "11111111"))["statusCode"], 0);
  // Only the last flag is bad, yet the state must stay pending too: the whole answer is checked
  // before any of it is stored.
  EXPECT_EQ(post(FriendsManage::kAnswer, answer("1", id, "1", "1111111x"))["statusCode"], 0);
  EXPECT_EQ(People::relation(app, id)->appstatus, FollowRelation::kPending);

  // The ones stand at positions 0, 3, 6 and 7, so those four flags become "1" and the others "0".
  EXPECT_EQ(post(FriendsManage::kAnswer, answer("1", id, "1", "10010011"))["statusCode"], 1);
  auto r = People::relation(app, id);
  EXPECT_EQ(r->appstatus, FollowRelation::kAccepted);
  EXPECT_EQ(People::careFlags(*r)["careHeartRate"], "1");
  EXPECT_EQ(People::careFlags(*r)["careBloodPressure"], "0");
  EXPECT_EQ(People::careFlags(*r)["careSleepQuality"], "1");
  EXPECT_EQ(People::careFlags(*r)["careFatigue"], "1");
}

TEST_F(FriendsManageTest, DeletionsAndRemarksActOnTheUsersOwnSide) {
  // Ann is on a different side of each relation: she follows Bob in `mine` and is followed by Cleo
  // in `theirs`.
  int64_t mine = FriendsManage::follow(app, 1, 2);
  int64_t theirs = FriendsManage::follow(app, 3, 1);
  std::string m = std::to_string(mine), t = std::to_string(theirs);

  // The follower side cannot be deleted as a following; a relation of other users cannot be
  // deleted at all.
  EXPECT_EQ(
      post(FriendsManage::kDeleteFollowing, {{"userId", "1"}, {"friendsTableId", t}})["statusCode"],
      0);
  EXPECT_EQ(
      post(FriendsManage::kDeleteFollower, {{"userId", "4"}, {"friendsTableId", m}})["statusCode"],
      0);
  // Bob belongs to this relation but is the one followed; the remark is the follower's to set.
  EXPECT_EQ(post(FriendsManage::kRemarks,
                 {{"userId", "2"}, {"friendsTableId", m}, {"remarks", "x"}})["statusCode"],
            0);

  EXPECT_EQ(post(FriendsManage::kRemarks,
                 {{"userId", "1"}, {"friendsTableId", m}, {"remarks", "Brother"}})["statusCode"],
            1);
  EXPECT_EQ(People::relation(app, mine)->remarks, "Brother");
  EXPECT_EQ(
      post(FriendsManage::kDeleteFollowing, {{"userId", "1"}, {"friendsTableId", m}})["statusCode"],
      1);
  EXPECT_EQ(
      post(FriendsManage::kDeleteFollower, {{"userId", "1"}, {"friendsTableId", t}})["statusCode"],
      1);
  // Each deletion removed the one shared row, so the relation is gone for both people.
  EXPECT_TRUE(People::relations(app).empty());

  // The follower request also withdraws the user's own following (the id names the row).
  int64_t again = FriendsManage::follow(app, 1, 2);
  EXPECT_EQ(post(FriendsManage::kDeleteFollower,
                 {{"userId", "1"}, {"friendsTableId", std::to_string(again)}})["statusCode"],
            1);
  EXPECT_TRUE(People::relations(app).empty());
}

TEST_F(FriendsManageTest, DetailGivesTheSharedKindsOfTheNewestThreeDays) {
  base::TimePoint now = *text::parseDate("yyyy-MM-dd HH:mm:ss", "2026-12-17 22:00:00");
  // Four days are seeded but three are asked for, so the oldest, 2026-12-14, must not appear in
  // the reply.
  sim::HomeRecords::seed(app, "2", 4, now);
  int64_t id = FriendsManage::request(app, 1, 2);
  std::string tid = std::to_string(id);
  // Not accepted yet: refused.
  EXPECT_EQ(post(FriendsManage::kDetail, {{"friendsTableId", tid}})["statusCode"], 0);
  // Bob shares heart rate and steps only.
  post(FriendsManage::kAnswer, answer("2", id, "1", "10001000"));

  // Bob's answer has ones at positions 0 and 4, the heart rate and step flags, so the other seeded
  // kinds must be left out.
  base::Value reply = post(FriendsManage::kDetail, {{"friendsTableId", tid}, {"showDays", "3"}});
  ASSERT_EQ(reply["statusCode"], 1);
  const auto& row = reply["info"].back();
  EXPECT_EQ(row["careHeartRate"], "1");
  EXPECT_EQ(row["careEcg"], "0");
  std::vector<std::string> days;
  // The keys run from the newest day to the oldest. The assertions on each come first because the
  // code below takes the day's first reading.
  for (const char* key : {"date1", "date2", "date3"}) {
    ASSERT_TRUE(row[key].is_array()) << key;
    ASSERT_FALSE(row[key].empty()) << key;
    days.push_back(row[key][0]["dateUtcToLocalStr"]);
    int steps = 0;
    for (const auto& m : row[key]) {
      std::string type = m["measureType"];
      EXPECT_TRUE(type == "Heart Rate" || type == "Steps") << type;
      // The comparison adds 1 for each step record. A generated day holds several growing step
      // counts, so a total of 1 shows that the detail reduces them to a single entry.
      steps += type == "Steps";
      // The first ten characters of the reading's time are its date, which must agree with the day
      // it is listed under.
      EXPECT_EQ(m["measureDateUtcToLocalStr"].get<std::string>().substr(0, 10),
                m["dateUtcToLocalStr"]);
    }
    EXPECT_EQ(steps, 1) << "one count a day";
  }
  EXPECT_EQ(days, (std::vector<std::string>{"2026-12-17", "2026-12-16", "2026-12-15"}));
  EXPECT_EQ(row["testDataUpdateTimeStr"].get<std::string>().substr(0, 10), "2026-12-17");
}

// A reading the followed person's phone uploaded (its instant, in milliseconds since 1970)
// reaches the follower at its local clock time, half an hour off the hour east of UTC.
TEST(FriendsManageDetail, AnUploadedReadingShowsItsLocalClockTime) {
  // This zone is 5 h 30 min ahead of UTC, so a conversion that worked in whole hours would show up
  // in the minutes.
  testing_support::TestEnv env("Asia/Kolkata");
  sim::FakeAppServer app;
  People::addUser(app, {1, "Ann", "", "", "ann@zuvo.example", "2"});
  People::addUser(app, {2, "Bob", "", "", "bob@zuvo.example", "1"});
  // Parsing as UTC fixes the instant itself, independent of the test's local zone.
  const auto measured =
      text::parseDate("yyyy-MM-dd HH:mm:ss", "2026-12-17 09:00:38", text::Zone::UTC);
  ASSERT_TRUE(measured);
  net::ServerRequest up;
  up.method = "POST";
  up.path = sim::MeasurementUploads::kPath;
  // The records travel as JSON text inside one form field, hence the dump(). Dividing the clock's
  // microsecond count by 1000 gives the milliseconds the upload carries.
  up.fields = {{"userID", "2"},
               {"data", base::Value::array(
                            {{{"cmd", "Heart Rate"},
                              {"time", std::to_string(measured->time_since_epoch().count() / 1000)},
                              {"value", "78"}}})
                            .dump()}};
  ASSERT_EQ(app.handle(up).status, 200);
  // The relation has to be requested and then accepted, since the detail of a pending one is
  // refused.
  const int64_t id = FriendsManage::request(app, 1, 2);
  net::ServerRequest answer;
  answer.method = "POST";
  answer.path = FriendsManage::kAnswer;
  answer.fields = {{"userId", "2"}, {"id", std::to_string(id)}, {"appstatus", "1"}};
  // All eight flags are granted, so the uploaded heart rate cannot be missing for want of
  // permission.
  for (size_t i = 0; i < 8; ++i) answer.fields.emplace_back(People::kCareFlags[i], "1");
  ASSERT_EQ(app.handle(answer).status, 200);

  net::ServerRequest detail;
  detail.method = "POST";
  detail.path = FriendsManage::kDetail;
  detail.fields = {{"friendsTableId", std::to_string(id)}, {"showDays", "3"}};
  const auto reply = base::Value::parse(app.handle(detail).body, nullptr, false);
  ASSERT_EQ(reply["statusCode"], 1);
  const auto& row = reply["info"].back();
  // The upload was the only record, so the newest day holds exactly one entry, and checking that
  // first makes the index below valid.
  ASSERT_TRUE(row["date1"].is_array() && row["date1"].size() == 1u);
  // 09:00:38 UTC plus 5:30 is 14:30:38, still on the same day; the update time below is that of
  // this same reading.
  EXPECT_EQ(row["date1"][0]["measureDateUtcToLocalStr"], std::string("2026-12-17 14:30:38"));
  EXPECT_EQ(row["date1"][0]["dateUtcToLocalStr"], std::string("2026-12-17"));
  EXPECT_EQ(row["testDataUpdateTimeStr"], std::string("2026-12-17 14:30:38"));
}

TEST_F(FriendsManageTest, RequestPushNamesTheRequesterAndTheRelation) {
  int64_t id = FriendsManage::request(app, 2, 1);
  // The push carries its content as JSON text in a string, so it has to be parsed a second time
  // before its fields can be read.
  base::Value push = FriendsManage::requestPush(app, id);
  ASSERT_TRUE(push["content"].is_string());
  base::Value content = base::Value::parse(push["content"].get<std::string>());
  EXPECT_EQ(content["info"][0]["id"], id);
  // Bob asked to follow Ann, so friendsId and name are those of the requester, while id names the
  // relation that an answer must send back.
  EXPECT_EQ(content["info"][0]["friendsId"], 2);
  EXPECT_EQ(content["info"][0]["name"], "Bob");
  // A relation id that does not exist gives a null value instead of a push with empty fields.
  EXPECT_TRUE(FriendsManage::requestPush(app, 999).is_null());
}

}  // namespace
