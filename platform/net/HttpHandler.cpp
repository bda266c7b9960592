/*
 * Looks up the parts of a received request by linear search, where the first match wins: a query
 * field hides a body field of the same name. Field and file names are case-sensitive.
 */
#include "platform/net/HttpHandler.h"

#include "platform/net/FormEncoding.h"

namespace net {

std::string ServerRequest::header(const std::string& name) const {
  return headerIn(headers, name);
}

std::string ServerRequest::field(const std::string& name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return {};
}

bool ServerRequest::hasField(const std::string& name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return true;
  return false;
}

const ServerRequest::File* ServerRequest::file(const std::string& name) const {
  for (const auto& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace net
