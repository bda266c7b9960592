/*
 * Keeps a list of accounts in the fake account server's state and answers "we-care" look-ups from
 * it by e-mail address or by dialling code and number. addAccount maintains the list, find
 * searches it in order, and weCare passes on only the id and name of the match.
 */
#include "sim/servers/WeCareLookup.h"

#include <algorithm>

#include "platform/base/Json.h"

namespace sim {

namespace {

constexpr const char* kStateKey = "weCareAccounts";

std::string textOf(const base::Value& v, const char* key) {
  return v.is_object() && v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : "";
}

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

net::ServerResponse weCare(const net::ServerRequest& req, FakeAccountServer& server) {
  base::Value account =
      WeCareLookup::find(server, req.field("prefix"), req.field("number"), req.field("email"));
  if (account.is_null()) return FakeAccountServer::json({{"success", 0}});
  return FakeAccountServer::json(
      {{"success", 1}, {"UserIDZuvo", account["UserIDZuvo"]}, {"name", account["name"]}});
}

}  // namespace

void WeCareLookup::install(FakeAccountServer& server) {
  server.action("we-care", weCare);
}

void WeCareLookup::addAccount(FakeAccountServer& server, const Person& person) {
  base::Value all = server.state(kStateKey);
  base::Value kept = base::Value::array();
  // Rebuilds the list without the person's old entry, so a replaced account moves to the end; find
  // returns the first match, so order decides between accounts sharing an address.
  if (all.is_array())
    for (const auto& a : all)
      if (!(a.is_object() && base::integerOf(a.value("UserIDZuvo", base::Value())) == person.id))
        kept.push_back(a);
  kept.push_back({{"UserIDZuvo", person.id},
                  {"name", person.name},
                  {"prefix", person.prefix},
                  {"number", person.phone},
                  {"email", person.email}});
  server.setState(kStateKey, std::move(kept));
}

base::Value WeCareLookup::find(const FakeAccountServer& server, const std::string& prefix,
                               const std::string& number, const std::string& email) {
  base::Value all = server.state(kStateKey);
  if (!all.is_array()) return nullptr;
  std::string code = dialPrefix(prefix);
  for (const auto& a : all) {
    // A given e-mail decides alone: if it matches nothing, the number is not tried. Numbers
    // compare as exact text, and the stored prefix must equal what dialPrefix makes of the
    // requested one.
    if (!email.empty()) {
      if (!textOf(a, "email").empty() && lower(textOf(a, "email")) == lower(email)) return a;
    } else if (!code.empty() && !number.empty() && textOf(a, "prefix") == code &&
               textOf(a, "number") == number) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace sim
