#pragma once

#include <memory>

#include "platform/net/HttpTypes.h"

namespace net {

// Sends HTTP requests. send() is called on the run loop; the completion and progress
// callbacks run on the run loop too.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::shared_ptr<HttpTask> send(HttpRequest request, Completion completion,
                                         Progress progress = {}) = 0;

  // The client the app uses: a CurlHttpClient unless a test or the host set another one.
  static std::shared_ptr<HttpClient> shared();
  static void setShared(std::shared_ptr<HttpClient> client);
};

}  // namespace net
