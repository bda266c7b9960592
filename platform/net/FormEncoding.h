#pragma once

#include <string>
#include <string_view>

#include "platform/base/Value.h"
#include "platform/net/HttpTypes.h"

namespace net {

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~).
std::string percentEncode(std::string_view s);
// Decodes %XX and, in form bodies, "+" as a blank. Malformed escapes stay as they are.
std::string percentDecode(std::string_view s, bool plusIsSpace = true);

// "a=1&b=x%20y"
std::string encodeForm(const Fields& fields);
Fields parseForm(std::string_view body);

// Flattens a parameter dictionary into form fields: texts as they are, numbers as their
// decimal text, true/false as 1/0, nested dictionaries as key[sub], lists as key[].
Fields fieldsFromValue(const base::Value& params);

// The URL with the fields added to its query.
std::string urlWithQuery(const std::string& url, const Fields& fields);

struct UrlParts {
  std::string origin;  // scheme://host[:port]
  std::string path;    // from the first "/" (or "/"), without the query
  std::string query;
};
UrlParts splitUrl(const std::string& url);

bool equalsIgnoreCase(std::string_view a, std::string_view b);
// The first header of that name (case-insensitive), "" when absent.
std::string headerIn(const Fields& headers, const std::string& name);

// The content type of a file from its extension; application/octet-stream when unknown.
std::string contentTypeForPath(const std::string& path);

}  // namespace net
