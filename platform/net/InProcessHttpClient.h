#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpHandler.h"

namespace net {

// Routes requests to handlers in this process (the fake servers in tests and the demo).
// Replies arrive on the run loop after the set latency, never during send(); a reply later
// than the request's time-out ends as a time-out at that instant.
class InProcessHttpClient : public HttpClient {
 public:
  // Requests whose URL starts with the prefix (for example "http://app.test/") go to the
  // handler, with the rest of the URL's path as the request path.
  void mount(const std::string& urlPrefix, std::shared_ptr<HttpHandler> handler);
  void unmount(const std::string& urlPrefix);

  void setLatency(base::Duration latency) { latency_ = latency; }
  // While set, every request fails as with no network.
  void setOffline(bool offline) { offline_ = offline; }
  size_t requestsSent() const { return sent_; }

  // Requests the match selects from now on are held, as by a server that has not answered
  // yet: no handler sees them until release(). A held request still ends at its time-out.
  using Match = std::function<bool(const ServerRequest&)>;
  void hold(Match match);
  // Ends the hold; the held requests reach their handlers in the order sent and are answered
  // after the latency. Returns how many there were.
  size_t release();
  // Ends the hold and forgets the held requests, as a connection lost with the process would:
  // no handler sees them and no reply comes.
  void dropHeld();
  size_t heldCount() const { return held_.size(); }

  std::shared_ptr<HttpTask> send(HttpRequest request, Completion completion,
                                 Progress progress = {}) override;

 private:
  std::map<std::string, std::shared_ptr<HttpHandler>> mounts_;
  base::Duration latency_{0};
  bool offline_ = false;
  size_t sent_ = 0;
  Match holdMatch_;
  std::vector<std::function<void()>> held_;
};

}  // namespace net
