/*
 * Gives a maker account an app user id on its first "addUser.do" and repeats that id afterwards.
 * The handler and idOf() share the "appUsers" state, and the counter is kept beside it.
 */
#include "sim/servers/AppUsers.h"

namespace sim {

namespace {

constexpr int64_t kFirstAppUserId = 101;

net::ServerResponse addUser(const net::ServerRequest& req, FakeAppServer& server) {
  std::string makerId = req.field("userID");
  if (makerId.empty()) return FakeAppServer::status(0);
  base::Value users = server.state("appUsers");
  if (!users.is_object()) users = base::Value::object();
  if (!users.contains(makerId)) {
    base::Value next = server.state("nextAppUserId");
    // The counter holds the next id: the first account gets 101 and 102 is stored. A known account
    // skips this block, so repeats use up no ids.
    int64_t id = next.is_number_integer() ? next.get<int64_t>() : kFirstAppUserId;
    users[makerId] = id;
    server.setState("nextAppUserId", id + 1);
    server.setState("appUsers", users);
  }
  return FakeAppServer::json({{"statusCode", 1}, {"id", users[makerId]}});
}

}  // namespace

void AppUsers::install(FakeAppServer& server) {
  server.route("addUser.do", addUser);
}

int64_t AppUsers::idOf(const FakeAppServer& server, const std::string& makerId) {
  base::Value users = server.state("appUsers");
  if (!users.is_object() || !users.contains(makerId) || !users[makerId].is_number_integer())
    return 0;
  return users[makerId].get<int64_t>();
}

}  // namespace sim
