#pragma once

// The app server's "/friends/..." endpoints of the WeCare lists, over the people table
// (People.h). Every endpoint that names a user ("userId") acts only on that user's side of a
// relation; another relation is refused ({"statusCode": 0}).
// - "friends/findfollowingbycondition.action" ("userId", "pageSize"): the relations the user
//   follows or asked to follow, oldest first, with the paging fields;
// - "friends/findfollowerbycondition.action" ("userId"): the relations of the user's
//   followers, every state, with what the user shares with each; the follower's id is in
//   "userId", "friendId" and "friendsId" (the screens read it under different names);
// - "friends/findfollowingdetailbycondition.action" ("friendsTableId", "showDays"): an
//   accepted relation's flags and the followed person's shared records of the newest three
//   days that have one, newest day first ("date1"; a day's steps as its last count);
//   a relation not accepted is refused;
// - "friends/deletefollowinginfobycondition.action" ("userId", "friendsTableId"): the
//   user's following goes; "friends/deletefollowerinfobycondition.action" (the same fields):
//   the relation goes, on either side of the user;
// - "friends/updatefriendrequestremarksbycondition.action" ("userId", "friendsTableId",
//   "remarks"): the follower's remark;
// - "friends/updatefriendsrequestappstatus.action" ("userId", "id", "appstatus" 1 or 2, the
//   eight flags "0" or "1"): the followed person's answer.

#include <cstdint>

#include "platform/base/Value.h"

namespace sim {

class FakeAppServer;

class FriendsManage {
 public:
  static constexpr const char* kFollowing = "friends/findfollowingbycondition.action";
  static constexpr const char* kFollower = "friends/findfollowerbycondition.action";
  static constexpr const char* kDetail = "friends/findfollowingdetailbycondition.action";
  static constexpr const char* kDeleteFollowing = "friends/deletefollowinginfobycondition.action";
  static constexpr const char* kDeleteFollower = "friends/deletefollowerinfobycondition.action";
  static constexpr const char* kRemarks = "friends/updatefriendrequestremarksbycondition.action";
  static constexpr const char* kAnswer = "friends/updatefriendsrequestappstatus.action";

  static void install(FakeAppServer& server);

  // `follower` follows `followed` with every sharing flag on (an existing relation between
  // them is replaced); returns the relation id.
  static int64_t follow(FakeAppServer& server, int64_t follower, int64_t followed);
  // `follower` asks to follow `followed` (pending, no flag on); returns the relation id.
  static int64_t request(FakeAppServer& server, int64_t follower, int64_t followed);
  // The push the followed person's phone gets for a pending relation: the custom message
  // {"title", "content": the JSON text of {"info": [{"id", "name", "friendsId"}], ...}}.
  static base::Value requestPush(const FakeAppServer& server, int64_t relationId);
};

}  // namespace sim
