#pragma once

// The app server's people, faked: the users that can be found and followed, and the follow
// relations between them with the eight sharing flags each relation carries. Kept in the fake
// app server's state (key "people"), so every endpoint and host command sees the same table.
//
// Endpoint paths on the fake servers have no leading slash: the app posts to
// "URL" + "/friends/...", the servers route "friends/...".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace sim {

class FakeAppServer;
class FakeAccountServer;

// One user of the app server. The phone is kept as the account server's look-up gets it: the
// dialling code in its "00" form ("0086") and the number as typed.
struct Person {
  int64_t id = 0;  // the app-server user id ("UserIDZuvo")
  std::string name;
  std::string prefix;  // "0039"; empty when the user has no phone
  std::string phone;   // "3331234567"
  std::string email;
  std::string sex = "1";  // "1" male, "2" female
};

// A follow relation: `userId` follows (or asked to follow) `friendId`.
struct FollowRelation {
  static constexpr int kPending = 0;
  static constexpr int kAccepted = 1;
  static constexpr int kRefused = 2;

  int64_t id = 0;  // "friendsTableId"
  int64_t userId = 0;
  int64_t friendId = 0;
  int appstatus = kPending;
  // What the followed person shares, in the order of kCareFlags: "1" shared, "0" not.
  std::array<std::string, 8> care{"0", "0", "0", "0", "0", "0", "0", "0"};
  std::string userName;    // the follower's name as the request gave it
  std::string friendName;  // the followed person's name as the request gave it
  std::string msgContent;
  std::string remarks;           // the follower's remark for the followed person
  std::string readStatus = "0";  // "0": unread news
  std::string isGuardian = "0";  // "1": the follower is a guardian of the followed person
  int64_t sequence = 0;          // order of creation (the server's request date)
};

class People {
 public:
  // The sharing flags of a relation, in their fixed order.
  static constexpr std::array<const char*, 8> kCareFlags = {
      "careHeartRate", "careBloodPressure", "careEcg",  "careSleepQuality",
      "careSteps",     "careBreathRate",    "careMood", "careFatigue"};
  // Follow relations (pending or accepted) a user may have at most.
  static constexpr size_t kMaxFollowing = 20;

  // Users. addUser replaces a user with the same id.
  static void addUser(FakeAppServer& server, const Person& person);
  // The user on the app server and, when given, the account on the account server that the
  // "we-care" look-up finds by phone or e-mail.
  static void addUser(FakeAppServer& server, FakeAccountServer* account, const Person& person);
  static std::vector<Person> users(const FakeAppServer& server);
  static std::optional<Person> user(const FakeAppServer& server, int64_t id);
  static std::optional<Person> findByPhone(const FakeAppServer& server, const std::string& prefix,
                                           const std::string& phone);
  static std::optional<Person> findByEmail(const FakeAppServer& server, const std::string& email);

  // Relations. addRelation gives the new relation its id and sequence and returns the id.
  static int64_t addRelation(FakeAppServer& server, FollowRelation relation);
  static std::vector<FollowRelation> relations(const FakeAppServer& server);
  static std::optional<FollowRelation> relation(const FakeAppServer& server, int64_t id);
  // The relation from userId to friendId that is pending or accepted.
  static std::optional<FollowRelation> liveRelation(const FakeAppServer& server, int64_t userId,
                                                    int64_t friendId);
  // Whom the user follows or asked to follow (every state), oldest first.
  static std::vector<FollowRelation> following(const FakeAppServer& server, int64_t userId);
  // Who follows the user or asks to (every state), oldest first.
  static std::vector<FollowRelation> followers(const FakeAppServer& server, int64_t friendId);
  // The requests waiting for the user's answer, oldest first.
  static std::vector<FollowRelation> pendingRequests(const FakeAppServer& server, int64_t friendId);
  // Replaces the relation with the same id; false when there is none.
  static bool updateRelation(FakeAppServer& server, const FollowRelation& relation);
  static bool removeRelation(FakeAppServer& server, int64_t id);

  // A relation's flags as a JSON object {"careHeartRate": "1", ...}.
  static base::Value careFlags(const FollowRelation& relation);
};

// Phone helpers shared by the servers and the host: the dialling code in its "00" form, from
// "+39", "0039" or "39" (empty when it is not digits).
std::string dialPrefix(const std::string& code);

}  // namespace sim
