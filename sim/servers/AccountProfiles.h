#pragma once

#include <string>

#include "platform/base/Value.h"
#include "sim/servers/FakeAccountServer.h"

namespace sim {

// The profile actions of the fake account server: "get_profile" answers the profile of the
// maker account named in "UserIDZuvo" (every field null while the account has saved none, as
// the real server answers a new account); "personal_info" keeps the posted profile fields for
// that account. Profiles are kept per page, by maker-account id.
//
// State: "profiles" {page: {makerId: {field: text}}}.
class AccountProfiles {
 public:
  // The profile's field names, in the order the server lists them.
  static const char* const kFields[18];

  static void install(FakeAccountServer& server);

  // The profile kept for the account (null when none was saved).
  static base::Value profile(const FakeAccountServer& server, const std::string& page,
                             const std::string& makerId);
  static void setProfile(FakeAccountServer& server, const std::string& page,
                         const std::string& makerId, const base::Value& fields);
};

}  // namespace sim
