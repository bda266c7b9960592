#pragma once

#include <string>

#include "platform/base/Value.h"
#include "sim/servers/FakeAccountServer.h"

namespace sim {

// The registration actions of the fake account server: "regist_zuvo" (a new address gets an
// account and a PIN; a confirmed one answers "2"), "confirm_reg_zuvo" (the PIN sent to the
// registering phone), "req_callback" and "req_callback_email" (the PIN again). Accounts are
// kept per page, by address (the e-mail, or the dialling code followed by the number); the
// PIN actions find a registration on any page, since the app confirms on the fixed page
// whatever page it registered on.
//
// State: "accounts" {page: {address: {"id", "channel", "confirmed", "update", "pin",
// "deviceid"}}}, "nextMakerId", and "newAccountUpdate" (the "update" a new address is
// answered with: "0" by default, a brand-new account).
class AccountRegistration {
 public:
  static void install(FakeAccountServer& server);

  // Seeds an account on a page. Confirmed: registering the address answers "2" (it exists);
  // not confirmed: registering sends a PIN and answers "1" with this "update". Gives its id.
  static int64_t addAccount(FakeAccountServer& server, const std::string& page,
                            const std::string& address, bool confirmed,
                            const std::string& update = "1");
  // The account of the address on the page (null when none).
  static base::Value account(const FakeAccountServer& server, const std::string& page,
                             const std::string& address);
  // The PIN of the latest message to the address ("" when none).
  static std::string lastPin(const FakeAccountServer& server, const std::string& to);
};

}  // namespace sim
