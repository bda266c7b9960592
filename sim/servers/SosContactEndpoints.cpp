/*
 * Lets the app add, change and delete a user's urgent contacts and save guardian settings, all
 * held as JSON tables in the fake server's state, keyed by user id. Each handler first asks
 * refused(), then reads a whole table, edits that copy and stores it with setState; without that
 * last step the edit is lost. Contact ids come from one counter for all users, which lets a delete
 * work from the id alone. Saved follower choices are also carried over into the relations that
 * People keeps.
 */
#include "sim/servers/SosContactEndpoints.h"

#include <cstdlib>
#include <optional>

#include "sim/servers/FakeAppServer.h"
#include "sim/servers/People.h"

namespace sim {

namespace {

constexpr const char* kContacts = "sosContacts";
constexpr const char* kGuardians = "guardians";
constexpr const char* kWeCareGuardians = "weCareGuardians";

bool refused(const FakeAppServer& server, const std::string& path) {
  base::Value r = server.state("refusedPaths");
  return r.is_object() && r.contains(path) && r[path] == true;
}

// A whole decimal number as text, else nothing.
std::optional<int64_t> idOf(const std::string& text) {
  // Eighteen digits at most keep the number below 10^18, well inside int64_t, so strtoll cannot
  // overflow. Signs and spaces fail the digit test: "007" gives 7, "-7" and "" give nothing.
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Stored as a number because sendIosMail compares the flag with 1; "true" or an empty text counts
// as 0.
int flagOf(const std::string& text) {
  return text == "1" ? 1 : 0;
}

// The contact's members from the form, as the server keeps them.
void fill(base::Value& contact, const net::ServerRequest& req) {
  // An update passes through here too and rewrites all of these members, so it is no partial
  // change; "id" is left as it was.
  for (const char* f : {"sosUserName", "sosPhoneNumber", "prefix", "email", "country"})
    contact[f] = req.field(f);
  contact["isZuvo"] = flagOf(req.field("isZuvo"));
  contact["userIDZuvo"] = req.field("userIDZuvo");
}

net::ServerResponse addContact(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "addSosContact.do")) return FakeAppServer::status(0);
  std::string user = req.field("userID");
  if (user.empty()) return FakeAppServer::status(0);
  base::Value all = server.state(kContacts);
  if (!all.is_object()) all = base::Value::object();
  base::Value next = server.state("nextSosContactId");
  int64_t id = next.is_number_integer() ? next.get<int64_t>() : 1;
  // The counter moves on before the contact is stored and never goes back: after contacts 1 and 2,
  // deleting 2 still makes the next one 3. SosEndpoints::addContact draws from the same counter.
  server.setState("nextSosContactId", id + 1);
  base::Value contact = {{"id", id}};
  fill(contact, req);
  if (!all[user].is_array()) all[user] = base::Value::array();
  all[user].push_back(contact);
  server.setState(kContacts, std::move(all));
  return FakeAppServer::ok(base::Value::array({contact}));
}

// Applies change to the user's contact of the form's "sosContactId"; refused when there is
// no such contact.
template <class Change>
net::ServerResponse onContact(const net::ServerRequest& req, FakeAppServer& server,
                              const char* path, Change change) {
  if (refused(server, path)) return FakeAppServer::status(0);
  std::string user = req.field("userID");
  auto id = idOf(req.field("sosContactId"));
  base::Value all = server.state(kContacts);
  if (user.empty() || !id || !all.is_object() || !all.contains(user) || !all[user].is_array())
    return FakeAppServer::status(0);
  base::Value& list = all[user];
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].is_object() && list[i].value("id", int64_t{-1}) == *id) {
      // change edits the copy through list and i, so the table is written back only after it ran;
      // moving all away ends the use of list, hence the immediate return.
      change(list, i);
      server.setState(kContacts, std::move(all));
      return FakeAppServer::status(1);
    }
  }
  return FakeAppServer::status(0);
}

net::ServerResponse updateContact(const net::ServerRequest& req, FakeAppServer& server) {
  return onContact(req, server, "updateSosContact.do",
                   [&](base::Value& list, size_t i) { fill(list[i], req); });
}

// The contact id alone names the contact (the app sends no user with it).
net::ServerResponse deleteContact(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "delSosContact.do")) return FakeAppServer::status(0);
  auto id = idOf(req.field("sosContactId"));
  base::Value all = server.state(kContacts);
  if (!id || !all.is_object()) return FakeAppServer::status(0);
  // Walks the users' lists until the id turns up. The return right after the erase matters: the
  // erase shifts the indexes, and the move empties the table being walked.
  for (auto& [user, list] : all.items()) {
    if (!list.is_array()) continue;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].is_object() && list[i].value("id", int64_t{-1}) == *id) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        server.setState(kContacts, std::move(all));
        return FakeAppServer::status(1);
      }
    }
  }
  return FakeAppServer::status(0);
}

// Stores the "data" of the form under the user in the table key, when it parses as the kind
// wanted; false (nothing stored) otherwise.
bool saveData(const net::ServerRequest& req, FakeAppServer& server, const char* path,
              const char* key, bool wantArray) {
  if (refused(server, path)) return false;
  std::string user = req.field("userID");
  // With exceptions off, text that does not parse gives a discarded value, which is neither array
  // nor object and so fails the kind test below.
  base::Value data = base::Value::parse(req.field("data"), nullptr, false);
  if (user.empty() || (wantArray ? !data.is_array() : !data.is_object())) return false;
  base::Value all = server.state(key);
  if (!all.is_object()) all = base::Value::object();
  all[user] = std::move(data);
  server.setState(key, std::move(all));
  return true;
}

// The follow table follows the choices: each named follower's accepted relation to the user
// takes the flag.
void markGuardians(const net::ServerRequest& req, FakeAppServer& server) {
  auto user = idOf(req.field("userID"));
  base::Value choices = base::Value::parse(req.field("data"), nullptr, false);
  if (!user || !choices.is_array()) return;
  for (const auto& choice : choices) {
    if (!choice.is_object()) continue;
    // Ids and flags may come as JSON strings or integers, "12" or 12; other kinds read as empty,
    // so a boolean isGuardian turns the flag to "0".
    auto text = [&choice](const char* key) -> std::string {
      if (!choice.contains(key)) return "";
      const base::Value& v = choice[key];
      if (v.is_string()) return v.get<std::string>();
      if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
      return "";
    };
    auto follower = idOf(text("friendId"));
    if (!follower) continue;
    auto relation = People::liveRelation(server, *follower, *user);
    // Followers without an accepted relation are skipped and the rest still handled; followers the
    // list leaves out keep the flag they had.
    if (!relation || relation->appstatus != FollowRelation::kAccepted) continue;
    relation->isGuardian = text("isGuardian") == "1" ? "1" : "0";
    People::updateRelation(server, *relation);
  }
}

base::Value entryOf(const FakeAppServer& server, const char* key, const std::string& user) {
  base::Value all = server.state(key);
  if (all.is_object() && all.contains(user)) return all[user];
  return nullptr;
}

}  // namespace

void SosContactEndpoints::install(FakeAppServer& server) {
  server.route("addSosContact.do", addContact);
  server.route("updateSosContact.do", updateContact);
  server.route("delSosContact.do", deleteContact);
  server.route("saveGuardian.do", [](const net::ServerRequest& req, FakeAppServer& s) {
    return FakeAppServer::status(saveData(req, s, "saveGuardian.do", kGuardians, false) ? 1 : 0);
  });
  server.route("saveWeCareGuardian.do", [](const net::ServerRequest& req, FakeAppServer& s) {
    if (!saveData(req, s, "saveWeCareGuardian.do", kWeCareGuardians, true))
      return FakeAppServer::status(0);
    // Runs only after a successful save, so refused or malformed requests leave the relations
    // alone.
    markGuardians(req, s);
    return FakeAppServer::status(1);
  });
}

base::Value SosContactEndpoints::weCareGuardians(const FakeAppServer& server,
                                                 const std::string& userId) {
  base::Value v = entryOf(server, kWeCareGuardians, userId);
  return v.is_array() ? v : base::Value::array();
}

base::Value SosContactEndpoints::guardian(const FakeAppServer& server, const std::string& userId) {
  return entryOf(server, kGuardians, userId);
}

}  // namespace sim
