#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"

namespace net {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A file sent as a part of a multipart form.
struct FilePart {
  std::string name;            // form field name
  std::filesystem::path path;  // read when the request is sent
  std::string fileName;        // shown to the server
  std::string contentType;
};

enum class BodyKind {
  None,       // GET: fields go into the query
  Form,       // application/x-www-form-urlencoded fields
  Multipart,  // multipart/form-data: fields, then files
  Raw,        // rawBody as it is
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Fields headers;
  Fields fields;
  std::vector<FilePart> files;
  BodyKind body = BodyKind::None;
  std::string rawBody;
  std::string rawContentType;
  base::Duration timeout = base::seconds(60);
  // When set, a 2xx body is written to this file (atomically) instead of kept in memory.
  std::filesystem::path downloadTo;
  // When above 0, a download (downloadTo) of more bytes fails as too large and leaves no file.
  int64_t maxDownloadBytes = 0;
};

struct HttpResponse {
  int status = 0;  // 0 when no reply came
  Fields headers;
  std::string body;
  std::string error;  // why no reply came (transport error, time-out); empty otherwise
  bool timedOut = false;

  bool transportFailed() const { return !error.empty(); }
  std::string header(const std::string& name) const;  // case-insensitive, "" when absent
};

// Appends bytes received to a body, keeping base::kJsonReadRoom free after its end so that
// the body is parsed as JSON in place; grows the body's capacity geometrically.
void appendReceived(std::string& body, const char* data, size_t len);

using Completion = std::function<void(const HttpResponse&)>;
// Bytes received so far and the total when known (else -1).
using Progress = std::function<void(int64_t received, int64_t total)>;

// A request in flight. After cancel() its completion is never called.
class HttpTask {
 public:
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  // Loop thread: the completion ran (or the task was cancelled).
  bool finished() const { return finished_ || cancelled(); }
  void markFinished() { finished_ = true; }
  void setCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }

 private:
  std::atomic<bool> cancelled_{false};
  bool finished_ = false;
  std::function<void()> cancelHook_;
};

}  // namespace net
