/*
 * Routes posted actions to their handlers and holds what they share: state, log, outbox, forced
 * failures and salt. One mutex guards it all, and handle() holds it while a handler runs, so a
 * handler's read, change and store of state is not interleaved with another thread's. The mutex is
 * recursive because handlers call back into state(), setState() and send() on the same thread.
 */
#include "sim/servers/FakeAccountServer.h"

#include "platform/text/Digest.h"
#include "sim/servers/AccountProfiles.h"
#include "sim/servers/AccountRegistration.h"

namespace sim {

FakeAccountServer::FakeAccountServer() {
  // These become the default actions; a later action() call with the same name replaces one.
  AccountRegistration::install(*this);
  AccountProfiles::install(*this);
}

void FakeAccountServer::action(const std::string& name, Action handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  actions_[name] = std::move(handler);
}

bool FakeAccountServer::hasAction(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return actions_.count(name) != 0;
}

void FakeAccountServer::setSalt(std::string salt) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  salt_ = std::move(salt);
}

net::ServerResponse FakeAccountServer::handle(const net::ServerRequest& request) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Logged before the checks below, so the log also holds requests that are then turned away.
  log_.push_back(RequestRecord{request.method, request.path, request.fields, request.headers, {}});

  if (request.path != kTestPage && request.path != kProductionPage)
    return net::ServerResponse{404, "text/plain", "not found"};
  if (request.method != "POST") return net::ServerResponse{405, "text/plain", "POST only"};
  std::string name = request.field("action");
  // Comes before the key check and the handler lookup, so a forced failure also answers a request
  // with a bad key or an action that has no handler.
  if (auto it = failures_.find(name); it != failures_.end())
    return net::ServerResponse{it->second, "text/html", "<html><body>server error</body></html>"};
  // An empty salt turns the check off. With salt "ab" and deviceid "7", "key_check" must be the
  // MD5 of "ab7".
  if (!salt_.empty() &&
      request.field("key_check") != text::md5Hex(salt_ + request.field("deviceid")))
    return refused("invalid key");
  auto it = actions_.find(name);
  if (it == actions_.end()) return refused("unknown action");
  return it->second(request, *this);
}

void FakeAccountServer::failAction(const std::string& name, int status) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_[name] = status;
}

void FakeAccountServer::clearFailures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_.clear();
}

base::Value FakeAccountServer::state(const std::string& key) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = state_.find(key);
  // Hands out a copy, null for an unset key; changing it has no effect on the server until it is
  // passed to setState().
  return it == state_.end() ? base::Value() : *it;
}

void FakeAccountServer::setState(const std::string& key, base::Value value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_[key] = std::move(value);
}

std::vector<RequestRecord> FakeAccountServer::requestLog() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return log_;
}

std::vector<RequestRecord> FakeAccountServer::requestsFor(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<RequestRecord> out;
  for (const auto& r : log_)
    if (r.field("action") == name) out.push_back(r);
  return out;
}

void FakeAccountServer::clearLog() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  log_.clear();
}

void FakeAccountServer::send(OutboxMessage message) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  outbox_.push_back(std::move(message));
}

std::vector<OutboxMessage> FakeAccountServer::outbox() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The copy is made under the lock, so a caller can walk it while other threads add messages.
  return outbox_;
}

void FakeAccountServer::clearOutbox() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  outbox_.clear();
}

net::ServerResponse FakeAccountServer::refused(const std::string& message) {
  return json({{"success", "0"}, {"message", message}});
}

}  // namespace sim
