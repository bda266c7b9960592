/*
 * Looks people up by id and records requests to follow them. Both handlers parse ids from the
 * form, work on the server's people table, and answer in the body's "statusCode": 1 for success, 0
 * with a reason for a refusal. A saved request stays pending until an endpoint in FriendsManage
 * answers it.
 */
#include "sim/servers/FriendsEndpoints.h"

#include <optional>

#include "platform/base/Json.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/servers/People.h"

namespace sim {

namespace {

net::ServerResponse refuse(const std::string& why) {
  return FakeAppServer::json({{"statusCode", 0}, {"msgContent", why}});
}

net::ServerResponse findUserInfo(const net::ServerRequest& req, FakeAppServer& server) {
  std::optional<int64_t> id = base::integerOfText(req.field("clientUserId"));
  if (!id) return refuse("clientUserId is not an id");
  // Stays empty for an unknown id, which is still a success, not a refusal.
  base::Value info = base::Value::array();
  if (auto p = People::user(server, *id)) {
    info.push_back({{"addFriendTime", ""},
                    {"appstatus", ""},
                    {"email", p->email},
                    {"friendId", ""},
                    {"id", p->id},
                    {"phoneNumber", p->phone},
                    {"remarks", ""},
                    {"sex", p->sex},
                    {"status", "1"},
                    {"userId", p->id},
                    {"userName", p->name}});
  }
  return FakeAppServer::ok(info);
}

net::ServerResponse saveRequest(const net::ServerRequest& req, FakeAppServer& server) {
  std::optional<int64_t> userId = base::integerOfText(req.field("userId"));
  std::optional<int64_t> friendId = base::integerOfText(req.field("friendId"));
  if (!userId || !friendId) return refuse("userId and friendId must be ids");
  if (*userId == *friendId) return refuse("a user cannot follow themselves");
  if (!People::user(server, *friendId)) return refuse("no such user");
  if (People::liveRelation(server, *userId, *friendId)) return refuse("already following");
  // One pass does two jobs: it counts the relations that are not refused, and removes a refused
  // one to the same person so that the new request takes its place.
  size_t live = 0;
  for (const auto& r : People::following(server, *userId)) {
    if (r.appstatus != FollowRelation::kRefused) ++live;
    if (r.friendId == *friendId && r.appstatus == FollowRelation::kRefused)
      People::removeRelation(server, r.id);
  }
  // The new relation is not in the count yet, so a user one below the limit may still add it.
  if (live >= People::kMaxFollowing) return refuse("following limit reached");

  FollowRelation relation;
  relation.userId = *userId;
  relation.friendId = *friendId;
  relation.appstatus = FollowRelation::kPending;  // whatever "appstatus" the request gave
  relation.userName = req.field("userName");
  relation.friendName = req.field("name");
  relation.msgContent = req.field("msgContent");
  // The relation's id, not a user's: the endpoints in FriendsManage take it as "friendsTableId" or
  // "id".
  int64_t id = People::addRelation(server, relation);
  return FakeAppServer::json({{"statusCode", 1}, {"msgContent", "request saved"}, {"id", id}});
}

}  // namespace

void FriendsEndpoints::install(FakeAppServer& server) {
  server.route(kFindUserInfo, findUserInfo);
  server.route(kSaveRequest, saveRequest);
}

}  // namespace sim
