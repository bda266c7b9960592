#pragma once

// The maker's SMS gateway page, faked: it takes the form post of "from", "text" and "to",
// answers 200 {"success": 1} and writes the text to the outbox; it can be told to refuse
// (HTTP 403, {"success": 0}), to fail (HTTP 500 with a body that is not JSON) or to hang. A
// post without "to" or "text" is answered 400.

#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HttpHandler.h"
#include "sim/servers/FakeAppServer.h"

namespace sim {

class FakeSmsGateway : public net::HttpHandler {
 public:
  static constexpr const char* kPage = "gatewaysms.php";

  enum class Mode { Accept, Refuse, Fail, Hang };

  struct Sent {
    std::string from;
    std::string to;
    std::string text;
  };

  net::ServerResponse handle(const net::ServerRequest& request) override;

  void setMode(Mode mode);
  // Only the next `count` texts get this mode; later ones the mode before.
  void setModeForNext(Mode mode, int count);
  std::vector<Sent> sent() const;
  size_t requests() const;
  // Every post that reached the gateway, whatever it was answered.
  std::vector<RequestRecord> requestLog() const;

 private:
  mutable std::mutex mutex_;
  Mode mode_ = Mode::Accept;
  Mode nextMode_ = Mode::Accept;
  int nextCount_ = 0;
  std::vector<Sent> sent_;
  std::vector<RequestRecord> log_;
  size_t requests_ = 0;
};

}  // namespace sim
