#include "sim/servers/LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/base/Log.h"
#include "platform/net/FormEncoding.h"

namespace sim {

namespace {

net::ServerRequest fromWire(const httplib::Request& req) {
  net::ServerRequest out;
  out.method = req.method;
  std::string path = req.path;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  out.path = path;
  for (const auto& [k, v] : req.headers) out.headers.emplace_back(k, v);
  // Query fields, then form fields (httplib parses both into params).
  for (const auto& [k, v] : req.params) out.fields.emplace_back(k, v);
  if (req.is_multipart_form_data()) {
    for (const auto& [name, part] : req.files) {
      if (part.filename.empty()) {
        out.fields.emplace_back(name, part.content);
      } else {
        out.files.push_back({name, part.filename, part.content_type, part.content});
      }
    }
  } else {
    std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/x-www-form-urlencoded", 0) != 0) out.body = req.body;
  }
  return out;
}

}  // namespace

LoopbackServer::LoopbackServer(std::shared_ptr<net::HttpHandler> handler)
    : handler_(std::move(handler)) {}

LoopbackServer::~LoopbackServer() {
  stop();
}

bool LoopbackServer::start() {
  if (server_) return true;
  server_ = std::make_unique<httplib::Server>();
  // A client that keeps its connection open holds a server thread until this runs out, and
  // stop() waits for it.
  server_->set_keep_alive_timeout(1);
  auto handler = handler_;
  {
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->stopping = false;
  }
  auto serve = [handler, hold = hold_](const httplib::Request& req, httplib::Response& res) {
    net::ServerResponse r = handler->handle(fromWire(req));
    if (r.hang) {
      // Hold the connection without an answer; the client's time-out ends the request.
      std::unique_lock<std::mutex> lock(hold->mutex);
      hold->cv.wait_for(lock, std::chrono::seconds(kHangSeconds), [&] { return hold->stopping; });
      res.status = 504;
      return;
    }
    res.status = r.status;
    res.set_content(r.body, r.contentType.c_str());
  };
  const char* any = R"(/.*)";
  server_->Get(any, serve);
  server_->Post(any, serve);
  server_->Put(any, serve);
  server_->Delete(any, serve);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    base::log("loopback server: cannot bind to 127.0.0.1");
    server_.reset();
    port_ = 0;
    return false;
  }
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // A stop that comes before the server thread has begun to listen would be missed, and the
  // thread would then wait for connections for ever: start returns once it listens.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void LoopbackServer::stop() {
  if (!server_) return;
  {
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->stopping = true;
  }
  hold_->cv.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  port_ = 0;
}

std::string LoopbackServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace sim
