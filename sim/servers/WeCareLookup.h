#pragma once

#include <optional>

#include "platform/base/Value.h"
#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/People.h"

namespace sim {

// The account server's "we-care" action: given "prefix" (the dialling code in its "00" form)
// and "number", or "email", it answers {"success": 1, "UserIDZuvo": id, "name": name} when an
// account with that number or address exists, else {"success": 0}.
// State: "weCareAccounts", an array of {"UserIDZuvo", "name", "prefix", "number", "email"}.
class WeCareLookup {
 public:
  static void install(FakeAccountServer& server);
  // Adds the person's account, or replaces the one with the same id.
  static void addAccount(FakeAccountServer& server, const Person& person);
  // The account the look-up fields name (null when none).
  static base::Value find(const FakeAccountServer& server, const std::string& prefix,
                          const std::string& number, const std::string& email);
};

}  // namespace sim
