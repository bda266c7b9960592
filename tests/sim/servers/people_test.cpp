// The people and follow table of the fake servers: the account server's "we-care" look-up,
// the app server's user record and follow-request endpoints, and the table's own API.
#include <gtest/gtest.h>

#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/FriendsEndpoints.h"
#include "sim/servers/People.h"

namespace {

using sim::FollowRelation;
using sim::People;

// Holds one app server and one account server for each test. People are entered in both by a
// single call, while follow relations are read and changed through the app server only.
class PeopleTest : public ::testing::Test {
 protected:
  // Anna has a phone and an e-mail, Bruno only a phone; the look-up with an empty e-mail depends
  // on that gap. User 1, who sends most follow requests below, is not entered at all, and the
  // requests are still taken.
  void SetUp() override {
    People::addUser(app, &account, {2, "Anna", "0039", "3331234567", "anna@zuvo.example", "2"});
    People::addUser(app, &account, {3, "Bruno", "0086", "13800000000", "", "1"});
  }
  // The last two parse arguments turn exceptions off: a body that is not JSON gives a discarded
  // value instead of throwing inside the helper.
  base::Value post(net::HttpHandler& server, const std::string& path, net::Fields fields) {
    net::ServerRequest req;
    req.method = "POST";
    req.path = path;
    req.fields = std::move(fields);
    return base::Value::parse(server.handle(req).body, nullptr, false);
  }
  base::Value lookup(net::Fields fields) {
    fields.emplace_back("action", "we-care");
    return post(account, sim::FakeAccountServer::kTestPage, std::move(fields));
  }
  // The user is the one who asks and friendId the one who is asked. The name and userName fields
  // differ on purpose, so a test can tell which of them ends up in the relation's userName.
  base::Value request(const std::string& user, const std::string& friendId) {
    return post(app, sim::FriendsEndpoints::kSaveRequest,
                {{"friendId", friendId},
                 {"appstatus", "1"},
                 {"userId", user},
                 {"name", "Anna"},
                 {"msgContent", "Anna wants to care"},
                 {"userName", "Me"}});
  }
  sim::FakeAppServer app;
  sim::FakeAccountServer account;
};

TEST_F(PeopleTest, WeCareLookupFindsByPhoneOrEmail) {
  struct Case {
    const char* name;
    net::Fields fields;
    int64_t id;  // 0: not found
  };
  // Prefix and number must both match: Anna's number under Bruno's prefix finds nobody. E-mails
  // match without regard to case, and an empty e-mail must not match Bruno, whose stored e-mail is
  // empty too.
  const Case cases[] = {
      {"phone", {{"prefix", "0039"}, {"number", "3331234567"}}, 2},
      {"other code", {{"prefix", "0086"}, {"number", "3331234567"}}, 0},
      {"e-mail in other case", {{"email", "ANNA@zuvo.example"}}, 2},
      {"unknown e-mail", {{"email", "nobody@zuvo.example"}}, 0},
      {"no phone of a user without e-mail", {{"email", ""}}, 0},
      {"caption as prefix", {{"prefix", "00Code"}, {"number", "13800000000"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = lookup(c.fields);
    if (c.id == 0) {
      EXPECT_EQ(r["success"], 0);
    } else {
      EXPECT_EQ(r["success"], 1);
      EXPECT_EQ(r["UserIDZuvo"], c.id);
      // Each case that finds someone finds Anna. A case that finds Bruno would need the expected
      // name in the table.
      EXPECT_EQ(r["name"], "Anna");
    }
  }
}

TEST_F(PeopleTest, UserRecordByAccountId) {
  auto r = post(app, sim::FriendsEndpoints::kFindUserInfo, {{"clientUserId", "2"}});
  ASSERT_EQ(r["statusCode"], 1);
  ASSERT_EQ(r["info"].size(), 1u);
  EXPECT_EQ(r["info"][0]["id"], 2);
  EXPECT_EQ(r["info"][0]["sex"], "2");
  EXPECT_EQ(r["info"][0]["userName"], "Anna");
  // An account without an app user: success without a record; a bad id: refused.
  EXPECT_TRUE(
      post(app, sim::FriendsEndpoints::kFindUserInfo, {{"clientUserId", "9"}})["info"].empty());
  // Reading only the leading digits would give 2 and find Anna; status 0 shows that the whole text
  // has to be a number.
  EXPECT_EQ(
      post(app, sim::FriendsEndpoints::kFindUserInfo, {{"clientUserId", "2 OR 1"}})["statusCode"],
      0);
}

TEST_F(PeopleTest, FollowRequestIsKeptPendingAndRefusedTwice) {
  auto r = request("1", "2");
  ASSERT_EQ(r["statusCode"], 1);
  // Pending requests are looked up by the person asked, here 2, whereas following() further down
  // takes the person who asked, here 1.
  auto pending = People::pendingRequests(app, 2);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].userId, 1);
  // The client asked for "1": a request is always created pending.
  EXPECT_EQ(pending[0].appstatus, FollowRelation::kPending);
  EXPECT_EQ(pending[0].userName, "Me");
  EXPECT_EQ(pending[0].msgContent, "Anna wants to care");
  // A new request grants nothing yet: the ECG flag starts as "0".
  EXPECT_EQ(People::careFlags(pending[0])["careEcg"], "0");

  EXPECT_EQ(request("1", "2")["statusCode"], 0);  // already pending
  EXPECT_EQ(request("2", "2")["statusCode"], 0);  // oneself
  EXPECT_EQ(request("1", "7")["statusCode"], 0);  // no such user
  EXPECT_EQ(request("x", "2")["statusCode"], 0);

  // After a refusal the person can be asked again; the refused row is replaced.
  auto refused = pending[0];
  // This changes a copy; the table keeps the pending row until updateRelation stores it, and until
  // then a second request would still be refused.
  refused.appstatus = FollowRelation::kRefused;
  ASSERT_TRUE(People::updateRelation(app, refused));
  EXPECT_EQ(request("1", "2")["statusCode"], 1);
  EXPECT_EQ(People::following(app, 1).size(), 1u);
}

TEST_F(PeopleTest, TheTwentyFirstFollowIsRefused) {
  // The ids start at 10 to stay clear of Anna and Bruno. None of these requests is ever accepted,
  // so the limit counts pending relations as well.
  for (int64_t id = 10; id < 10 + static_cast<int64_t>(People::kMaxFollowing); ++id) {
    People::addUser(app, {id, "P" + std::to_string(id), "", "", "", "1"});
    ASSERT_EQ(request("1", std::to_string(id))["statusCode"], 1) << id;
  }
  // Anna exists and user 1 has not asked her yet, so the full list is the only reason left for
  // this refusal. Once one relation is removed, the same request goes through.
  EXPECT_EQ(request("1", "2")["statusCode"], 0);
  ASSERT_TRUE(People::removeRelation(app, People::following(app, 1)[0].id));
  EXPECT_EQ(request("1", "2")["statusCode"], 1);
}

TEST_F(PeopleTest, RelationsKeepFlagsAndOrder) {
  FollowRelation a;
  a.userId = 2;
  a.friendId = 3;
  a.appstatus = FollowRelation::kAccepted;
  // The flags are kept by position and careFlags gives them names. The mixed values let the checks
  // on careFatigue, "1", and careBloodPressure, "0", notice a shifted order.
  a.care = {"1", "0", "1", "0", "1", "0", "1", "1"};
  int64_t idA = People::addRelation(app, a);
  FollowRelation b = a;
  // Only the follower differs, so both relations belong to the same followed person, 3.
  b.userId = 1;
  int64_t idB = People::addRelation(app, b);
  EXPECT_NE(idA, idB);
  auto followers = People::followers(app, 3);
  ASSERT_EQ(followers.size(), 2u);
  // The order is that of adding: the first row is user 2's and the second user 1's, so sorting by
  // user id would fail here.
  EXPECT_EQ(followers[0].id, idA);
  EXPECT_EQ(followers[1].id, idB);
  EXPECT_EQ(People::careFlags(*People::relation(app, idA))["careFatigue"], "1");
  EXPECT_EQ(People::careFlags(*People::relation(app, idA))["careBloodPressure"], "0");
  // The arguments are the follower, then the followed person. An accepted relation counts as live
  // but no longer as a pending request.
  EXPECT_TRUE(People::liveRelation(app, 1, 3));
  EXPECT_TRUE(People::pendingRequests(app, 3).empty());
  // Removing an id that is not in the table reports false.
  EXPECT_FALSE(People::removeRelation(app, 99999));
}

}  // namespace
