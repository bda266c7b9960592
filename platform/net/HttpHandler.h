#pragma once

#include <string>
#include <vector>

#include "platform/net/HttpTypes.h"

namespace net {

// A request as a server sees it: what InProcessHttpClient hands to its handler and what a
// loopback server adapter builds from the wire.
struct ServerRequest {
  struct File {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
  };
  std::string method;
  std::string path;  // below the server's base, without a leading "/" and without the query
  Fields headers;
  Fields fields;  // query fields, then body fields
  std::vector<File> files;
  std::string body;  // raw body (not for forms)

  std::string header(const std::string& name) const;  // case-insensitive
  std::string field(const std::string& name) const;   // first value, "" when absent
  bool hasField(const std::string& name) const;
  const File* file(const std::string& name) const;
};

struct ServerResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  Fields headers;  // further reply headers (for example "Location")
  // The server never answers: the client's time-out ends the request.
  bool hang = false;
};

// Something that answers requests: a fake server in tests and in the demo.
class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  virtual ServerResponse handle(const ServerRequest& request) = 0;
};

}  // namespace net
