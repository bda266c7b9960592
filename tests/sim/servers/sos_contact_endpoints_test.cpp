// The fake app server's contact and guardian save endpoints: what each takes, what it
// refuses, and how its tables change.
#include <gtest/gtest.h>

#include "sim/servers/FakeAppServer.h"
#include "sim/servers/People.h"
#include "sim/servers/SosContactEndpoints.h"
#include "sim/servers/SosEndpoints.h"

namespace {

using base::Value;
using sim::FakeAppServer;
using sim::SosEndpoints;

// Builds the request in memory. No connection is involved, because the tests hand it straight to
// the server's handle().
net::ServerRequest post(const std::string& path, net::Fields fields) {
  net::ServerRequest r;
  r.method = "POST";
  r.path = path;
  r.fields = std::move(fields);
  return r;
}

// Runs one form post to its end and parses the body as JSON. Refusals go through here too, so a
// refused save must still answer with a JSON body that carries a statusCode.
Value reply(FakeAppServer& s, const std::string& path, net::Fields fields) {
  return Value::parse(s.handle(post(path, std::move(fields))).body);
}

TEST(SosContactEndpoints, AddUpdateAndDeleteKeepTheUsersContactTable) {
  FakeAppServer s;
  Value added = reply(s, "addSosContact.do",
                      {{"userID", "7"},
                       {"sosUserName", "Ann"},
                       {"prefix", "0039"},
                       {"sosPhoneNumber", "333"},
                       {"email", ""},
                       {"country", "Italy"},
                       {"isZuvo", "1"},
                       {"userIDZuvo", "77"}});
  // These two are ASSERTs because the lines after them index info[0] and reuse the contact it
  // holds.
  ASSERT_EQ(added["statusCode"], 1);
  ASSERT_EQ(added["info"].size(), 1u);
  Value contact = added["info"][0];
  EXPECT_EQ(contact["sosUserName"], "Ann");
  // The flag goes in as the text "1" and comes back as the number 1.
  EXPECT_EQ(contact["isZuvo"], 1);
  EXPECT_EQ(SosEndpoints::contacts(s, "7"), Value::array({contact}));
  // dump() gives JSON text, which for a number is its bare digits, as a form field needs them. A
  // string id would come out with its quotes.
  std::string id = contact["id"].dump();

  // Another user's id, a missing id and an unknown contact are refused.
  EXPECT_EQ(reply(s, "updateSosContact.do", {{"userID", "8"}, {"sosContactId", id}})["statusCode"],
            0);
  EXPECT_EQ(reply(s, "updateSosContact.do", {{"userID", "7"}})["statusCode"], 0);
  EXPECT_EQ(reply(s, "delSosContact.do", {{"sosContactId", "99"}})["statusCode"], 0);
  EXPECT_EQ(reply(s, "delSosContact.do", {{"userID", "7"}})["statusCode"], 0);
  EXPECT_EQ(reply(s, "addSosContact.do", {{"sosUserName", "X"}})["statusCode"], 0);

  // The same id that was refused for user 8 is accepted for user 7, so the pair of user and
  // contact decides.
  EXPECT_EQ(reply(s, "updateSosContact.do",
                  {{"userID", "7"},
                   {"sosContactId", id},
                   {"sosUserName", "Anna"},
                   {"isZuvo", "0"}})["statusCode"],
            1);
  EXPECT_EQ(SosEndpoints::contacts(s, "7")[0]["sosUserName"], "Anna");
  EXPECT_EQ(SosEndpoints::contacts(s, "7")[0]["isZuvo"], 0);

  // While the refusal is on, even a correct delete answers 0. It must also leave the contact in
  // place, since the delete after the refusal is lifted can succeed only if the contact is still
  // there.
  SosEndpoints::refuse(s, "delSosContact.do");
  EXPECT_EQ(reply(s, "delSosContact.do", {{"userID", "7"}, {"sosContactId", id}})["statusCode"], 0);
  SosEndpoints::refuse(s, "delSosContact.do", false);
  // The contact id alone names the contact to delete.
  EXPECT_EQ(reply(s, "delSosContact.do", {{"sosContactId", id}})["statusCode"], 1);
  EXPECT_TRUE(SosEndpoints::contacts(s, "7").empty());
  // Deleting the same id twice is refused the second time, as the row is already gone.
  EXPECT_EQ(reply(s, "delSosContact.do", {{"sosContactId", id}})["statusCode"], 0);
}

// The two saves want opposite shapes of data: saveGuardian.do takes a JSON object and
// saveWeCareGuardian.do a JSON list. Each is given the other's shape here and must refuse it
// without storing anything.
TEST(SosContactEndpoints, GuardianSavesTakeOnlyTheirKindOfData) {
  FakeAppServer s;
  EXPECT_EQ(reply(s, "saveGuardian.do", {{"userID", "7"}, {"data", "[1]"}})["statusCode"], 0);
  EXPECT_EQ(reply(s, "saveGuardian.do", {{"userID", "7"}, {"data", "{"}})["statusCode"], 0);
  EXPECT_EQ(reply(s, "saveGuardian.do", {{"data", "{}"}})["statusCode"], 0);
  EXPECT_TRUE(sim::SosContactEndpoints::guardian(s, "7").is_null());
  EXPECT_EQ(
      reply(s, "saveGuardian.do", {{"userID", "7"}, {"data", R"({"isToMe": "1"})"}})["statusCode"],
      1);
  // The object is kept as sent, with "1" still text. The parentheses around the Value keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(sim::SosContactEndpoints::guardian(s, "7"), (Value{{"isToMe", "1"}}));

  EXPECT_EQ(reply(s, "saveWeCareGuardian.do", {{"userID", "7"}, {"data", "{}"}})["statusCode"], 0);
  EXPECT_TRUE(sim::SosContactEndpoints::weCareGuardians(s, "7").empty());
}

// In a relation userId is the follower and friendId the one followed, so 42 follows user 7. The
// request's friendId names the follower, that is, the relation's userId.
TEST(SosContactEndpoints, GuardianChoicesMarkOnlyAcceptedFollowersOfTheUser) {
  FakeAppServer s;
  sim::FollowRelation accepted;
  accepted.userId = 42;
  accepted.friendId = 7;
  accepted.appstatus = sim::FollowRelation::kAccepted;
  auto acceptedId = sim::People::addRelation(s, accepted);
  // Copied from the accepted relation, so only the follower and the status differ.
  sim::FollowRelation pending = accepted;
  pending.userId = 43;
  pending.appstatus = sim::FollowRelation::kPending;
  auto pendingId = sim::People::addRelation(s, pending);

  // Only the first entry can mark anything: 43 is still pending, "x" is no object and "nobody" is
  // no known follower. Such entries do not fail the request.
  std::string data = R"([{"friendId": 42, "isGuardian": "1"}, {"friendId": "43", "isGuardian": "1"},
                         "x", {"friendId": "nobody"}])";
  EXPECT_EQ(reply(s, "saveWeCareGuardian.do", {{"userID", "7"}, {"data", data}})["statusCode"], 1);
  EXPECT_EQ(sim::People::relation(s, acceptedId)->isGuardian, "1");
  EXPECT_EQ(sim::People::relation(s, pendingId)->isGuardian, "0");
  // The stored list keeps the four entries as sent, including the three that marked no relation.
  EXPECT_EQ(sim::SosContactEndpoints::weCareGuardians(s, "7").size(), 4u);

  // The id is text this time and still finds follower 42, so it was not the text form that kept 43
  // unmarked above.
  data = R"([{"friendId": "42", "isGuardian": "0"}])";
  EXPECT_EQ(reply(s, "saveWeCareGuardian.do", {{"userID", "7"}, {"data", data}})["statusCode"], 1);
  EXPECT_EQ(sim::People::relation(s, acceptedId)->isGuardian, "0");
}

}  // namespace
