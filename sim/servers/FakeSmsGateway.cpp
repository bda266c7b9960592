/*
 * Answers a posted text according to a mode picked under the lock, and keeps a log of requests
 * apart from the list of accepted texts. Only a request in Accept mode with both a recipient and a
 * text reaches that list and then the shared outbox.
 */
#include "sim/servers/FakeSmsGateway.h"

#include "platform/system/Outbox.h"

namespace sim {

net::ServerResponse FakeSmsGateway::handle(const net::ServerRequest& request) {
  Mode mode;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
    log_.push_back({request.method, request.path, request.fields, request.headers, {}});
    mode = mode_;
    // A pending count overrides the standing mode: after setModeForNext(Mode::Refuse, 2) two
    // requests use Refuse and the third the standing mode. Any request uses one up, even one for
    // another path.
    if (nextCount_ > 0) {
      mode = nextMode_;
      --nextCount_;
    }
  }
  if (request.path != kPage) return {404, "text/plain", "not found"};
  switch (mode) {
    case Mode::Fail:
      return {500, "text/html", "<html><body>gateway error</body></html>"};
    case Mode::Hang:
      return {200, "application/json", "", {}, true};
    case Mode::Refuse:
      return {403, "application/json", R"({"success":0,"error":"not delivered"})"};
    case Mode::Accept:
      break;
  }
  Sent s{request.field("from"), request.field("to"), request.field("text")};
  if (s.to.empty() || s.text.empty())
    return {400, "application/json", R"({"success":0,"error":"missing to or text"})"};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back(s);
  }
  // Called without the lock, so a slow delivery does not block the gateway's other methods.
  sys::Outbox::shared().deliver({"sms", s.to, "", s.text, s.from});
  return {200, "application/json", R"({"success":1})"};
}

void FakeSmsGateway::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  mode_ = mode;
  // Drops what is left of a setModeForNext count, so the new mode holds from the next request.
  nextCount_ = 0;
}

void FakeSmsGateway::setModeForNext(Mode mode, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  nextMode_ = mode;
  nextCount_ = count;
}

std::vector<FakeSmsGateway::Sent> FakeSmsGateway::sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

size_t FakeSmsGateway::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<RequestRecord> FakeSmsGateway::requestLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

}  // namespace sim
