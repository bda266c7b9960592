/*
 * Builds requests and turns their replies into either a JSON value or a NetError. send() hands the
 * request to the client and passes the reply through interpret(), which checks transport, then
 * status, then body; download() makes the first two checks only, as its body goes to a file.
 * Errors reach the caller through callbacks.
 */
#include "platform/net/JsonSession.h"

#include "platform/base/Json.h"

namespace net {

namespace {
NetError transportError(const HttpResponse& r) {
  NetError e;
  e.kind = r.timedOut ? NetError::Kind::TimedOut : NetError::Kind::Transport;
  e.reason = r.error;
  return e;
}
}  // namespace

std::shared_ptr<HttpClient> JsonSession::client() const {
  // Resolved at each call, so a session without its own client holds no reference to the shared
  // one.
  return client_ ? client_ : HttpClient::shared();
}

std::optional<base::Value> JsonSession::parseContainer(const std::string& text) {
  auto v = base::parseJson(text, "server reply");
  // A bare value such as 5 or true parses but is refused: callers get an object or a list.
  if (!v || !(v->is_object() || v->is_array())) return std::nullopt;
  return v;
}

std::variant<base::Value, NetError> JsonSession::interpret(const HttpResponse& r) {
  // Must come first: a failed transport has status 0, which the next test would report as a status
  // error.
  if (r.transportFailed()) return transportError(r);
  if (r.status < 200 || r.status > 299) {
    NetError e;
    e.kind = NetError::Kind::Status;
    e.status = r.status;
    e.reason = "HTTP status " + std::to_string(r.status);
    return e;
  }
  auto v = parseContainer(r.body);
  if (!v) {
    NetError e;
    e.kind = NetError::Kind::NotJson;
    e.status = r.status;
    e.reason = r.body.empty() ? "empty reply" : "the reply is not JSON";
    return e;
  }
  return std::move(*v);
}

std::shared_ptr<HttpTask> JsonSession::send(HttpRequest request, Success success, Failure failure) {
  return client()->send(std::move(request), [success = std::move(success),
                                             failure = std::move(failure)](const HttpResponse& r) {
    auto result = interpret(r);
    // One of the two callbacks runs at most, never both; the value lives in result and ends with
    // this call.
    if (auto* v = std::get_if<base::Value>(&result)) {
      if (success) success(*v);
    } else if (failure) {
      failure(std::get<NetError>(result));
    }
  });
}

std::shared_ptr<HttpTask> JsonSession::download(HttpRequest request, Progress progress, Done done) {
  return client()->send(
      std::move(request),
      [done = std::move(done)](const HttpResponse& r) {
        if (!done) return;
        if (r.transportFailed()) return done(transportError(r));
        if (r.status < 200 || r.status > 299) {
          NetError e;
          e.kind = NetError::Kind::Status;
          e.status = r.status;
          e.reason = "HTTP status " + std::to_string(r.status);
          return done(e);
        }
        // No error means success; the body is not handed over.
        done(std::nullopt);
      },
      std::move(progress));
}

HttpRequest JsonSession::get(const std::string& url, const Fields& query) {
  HttpRequest r;
  r.method = "GET";
  r.url = url;
  r.fields = query;
  r.body = BodyKind::None;
  return r;
}

HttpRequest JsonSession::formPost(const std::string& url, const Fields& fields) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.fields = fields;
  r.body = BodyKind::Form;
  return r;
}

HttpRequest JsonSession::multipartPost(const std::string& url, const Fields& fields,
                                       std::vector<FilePart> files) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.fields = fields;
  r.files = std::move(files);
  r.body = BodyKind::Multipart;
  return r;
}

}  // namespace net
