#pragma once

// The app server's "/friends/..." endpoints for finding a person and asking to follow them,
// over the people table (People.h):
// - "friends/finduserinfobyclientuserid.action" ("clientUserId"): {"statusCode": 1, "info":
//   [the user's record]}, an empty "info" when the id names no user;
// - "friends/saveuserrequestinfo.action" ("userId", "friendId", "name", "userName",
//   "msgContent"): a pending follow relation. Refused ({"statusCode": 0, "msgContent": why})
//   for unknown or equal ids, a relation already pending or accepted, or a user who already
//   has People::kMaxFollowing of them. A refused earlier request is replaced.

namespace sim {

class FakeAppServer;

class FriendsEndpoints {
 public:
  static constexpr const char* kFindUserInfo = "friends/finduserinfobyclientuserid.action";
  static constexpr const char* kSaveRequest = "friends/saveuserrequestinfo.action";

  static void install(FakeAppServer& server);
};

}  // namespace sim
