#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/base/Value.h"
#include "platform/net/HttpClient.h"

namespace net {

struct NetError {
  enum class Kind { Transport, TimedOut, Status, NotJson, Write };
  Kind kind = Kind::Transport;
  int status = 0;      // the HTTP status when a reply came
  std::string reason;  // short text for logs and messages; never the reply itself
};

// JSON over an HttpClient: a 2xx reply whose body is a JSON object or array is a success;
// anything else (no reply, a time-out, another status, a body that is not JSON) is a failure
// with a reason. Callbacks run on the run loop.
class JsonSession {
 public:
  using Success = std::function<void(const base::Value& reply)>;
  using Failure = std::function<void(const NetError& error)>;
  using Done = std::function<void(const std::optional<NetError>& error)>;

  // nullptr: the shared client at the time of each request.
  explicit JsonSession(std::shared_ptr<HttpClient> client = nullptr) : client_(std::move(client)) {}

  std::shared_ptr<HttpTask> send(HttpRequest request, Success success, Failure failure);
  // request.downloadTo receives a 2xx body; done gets nothing on success.
  std::shared_ptr<HttpTask> download(HttpRequest request, Progress progress, Done done);

  static HttpRequest get(const std::string& url, const Fields& query);
  static HttpRequest formPost(const std::string& url, const Fields& fields);
  static HttpRequest multipartPost(const std::string& url, const Fields& fields,
                                   std::vector<FilePart> files);

  // The decision on one reply.
  static std::variant<base::Value, NetError> interpret(const HttpResponse& response);
  // A JSON object or array, else nothing (a bare number or text is not a reply). A text with
  // base::kJsonReadRoom free after it is read in place; any other is copied first.
  static std::optional<base::Value> parseContainer(const std::string& text);

 private:
  std::shared_ptr<HttpClient> client() const;
  std::shared_ptr<HttpClient> client_;
};

}  // namespace net
