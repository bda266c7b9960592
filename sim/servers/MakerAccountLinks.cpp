/*
 * Answers the maker-account link action from values kept in the fake account server's state, so
 * the handler holds nothing between requests. The salt and the accounts have to be set before a
 * link or unlink can pass, because the sign is recomputed from them. A link request then writes a
 * record under the maker-account id, which getZuvo and link() read back. Each change loads a
 * table, edits the local value and stores it again with setState.
 */
#include "sim/servers/MakerAccountLinks.h"

#include "platform/text/Digest.h"

namespace sim {

namespace {

net::ServerResponse reply(int result, const std::string& message) {
  return FakeAccountServer::json({{"result", result}, {"message", message}});
}

// The sign is right for the e-mail when the account exists and the salt is set.
bool signMatches(const FakeAccountServer& server, const std::string& email,
                 const std::string& sign) {
  base::Value salt = server.state("signSalt");
  base::Value accounts = server.state("makerAccounts");
  // Anything but a non-empty string counts as no salt, and a table that is not an object as no
  // accounts, so the lookups below run on the right types.
  if (!salt.is_string() || salt.get<std::string>().empty() || !accounts.is_object()) return false;
  auto it = accounts.find(email);
  if (it == accounts.end() || !it->is_string()) return false;
  return text::md5Hex(email + ":" + salt.get<std::string>() + ":" + it->get<std::string>()) == sign;
}

net::ServerResponse joinzuvo(const net::ServerRequest& req, FakeAccountServer& server) {
  std::string task = req.field("task");
  std::string makerId = req.field("UserIDZuvo");
  if (makerId.empty()) return reply(0, "no maker-account id");
  base::Value links = server.state("makerLinks");
  if (!links.is_object()) links = base::Value::object();
  if (task == "getZuvo") {
    auto it = links.find(makerId);
    if (it == links.end()) return reply(0, "not linked");
    return FakeAccountServer::json({{"result", 1}, {"data", *it}});
  }
  std::string email = req.field("username");
  if (task == "setZuvo") {
    // The sign is checked before an id is taken, so a refused request uses up no number.
    if (!signMatches(server, email, req.field("sign"))) return reply(0, "wrong e-mail or password");
    base::Value next = server.state("nextLinkId");
    // The state holds the next free id. The first link gets "1" and leaves 2 behind; linking the
    // same maker id again replaces its record and takes a new id.
    int64_t id = next.is_number_integer() ? next.get<int64_t>() : 1;
    server.setState("nextLinkId", id + 1);
    links[makerId] = {{"username", email},         {"zuvoId", makerId},
                      {"id", std::to_string(id)},  {"last_date", "2026-12-17 10:00:00"},
                      {"note", req.field("note")}, {"userId", makerId}};
    server.setState("makerLinks", links);
    return reply(1, "linked");
  }
  if (task == "unlinkZuvo") {
    auto it = links.find(makerId);
    // A valid sign is not enough: the e-mail must also be the one in the record, so one account
    // cannot remove another's link. The end test comes first because the record is read right
    // after it.
    if (it == links.end() || it->value("username", "") != email ||
        !signMatches(server, email, req.field("sign")))
      return reply(0, "wrong e-mail or password");
    links.erase(makerId);
    server.setState("makerLinks", links);
    return reply(1, "unlinked");
  }
  return reply(0, "unknown task");
}

}  // namespace

void MakerAccountLinks::install(FakeAccountServer& server) {
  server.action("joinzuvo", joinzuvo);
}

void MakerAccountLinks::setSignSalt(FakeAccountServer& server, const std::string& salt) {
  server.setState("signSalt", salt);
}

void MakerAccountLinks::addMakerAccount(FakeAccountServer& server, const std::string& email,
                                        const std::string& password) {
  base::Value accounts = server.state("makerAccounts");
  if (!accounts.is_object()) accounts = base::Value::object();
  // An e-mail that is already there gets the new password, and signs made with the old one stop
  // matching.
  accounts[email] = password;
  server.setState("makerAccounts", accounts);
}

base::Value MakerAccountLinks::link(const FakeAccountServer& server, const std::string& makerId) {
  base::Value links = server.state("makerLinks");
  if (!links.is_object()) return nullptr;
  auto it = links.find(makerId);
  return it == links.end() ? base::Value(nullptr) : *it;
}

}  // namespace sim
