#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/net/HttpHandler.h"
#include "sim/servers/FakeAppServer.h"

namespace sim {

// A message the fake servers "sent" to a person (a PIN by e-mail or text message).
struct OutboxMessage {
  std::string channel;  // "e-mail" or "sms"
  std::string to;       // the address, or the dialling code followed by the number
  std::string text;
  std::string pin;  // the PIN the text carries
};

// The maker's account server, faked. It serves one page per server environment (the test
// page and the production page); every request is a form post naming its operation in
// "action". A table of actions to handlers (as the fake app server has of paths), a JSON
// object of in-memory state the handlers share, a log of every request with the page it came
// to, and an outbox of the messages the server "sent". Safe to call from the loopback server's
// threads.
//
// With a salt set, a request whose "key_check" is not the MD5 of the salt followed by its
// "deviceid" is refused ({"success": "0"}), as the real server refuses other programs.
class FakeAccountServer : public net::HttpHandler {
 public:
  using Action = std::function<net::ServerResponse(const net::ServerRequest&, FakeAccountServer&)>;

  static constexpr const char* kTestPage = "registrationzuvodev.php";
  static constexpr const char* kProductionPage = "registrationzuvo.php";
  // The account site's lost-password page, a web page (GET).
  static constexpr const char* kLostPasswordPage = "lostpass.php";

  FakeAccountServer();

  // Adds or replaces the handler of an action.
  void action(const std::string& name, Action handler);
  bool hasAction(const std::string& name) const;

  net::ServerResponse handle(const net::ServerRequest& request) override;

  void setSalt(std::string salt);

  // Until cleared, the action answers with this status and a body that is not JSON.
  void failAction(const std::string& name, int status = 500);
  void clearFailures();

  base::Value state(const std::string& key) const;
  void setState(const std::string& key, base::Value value);

  std::vector<RequestRecord> requestLog() const;
  // The requests that named this action (their path is the page they came to).
  std::vector<RequestRecord> requestsFor(const std::string& action) const;
  void clearLog();

  void send(OutboxMessage message);
  std::vector<OutboxMessage> outbox() const;
  void clearOutbox();

  static net::ServerResponse json(const base::Value& body) { return FakeAppServer::json(body); }
  // {"success": "0", "message": text}
  static net::ServerResponse refused(const std::string& message);

 private:
  mutable std::recursive_mutex mutex_;
  std::map<std::string, Action> actions_;
  std::map<std::string, int> failures_;
  base::Value state_ = base::Value::object();
  std::vector<RequestRecord> log_;
  std::vector<OutboxMessage> outbox_;
  std::string salt_;
};

}  // namespace sim
