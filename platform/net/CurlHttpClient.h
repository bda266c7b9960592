#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

namespace net {

// HTTP over libcurl. One worker thread drives every transfer; completions and progress are
// posted to the run loop that sent the request. Each request in flight counts as external
// work of that loop, so a virtual clock waits for the reply before it moves past the instant
// the request was sent; on a virtual clock the time-out is virtual as well.
class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;

  std::shared_ptr<HttpTask> send(HttpRequest request, Completion completion,
                                 Progress progress = {}) override;

  // Bodies larger than this fail (downloads to a file are not limited).
  static constexpr size_t kMaxBodyBytes = 64u << 20;

  struct Job;
  struct Delivery;

 private:
  void workerMain();

  void* multi_ = nullptr;  // CURLM*
  std::mutex mutex_;
  std::deque<std::shared_ptr<Job>> incoming_;
  std::vector<std::shared_ptr<Job>> abandoned_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace net
