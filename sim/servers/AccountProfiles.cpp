/*
 * Answers reads and writes of account profiles from one "profiles" object in the server's state.
 * Both handlers refuse a request without an account id, then go through profile() and
 * setProfile(), which work on a copy of that object; a change counts only once the whole object is
 * stored back.
 */
#include "sim/servers/AccountProfiles.h"

namespace sim {

const char* const AccountProfiles::kFields[18] = {
    "name",       "surname",          "datebirth",
    "weight",     "um_weight",        "height",
    "um_height",  "country",          "race",
    "gender",     "orientation",      "hand",
    "email",      "intPhonePrefix",   "phoneNumber",
    "bloodGroup", "bloodPressureMax", "bloodPressureMin"};

namespace {

net::ServerResponse getProfile(const net::ServerRequest& req, FakeAccountServer& server) {
  std::string id = req.field("UserIDZuvo");
  if (id.empty()) return FakeAccountServer::refused("no user");
  base::Value kept = AccountProfiles::profile(server, req.path, id);
  base::Value reply = {{"success", 1}};
  for (const char* field : AccountProfiles::kFields)
    reply[field] = kept.is_object() && kept.contains(field) ? kept[field] : base::Value();
  // An account with nothing saved gets the zero date here; once a profile exists, a birth date it
  // lacks is answered as null like the other missing fields.
  if (!kept.is_object()) reply["datebirth"] = "0000-00-00";
  return FakeAccountServer::json(reply);
}

net::ServerResponse saveProfile(const net::ServerRequest& req, FakeAccountServer& server) {
  std::string id = req.field("UserIDZuvo");
  if (id.empty()) return FakeAccountServer::refused("no user");
  base::Value kept = AccountProfiles::profile(server, req.path, id);
  if (!kept.is_object()) kept = base::Value::object();
  // Merges into what is kept: a request posting only "weight" changes the weight and leaves the
  // other fields as they were.
  for (const char* field : AccountProfiles::kFields)
    if (req.hasField(field)) kept[field] = req.field(field);
  AccountProfiles::setProfile(server, req.path, id, kept);
  return FakeAccountServer::json({{"success", "1"}});
}

}  // namespace

void AccountProfiles::install(FakeAccountServer& server) {
  server.action("get_profile", getProfile);
  server.action("personal_info", saveProfile);
}

base::Value AccountProfiles::profile(const FakeAccountServer& server, const std::string& page,
                                     const std::string& makerId) {
  base::Value all = server.state("profiles");
  // Indexing a missing page adds an entry, but only to this local copy, so a lookup leaves the
  // server's state unchanged.
  if (!all.is_object() || !all[page].is_object() || !all[page].contains(makerId)) return nullptr;
  return all[page][makerId];
}

void AccountProfiles::setProfile(FakeAccountServer& server, const std::string& page,
                                 const std::string& makerId, const base::Value& fields) {
  base::Value all = server.state("profiles");
  if (!all.is_object()) all = base::Value::object();
  if (!all[page].is_object()) all[page] = base::Value::object();
  all[page][makerId] = fields;
  server.setState("profiles", all);
}

}  // namespace sim
