/*
 * Takes an address from registration to a confirmed account. registration() creates the account
 * and issues a PIN, resend() replaces that PIN, and confirmation() matches PIN and phone, then
 * marks the account confirmed. Each works on a local copy of the "accounts" state, which has to be
 * stored back with setState() for a change to last. The id counter and the PIN sequence live under
 * their own state keys, so advancing them midway does not make that copy stale.
 */
#include "sim/servers/AccountRegistration.h"

#include <cstdio>
#include <vector>

namespace sim {

namespace {

constexpr int64_t kFirstMakerId = 1001;
constexpr int64_t kFirstPinState = 20161217;

// The reference points into the caller's object, so it is good only while that object lives, and
// edits made through it still have to be stored.
base::Value& accountsOf(base::Value& all, const std::string& page) {
  if (!all.is_object()) all = base::Value::object();
  if (!all[page].is_object()) all[page] = base::Value::object();
  return all[page];
}

// The state holds the next number to give: with nothing stored and a first of 1001, this returns
// 1001 and stores 1002.
int64_t nextNumber(FakeAccountServer& server, const char* key, int64_t first) {
  base::Value v = server.state(key);
  int64_t n = v.is_number_integer() ? v.get<int64_t>() : first;
  server.setState(key, n + 1);
  return n;
}

// Six digits from a fixed sequence, so runs repeat.
std::string nextPin(FakeAccountServer& server) {
  base::Value v = server.state("pinState");
  uint64_t s = v.is_number_unsigned() || v.is_number_integer() ? v.get<uint64_t>() : kFirstPinState;
  // Unsigned arithmetic wraps modulo 2^64, which the sequence relies on; the full value is stored,
  // not the PIN, so the next call continues from it.
  s = (s * 6364136223846793005ULL + 1442695040888963407ULL);
  server.setState("pinState", s);
  char buf[8];
  // The shift leaves a number below 2^31, which is cut to 0..999999 and padded, so 42 becomes
  // "000042"; the PIN stays text to keep its leading zeros.
  std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>((s >> 33) % 1000000));
  return buf;
}

struct Address {
  std::string text;     // e-mail, or dialling code + number
  std::string channel;  // "e-mail" or "sms"
};

// The mail field wins over the phone number. Prefix "39" with number "555" gives "39555" by sms; a
// prefix alone gives an empty address, which the callers test for.
Address addressOf(const net::ServerRequest& req, const char* mailField) {
  if (req.hasField(mailField) && !req.field(mailField).empty())
    return {req.field(mailField), "e-mail"};
  if (!req.field("number").empty()) return {req.field("prefix") + req.field("number"), "sms"};
  return {};
}

// Gives the account a new PIN for this phone and "sends" it.
void issuePin(FakeAccountServer& server, base::Value& account, const std::string& to,
              const std::string& deviceid) {
  // Overwrites the previous PIN and phone, so only the latest pair can confirm. The caller stores
  // the account.
  std::string pin = nextPin(server);
  account["pin"] = pin;
  account["deviceid"] = deviceid;
  server.send({account.value("channel", "e-mail"), to, "Your ZUVO PIN is " + pin + ".", pin});
}

net::ServerResponse registration(const net::ServerRequest& req, FakeAccountServer& server) {
  Address addr = addressOf(req, "email");
  if (addr.text.empty()) return FakeAccountServer::refused("no e-mail address or phone number");
  base::Value all = server.state("accounts");
  base::Value& accounts = accountsOf(all, req.path);
  if (accounts.contains(addr.text) && accounts[addr.text].value("confirmed", false)) {
    return FakeAccountServer::json({{"success", "2"}, {"UserIDZuvo", accounts[addr.text]["id"]}});
  }
  // An unconfirmed address that registers again keeps its id and "update" and only gets a new PIN.
  if (!accounts.contains(addr.text)) {
    base::Value update = server.state("newAccountUpdate");
    accounts[addr.text] = {{"id", nextNumber(server, "nextMakerId", kFirstMakerId)},
                           {"channel", addr.channel},
                           {"confirmed", false},
                           {"update", update.is_string() ? update : base::Value("0")}};
  }
  base::Value& account = accounts[addr.text];
  issuePin(server, account, addr.text, req.field("deviceid"));
  base::Value reply = {
      {"success", "1"}, {"UserIDZuvo", account["id"]}, {"update", account["update"]}};
  server.setState("accounts", all);
  return FakeAccountServer::json(reply);
}

// The pages to look on for a registration: the request's own first, then every other one.
std::vector<std::string> pagesFor(base::Value& all, const std::string& own) {
  // Makes sure the request's own page exists as an object, since the callers index it straight
  // away.
  accountsOf(all, own);
  std::vector<std::string> pages{own};
  for (const auto& [page, accounts] : all.items())
    if (page != own && accounts.is_object()) pages.push_back(page);
  return pages;
}

net::ServerResponse confirmation(const net::ServerRequest& req, FakeAccountServer& server) {
  std::string pin = req.field("pin");
  std::string deviceid = req.field("deviceid");
  base::Value all = server.state("accounts");
  for (const auto& page : pagesFor(all, req.path)) {
    for (auto& [address, account] : all[page].items()) {
      // An account without a PIN reads as "", so an empty posted PIN has to be ruled out or it
      // could match one.
      if (pin.empty() || account.value("pin", "") != pin ||
          account.value("deviceid", "") != deviceid)
        continue;
      account["confirmed"] = true;
      // With the PIN gone, posting it a second time no longer finds this account.
      account.erase("pin");
      base::Value reply = {{"success", "1"}, {"UserIDZuvo", account["id"]}};
      server.setState("accounts", all);
      return FakeAccountServer::json(reply);
    }
  }
  return FakeAccountServer::refused("wrong PIN");
}

net::ServerResponse resend(const net::ServerRequest& req, FakeAccountServer& server) {
  Address addr = addressOf(req, "mail");
  base::Value all = server.state("accounts");
  if (!addr.text.empty()) {
    for (const auto& page : pagesFor(all, req.path)) {
      base::Value& accounts = all[page];
      if (!accounts.contains(addr.text) || accounts[addr.text].value("confirmed", false)) continue;
      issuePin(server, accounts[addr.text], addr.text, req.field("deviceid"));
      server.setState("accounts", all);
      return FakeAccountServer::json({{"success", "1"}});
    }
  }
  return FakeAccountServer::refused("no registration waits for a PIN");
}

}  // namespace

void AccountRegistration::install(FakeAccountServer& server) {
  server.action("regist_zuvo", registration);
  server.action("confirm_reg_zuvo", confirmation);
  // One handler serves both names: the channel comes from the stored account, not from the action.
  server.action("req_callback", resend);
  server.action("req_callback_email", resend);
}

int64_t AccountRegistration::addAccount(FakeAccountServer& server, const std::string& page,
                                        const std::string& address, bool confirmed,
                                        const std::string& update) {
  base::Value all = server.state("accounts");
  base::Value& accounts = accountsOf(all, page);
  // Draws on the same counter as registration(), so seeded and registered accounts share one run
  // of ids. Seeding an address again replaces its entry under a new id.
  int64_t id = nextNumber(server, "nextMakerId", kFirstMakerId);
  bool byMail = address.find('@') != std::string::npos;
  accounts[address] = {{"id", id},
                       {"channel", byMail ? "e-mail" : "sms"},
                       {"confirmed", confirmed},
                       {"update", update}};
  server.setState("accounts", all);
  return id;
}

base::Value AccountRegistration::account(const FakeAccountServer& server, const std::string& page,
                                         const std::string& address) {
  base::Value all = server.state("accounts");
  if (!all.is_object() || !all.contains(page) || !all[page].contains(address)) return nullptr;
  return all[page][address];
}

std::string AccountRegistration::lastPin(const FakeAccountServer& server, const std::string& to) {
  // outbox() returns a new vector at each call, so both iterators must come from this one copy;
  // walking backwards finds the newest message first.
  auto box = server.outbox();
  for (auto it = box.rbegin(); it != box.rend(); ++it)
    if (it->to == to) return it->pin;
  return "";
}

}  // namespace sim
