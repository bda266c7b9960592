#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/HttpHandler.h"

namespace httplib {
class Server;
}

namespace sim {

// Serves a handler over HTTP on 127.0.0.1 at a free port, on threads of its own, so the app's
// real transport (curl) can reach the fake servers.
class LoopbackServer {
 public:
  // host: the loopback address to listen on (any of 127.0.0.0/8).
  explicit LoopbackServer(std::shared_ptr<net::HttpHandler> handler,
                          std::string host = "127.0.0.1");
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool start();
  void stop();
  int port() const { return port_; }
  // "http://HOST:PORT/"
  std::string baseUrl() const;

  // Request bodies larger than this are answered with 413, as a real server does. Set before
  // start().
  static constexpr size_t kDefaultBodyLimit = size_t{64} << 20;
  void setBodyLimit(size_t bytes) { bodyLimit_ = bytes; }

  // How long a request the handler leaves unanswered holds its connection (stop() ends it).
  static constexpr int kHangSeconds = 40;

  // Requests the match selects from now on wait, unanswered, before their handler sees them,
  // until release() (or stop(), or kHangSeconds).
  using Match = std::function<bool(const net::ServerRequest&)>;
  void hold(Match match);
  // Ends the hold; the waiting requests go on to the handler. Returns how many waited.
  size_t release();
  size_t heldCount() const;

 private:
  struct Hold {
    std::mutex mutex;
    std::condition_variable cv;
    bool stopping = false;
    Match match;
    uint64_t released = 0;  // release() rounds
    size_t waiting = 0;
  };
  std::shared_ptr<net::HttpHandler> handler_;
  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::string host_;
  size_t bodyLimit_ = kDefaultBodyLimit;
};

}  // namespace sim
