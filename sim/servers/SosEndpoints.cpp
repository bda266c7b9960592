/*
 * Answers the app's requests for urgent contacts and guardian records, and plays out SOS and
 * guardian messages by logging each request in the server's state and handing the resulting
 * e-mails and pushes to the shared outbox. Handlers read what addContact, setGuardian and refuse
 * put into the state; the contact and guardian tables are shared with SosContactEndpoints. The
 * logs are read back through mails, messageRecords and guardianMessages. State is copied out,
 * changed and stored again, so an edit counts only after setState.
 */
#include "sim/servers/SosEndpoints.h"

#include "platform/system/Outbox.h"
#include "sim/servers/FakeAppServer.h"

namespace sim {

namespace {

std::vector<base::Value> listOf(const FakeAppServer& server, const char* key) {
  base::Value v = server.state(key);
  std::vector<base::Value> out;
  if (v.is_array())
    for (const auto& e : v) out.push_back(e);
  return out;
}

void append(FakeAppServer& server, const char* key, base::Value item) {
  base::Value v = server.state(key);
  if (!v.is_array()) v = base::Value::array();
  v.push_back(std::move(item));
  server.setState(key, std::move(v));
}

bool refused(const FakeAppServer& server, const std::string& path) {
  base::Value r = server.state("refusedPaths");
  return r.is_object() && r.contains(path) && r[path] == true;
}

std::string text(const base::Value& v, const char* key) {
  return v.is_object() && v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : "";
}

net::ServerResponse getSosContact(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "getSosContact.do")) return FakeAppServer::status(0);
  base::Value list = SosEndpoints::contacts(server, req.field("userID"));
  return FakeAppServer::ok(list);
}

net::ServerResponse findGuardian(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "findGuardian.do")) return FakeAppServer::status(0);
  base::Value all = server.state("guardians");
  base::Value info = base::Value::array();
  std::string user = req.field("userID");
  // The answer holds one record or none; a null stored through setGuardian counts as none.
  if (all.is_object() && all.contains(user) && !all[user].is_null()) info.push_back(all[user]);
  return FakeAppServer::ok(info);
}

// The e-mail to every contact with an address, the push to every contact who uses the app.
net::ServerResponse sendIosMail(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "sendIosMail.do")) return FakeAppServer::status(0);
  base::Value mail = base::Value::object();
  for (const char* f : {"userID", "userName", "content", "subject", "deviceid", "action",
                        "key_check", "notice", "details"}) {
    mail[f] = req.field(f);
  }
  // Logged before any delivery and whatever the contacts are: a user without contacts still gets
  // status 1 and an entry in mails().
  append(server, "sosMails", mail);
  auto& outbox = sys::Outbox::shared();
  for (const auto& c : SosEndpoints::contacts(server, req.field("userID"))) {
    // The two ways are independent: a contact with an address and isZuvo 1 gets both, the e-mail
    // with "content" and the push with "details". For name "Ann", prefix "0044" and number "123"
    // the push recipient reads "Ann (0044123)".
    if (!text(c, "email").empty())
      outbox.deliver({"email", text(c, "email"), req.field("subject"), req.field("content"), ""});
    if (c.is_object() && c.value("isZuvo", 0) == 1) {
      outbox.deliver(
          {"push",
           text(c, "sosUserName") + " (" + text(c, "prefix") + text(c, "sosPhoneNumber") + ")",
           "SOS", req.field("details"), ""});
    }
  }
  return FakeAppServer::status(1);
}

net::ServerResponse saveMessageRecord(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "saveMessageRecord.do")) return FakeAppServer::status(0);
  base::Value data = base::Value::parse(req.field("data"), nullptr, false);
  if (!data.is_object()) return FakeAppServer::status(0);
  // The form's user id replaces a "userID" inside the data, so a record is filed under the user of
  // the request.
  data["userID"] = req.field("userID");
  append(server, "messageRecords", data);
  return FakeAppServer::status(1);
}

net::ServerResponse sendMessageToGuardian(const net::ServerRequest& req, FakeAppServer& server) {
  if (refused(server, "sendMessageToGuardian.do")) return FakeAppServer::status(0);
  base::Value msg = base::Value::object();
  for (const char* f : {"userID", "content", "isToSOS", "isToWeCare", "subject"})
    msg[f] = req.field(f);
  // The message is logged even when neither flag is "1" and nothing goes out.
  append(server, "guardianMessages", msg);
  auto& outbox = sys::Outbox::shared();
  if (req.field("isToSOS") == "1") {
    for (const auto& c : SosEndpoints::contacts(server, req.field("userID"))) {
      if (!text(c, "email").empty())
        outbox.deliver({"email", text(c, "email"), req.field("subject"), req.field("content"), ""});
    }
  }
  // One push stands for all guardians: its recipient is a group text, and the saved guardian
  // choices are not consulted.
  if (req.field("isToWeCare") == "1")
    outbox.deliver(
        {"push", "guardians of user " + req.field("userID"), "guardian", req.field("content"), ""});
  return FakeAppServer::status(1);
}

}  // namespace

// Each handler repeats its route name in its call to refused(), so a renamed route must change in
// both places or refuse() stops reaching it.
void SosEndpoints::install(FakeAppServer& server) {
  server.route("getSosContact.do", getSosContact);
  server.route("findGuardian.do", findGuardian);
  server.route("sendIosMail.do", sendIosMail);
  server.route("saveMessageRecord.do", saveMessageRecord);
  server.route("sendMessageToGuardian.do", sendMessageToGuardian);
}

// Writes straight to the state, so refuse() has no effect on it. Ids come from the counter that
// addSosContact.do uses, which keeps them distinct across both ways in.
int64_t SosEndpoints::addContact(FakeAppServer& server, const std::string& userId,
                                 const std::string& name, const std::string& phone,
                                 const std::string& email, const std::string& prefix, int isZuvo) {
  base::Value all = server.state("sosContacts");
  if (!all.is_object()) all = base::Value::object();
  base::Value next = server.state("nextSosContactId");
  int64_t id = next.is_number_integer() ? next.get<int64_t>() : 1;
  server.setState("nextSosContactId", id + 1);
  // push_back turns the null entry of a new user into an array.
  all[userId].push_back({{"id", id},
                         {"sosUserName", name},
                         {"sosPhoneNumber", phone},
                         {"prefix", prefix},
                         {"email", email},
                         {"country", ""},
                         {"isZuvo", isZuvo}});
  server.setState("sosContacts", std::move(all));
  return id;
}

// Hands out a copy; changes to it do not reach the server. Unknown users get an empty array, which
// lets the senders loop without a check.
base::Value SosEndpoints::contacts(const FakeAppServer& server, const std::string& userId) {
  base::Value all = server.state("sosContacts");
  if (all.is_object() && all.contains(userId) && all[userId].is_array()) return all[userId];
  return base::Value::array();
}

void SosEndpoints::setGuardian(FakeAppServer& server, const std::string& userId,
                               base::Value record) {
  base::Value all = server.state("guardians");
  if (!all.is_object()) all = base::Value::object();
  all[userId] = std::move(record);
  server.setState("guardians", std::move(all));
}

void SosEndpoints::refuse(FakeAppServer& server, const std::string& path, bool r) {
  base::Value all = server.state("refusedPaths");
  if (!all.is_object()) all = base::Value::object();
  // Switching a refusal off stores false rather than removing the path; refused() therefore
  // compares the value with true.
  all[path] = r;
  server.setState("refusedPaths", std::move(all));
}

std::vector<base::Value> SosEndpoints::mails(const FakeAppServer& server) {
  return listOf(server, "sosMails");
}
std::vector<base::Value> SosEndpoints::messageRecords(const FakeAppServer& server) {
  return listOf(server, "messageRecords");
}
std::vector<base::Value> SosEndpoints::guardianMessages(const FakeAppServer& server) {
  return listOf(server, "guardianMessages");
}

}  // namespace sim
