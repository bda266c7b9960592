#pragma once

#include <string>

#include "sim/servers/FakeAppServer.h"

namespace sim {

// The app server's users: "addUser.do" registers a maker-account id ("userID") and answers
// {"statusCode": 1, "id": the app user id}; the same maker account keeps its id.
// State: "appUsers" {maker id: app user id}, "nextAppUserId".
class AppUsers {
 public:
  static void install(FakeAppServer& server);
  // The app user id of a maker account (0 when it has none).
  static int64_t idOf(const FakeAppServer& server, const std::string& makerId);
};

}  // namespace sim
