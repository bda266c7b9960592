#include "sim/servers/LoopbackServer.h"

#include <arpa/inet.h>
#include <brotli/encode.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/base/Log.h"
#include "platform/net/FormEncoding.h"

namespace sim {

namespace {

// The request with its body read through the content reader: httplib's own reading refuses
// form bodies beyond a small fixed size, where a real server takes them up to its body limit
// (which the server's payload limit enforces here for every kind of body).
net::ServerRequest fromWire(const httplib::Request& req, const httplib::ContentReader* reader) {
  net::ServerRequest out;
  out.method = req.method;
  std::string path = req.path;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  out.path = path;
  for (const auto& [k, v] : req.headers) out.headers.emplace_back(k, v);
  for (const auto& [k, v] : req.params) out.fields.emplace_back(k, v);  // the query
  if (!reader) return out;
  if (req.is_multipart_form_data()) {
    std::vector<httplib::MultipartFormData> parts;
    (*reader)(
        [&](const httplib::MultipartFormData& part) {
          parts.push_back(part);
          return true;
        },
        [&](const char* data, size_t n) {
          if (!parts.empty()) parts.back().content.append(data, n);
          return true;
        });
    for (auto& part : parts) {
      if (part.filename.empty()) {
        out.fields.emplace_back(part.name, std::move(part.content));
      } else {
        out.files.push_back({part.name, part.filename, part.content_type, std::move(part.content)});
      }
    }
    return out;
  }
  std::string body;
  (*reader)([&](const char* data, size_t n) {
    body.append(data, n);
    return true;
  });
  std::string type = req.get_header_value("Content-Type");
  if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
    for (auto& field : net::parseForm(body)) out.fields.push_back(std::move(field));
  } else {
    out.body = std::move(body);
  }
  return out;
}

// A reply body in brotli when the client takes it and httplib would compress its type. httplib
// compresses at brotli's highest quality, which costs milliseconds of set-up for every reply;
// the lowest quality gives the same encoding for a fraction of that.
std::optional<std::string> brotliFor(const httplib::Request& req, const std::string& type,
                                     const std::string& body) {
  bool text = (type.rfind("text/", 0) == 0 && type != "text/event-stream") ||
              type == "image/svg+xml" || type == "application/javascript" ||
              type == "application/json" || type == "application/xml" ||
              type == "application/xhtml+xml";
  if (!text || body.empty() || !req.ranges.empty() ||
      req.get_header_value("Accept-Encoding").find("br") == std::string::npos)
    return std::nullopt;
  std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
  size_t size = out.size();
  if (out.empty() ||
      !BrotliEncoderCompress(BROTLI_MIN_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             body.size(), reinterpret_cast<const uint8_t*>(body.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    return std::nullopt;
  out.resize(size);
  return out;
}

// Ends the connections the server accepted that are still open. A client's idle keep-alive
// connection would hold its server thread, and so stop(), until the keep-alive time-out; the
// accepted sockets are those whose own address is the server's (the listening one is closed).
void shutDownAcceptedConnections(const std::string& host, int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        length != sizeof local || local.sin_family != AF_INET || ntohs(local.sin_port) != port)
      continue;
    char address[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &local.sin_addr, address, sizeof address) && host == address)
      ::shutdown(fd, SHUT_RDWR);
  }
}

}  // namespace

LoopbackServer::LoopbackServer(std::shared_ptr<net::HttpHandler> handler, std::string host)
    : handler_(std::move(handler)), host_(std::move(host)) {}

LoopbackServer::~LoopbackServer() {
  stop();
}

bool LoopbackServer::start() {
  if (server_) return true;
  server_ = std::make_unique<httplib::Server>();
  // A client that keeps its connection open holds a server thread until this runs out; stop()
  // ends such connections at once.
  server_->set_keep_alive_timeout(1);
  // A reply goes out as two writes (headers, body): without this the body waits for the
  // client's delayed acknowledgement of the headers.
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(bodyLimit_);
  auto handler = handler_;
  {
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->stopping = false;
  }
  auto serve = [handler, hold = hold_](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader* reader) {
    net::ServerRequest request = fromWire(req, reader);
    {
      // A held request waits, unanswered, until release() or stop().
      std::unique_lock<std::mutex> lock(hold->mutex);
      if (hold->match && hold->match(request)) {
        uint64_t round = hold->released;
        ++hold->waiting;
        hold->cv.wait_for(lock, std::chrono::seconds(kHangSeconds),
                          [&] { return hold->stopping || hold->released != round; });
        --hold->waiting;
      }
    }
    net::ServerResponse r = handler->handle(request);
    if (r.hang) {
      // Hold the connection without an answer; the client's time-out ends the request.
      std::unique_lock<std::mutex> lock(hold->mutex);
      hold->cv.wait_for(lock, std::chrono::seconds(kHangSeconds), [&] { return hold->stopping; });
      res.status = 504;
      return;
    }
    res.status = r.status;
    for (const auto& [k, v] : r.headers) res.set_header(k.c_str(), v);
    if (auto packed = brotliFor(req, r.contentType, r.body)) {
      // Given with its length, a body goes out as it is: httplib does not compress it again.
      auto bytes = std::make_shared<std::string>(std::move(*packed));
      res.set_header("Content-Encoding", "br");
      res.set_content_provider(bytes->size(), r.contentType.c_str(),
                               [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(bytes->data() + offset, length);
                               });
      return;
    }
    res.set_content(r.body, r.contentType.c_str());
  };
  auto withoutBody = [serve](const httplib::Request& req, httplib::Response& res) {
    serve(req, res, nullptr);
  };
  auto withBody = [serve](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) { serve(req, res, &reader); };
  const char* any = R"(/.*)";
  server_->Get(any, withoutBody);
  server_->Post(any, withBody);
  server_->Put(any, withBody);
  server_->Delete(any, withBody);
  port_ = server_->bind_to_any_port(host_.c_str());
  if (port_ <= 0) {
    base::log("loopback server: cannot bind to ", host_);
    server_.reset();
    port_ = 0;
    return false;
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([s = server_.get(), ended] {
    s->listen_after_bind();
    *ended = true;
  });
  // A stop that comes before the server thread has begun to listen would be missed, and the
  // thread would then wait for connections for ever: start returns once it listens (or its
  // listening has already ended).
  while (!server_->is_running() && !*ended) std::this_thread::yield();
  return true;
}

void LoopbackServer::hold(Match match) {
  std::lock_guard<std::mutex> lock(hold_->mutex);
  hold_->match = std::move(match);
}

size_t LoopbackServer::release() {
  size_t waiting;
  {
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->match = nullptr;
    ++hold_->released;
    waiting = hold_->waiting;
  }
  hold_->cv.notify_all();
  return waiting;
}

size_t LoopbackServer::heldCount() const {
  std::lock_guard<std::mutex> lock(hold_->mutex);
  return hold_->waiting;
}

void LoopbackServer::stop() {
  if (!server_) return;
  {
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->stopping = true;
  }
  hold_->cv.notify_all();
  server_->stop();
  shutDownAcceptedConnections(host_, port_);
  if (thread_.joinable()) thread_.join();
  server_.reset();
  port_ = 0;
}

std::string LoopbackServer::baseUrl() const {
  return "http://" + host_ + ":" + std::to_string(port_) + "/";
}

}  // namespace sim
