#pragma once

// The app server's endpoints that change a user's urgent contacts and guardian settings, over
// the same contact and guardian tables as SosEndpoints: "addSosContact.do",
// "updateSosContact.do", "delSosContact.do", "saveGuardian.do" and "saveWeCareGuardian.do".
// A request without a user id, for a contact the user does not have, or with data that does
// not parse is refused ({"statusCode": 0}); SosEndpoints::refuse refuses any of them. A delete
// names its contact by the contact id alone ("sosContactId").

#include <string>

#include "platform/base/Value.h"

namespace sim {

class FakeAppServer;

class SosContactEndpoints {
 public:
  static void install(FakeAppServer& server);

  // The followers' guardian flags the user last saved ([{"friendId", "isGuardian"}], in the
  // order sent; an empty array before the first save).
  static base::Value weCareGuardians(const FakeAppServer& server, const std::string& userId);
  // The user's stored guardian record (null: none).
  static base::Value guardian(const FakeAppServer& server, const std::string& userId);
};

}  // namespace sim
