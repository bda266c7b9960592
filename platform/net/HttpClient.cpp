/*
 * Keeps the shared client in the singleton registry under the HttpClient type, and supplies a
 * factory that makes a CurlHttpClient when one is needed.
 */
#include "platform/net/HttpClient.h"

#include "platform/base/SingletonRegistry.h"
#include "platform/net/CurlHttpClient.h"

namespace net {

std::shared_ptr<HttpClient> HttpClient::shared() {
  return base::SingletonRegistry::get<HttpClient>(
      []() -> std::shared_ptr<HttpClient> { return std::make_shared<CurlHttpClient>(); });
}

void HttpClient::setShared(std::shared_ptr<HttpClient> client) {
  base::SingletonRegistry::set<HttpClient>(std::move(client));
}

}  // namespace net
