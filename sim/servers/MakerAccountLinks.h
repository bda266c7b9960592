#pragma once

#include <string>

#include "platform/base/Value.h"
#include "sim/servers/FakeAccountServer.h"

namespace sim {

// The maker accounts of the fake account server and their links to app accounts: the action
// "joinzuvo" with the tasks "setZuvo" (link, checked with the sign), "getZuvo" (the link's
// record) and "unlinkZuvo" (checked with the sign). A sign is the MD5 of the e-mail, ':', the
// sign salt, ':' and the password; without a salt set no sign is accepted.
//
// State: "makerAccounts" {e-mail: password}, "makerLinks" {maker-account id: record},
// "signSalt".
class MakerAccountLinks {
 public:
  static void install(FakeAccountServer& server);
  static void setSignSalt(FakeAccountServer& server, const std::string& salt);
  static void addMakerAccount(FakeAccountServer& server, const std::string& email,
                              const std::string& password);
  // The link record of a maker-account id (null when not linked).
  static base::Value link(const FakeAccountServer& server, const std::string& makerId);
};

}  // namespace sim
