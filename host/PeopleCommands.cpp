// The people of the fake servers in the host: `server add-user` makes another user that the
// find-a-person screen can find by phone or e-mail and the user can ask to follow.
#include <string>
#include <vector>

#include "host/AccountCommands.h"
#include "host/FoundationCommands.h"
#include "host/HostCommands.h"
#include "platform/base/Json.h"
#include "sim/servers/People.h"

namespace host {
namespace {

// "+39-3331234567" or "0039-3331234567": the dialling code and the number; "-" for none.
bool splitPhone(const std::string& text, std::string& prefix, std::string& number) {
  if (text == "-") return true;
  auto dash = text.find('-');
  if (dash == std::string::npos) return false;
  prefix = sim::dialPrefix(text.substr(0, dash));
  number = text.substr(dash + 1);
  return !prefix.empty() && !number.empty() &&
         number.find_first_not_of("0123456789") == std::string::npos;
}

Registrar addUserCmd(
    "server", "add-user",
    "server add-user ID NAME PHONE EMAIL   another user to find and follow (PHONE +39-333..., "
    "'-' for none)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto app = fakeAppServer();
      if (!app) {
        *ctx.out << "no fake app server in this session (--server)\n";
        return;
      }
      const auto id = args.size() == 4 ? base::integerOfText(args[0]).value_or(0) : 0;
      sim::Person person;
      if (id <= 0 || !splitPhone(args[2], person.prefix, person.phone)) {
        *ctx.out << "usage: server add-user ID NAME PHONE EMAIL  (ID a number, PHONE like "
                    "+39-3331234567, '-' for no phone or e-mail)\n";
        return;
      }
      person.id = id;
      person.name = args[1];
      person.email = args[3] == "-" ? "" : args[3];
      sim::People::addUser(*app, fakeAccountServer().get(), person);
      *ctx.out << "user " << person.id << " \"" << person.name << "\"";
      if (!person.phone.empty()) *ctx.out << ", phone " << person.prefix << " " << person.phone;
      if (!person.email.empty()) *ctx.out << ", e-mail " << person.email;
      *ctx.out << (fakeAccountServer() ? "" : " (app server only: no fake account server)") << "\n";
    });

}  // namespace
}  // namespace host
