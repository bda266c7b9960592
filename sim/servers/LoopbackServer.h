#pragma once

#include <condition_variable>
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
  explicit LoopbackServer(std::shared_ptr<net::HttpHandler> handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool start();
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string baseUrl() const;

  // How long a request the handler leaves unanswered holds its connection (stop() ends it).
  static constexpr int kHangSeconds = 40;

 private:
  struct Hold {
    std::mutex mutex;
    std::condition_variable cv;
    bool stopping = false;
  };
  std::shared_ptr<net::HttpHandler> handler_;
  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace sim
