/*
 * Converts between field lists, parameter values and the text of URLs and form bodies, with small
 * helpers for headers, received bodies and content types. On the way out, fieldsFromValue flattens
 * a value into fields, encodeForm escapes and joins them, and urlWithQuery appends the result to a
 * URL. On the way in, parseForm splits the text and decodes each half. The free functions keep no
 * state beyond a constant table, so they can be called in any order.
 */
#include "platform/net/FormEncoding.h"
#include "platform/base/Hex.h"
#include "platform/base/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace net {

// The sizes are compared first because this form of std::equal takes no end for b and would read
// past a shorter one.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string headerIn(const Fields& headers, const std::string& name) {
  for (const auto& [k, v] : headers)
    if (equalsIgnoreCase(k, name)) return v;
  return {};
}

namespace {
// Depth-first walk that carries the key built so far: {"a":{"b":[1,2]}} gives a[b][]=1, then
// a[b][]=2. An empty dictionary or list adds no field at all, while null adds one with an empty
// text.
void flatten(const std::string& key, const base::Value& v, Fields& out) {
  if (v.is_object()) {
    for (const auto& [k, sub] : v.items()) flatten(key.empty() ? k : key + "[" + k + "]", sub, out);
  } else if (v.is_array()) {
    for (const auto& sub : v) flatten(key + "[]", sub, out);
  } else if (v.is_string()) {
    out.emplace_back(key, v.get<std::string>());
  } else if (v.is_boolean()) {
    out.emplace_back(key, v.get<bool>() ? "1" : "0");
  } else if (v.is_number_integer()) {
    out.emplace_back(key, base::toJsonText(v));
  } else if (v.is_number_float()) {
    char buf[64];
    // Fifteen significant digits hide binary rounding: 0.1 is written as 0.1, and 2.0 as 2.
    std::snprintf(buf, sizeof buf, "%.15g", v.get<double>());
    out.emplace_back(key, buf);
  } else if (v.is_null()) {
    out.emplace_back(key, "");
  }
}
}  // namespace

void appendReceived(std::string& body, const char* data, size_t len) {
  size_t need = body.size() + len + base::kJsonReadRoom;
  if (body.capacity() < need) body.reserve(std::max(need, 2 * body.capacity()));
  body.append(data, len);
}

std::string HttpResponse::header(const std::string& name) const {
  return headerIn(headers, name);
}

void HttpTask::cancel() {
  // The exchange lets one caller through, so the hook runs at most once even when two threads
  // cancel together, and it already sees cancelled() as true.
  if (cancelled_.exchange(true)) return;
  if (cancelHook_) cancelHook_();
}

std::string percentEncode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[4];
  // Bytes are taken as unsigned, so 0xE9 becomes %E9; a negative char would be invalid for isalnum
  // and print more than two digits.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string percentDecode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Both digits must lie inside the text: in "a%2" the test is 3 < 3, so the percent sign is
    // copied as it is.
    if (c == '%' && i + 2 < s.size()) {
      int hi = base::hexDigitValue(s[i + 1]), lo = base::hexDigitValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += (plusIsSpace && c == '+') ? ' ' : c;
  }
  return out;
}

std::string encodeForm(const Fields& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += percentEncode(k);
    out += '=';
    out += percentEncode(v);
  }
  return out;
}

Fields parseForm(std::string_view body) {
  Fields out;
  size_t start = 0;
  // A separator at the very end leaves one empty pair, which is skipped; after the last pair start
  // is size + 1, which ends the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    if (!pair.empty()) {
      // The split comes before decoding, so an escaped & or = stays inside its value. Only the
      // first = counts: "a=b=c" gives a and "b=c".
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos) {
        out.emplace_back(percentDecode(pair), "");
      } else {
        out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return out;
}

Fields fieldsFromValue(const base::Value& params) {
  Fields out;
  if (params.is_object()) flatten("", params, out);
  return out;
}

std::string urlWithQuery(const std::string& url, const Fields& fields) {
  if (fields.empty()) return url;
  return url + (url.find('?') == std::string::npos ? '?' : '&') + encodeForm(fields);
}

UrlParts splitUrl(const std::string& url) {
  UrlParts p;
  size_t schemeEnd = url.find("://");
  size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  size_t pathStart = url.find_first_of("/?#", hostStart);
  if (pathStart == std::string::npos) {
    p.origin = url;
    p.path = "/";
    return p;
  }
  p.origin = url.substr(0, pathStart);
  std::string rest = url.substr(pathStart);
  size_t hash = rest.find('#');
  if (hash != std::string::npos) rest.resize(hash);
  size_t q = rest.find('?');
  if (q != std::string::npos) {
    p.query = rest.substr(q + 1);
    rest.resize(q);
  }
  p.path = rest.empty() ? "/" : rest;
  return p;
}

std::string contentTypeForPath(const std::string& path) {
  static const std::map<std::string, std::string> kTypes = {
      {"txt", "text/plain"},      {"json", "application/json"}, {"png", "image/png"},
      {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
      {"wav", "audio/wav"},       {"mp3", "audio/mpeg"},        {"mp4", "video/mp4"},
      {"pdf", "application/pdf"}, {"html", "text/html"},        {"csv", "text/csv"},
      {"zip", "application/zip"}, {"xml", "application/xml"},   {"plist", "application/xml"},
  };
  // The directory is cut off first, so the dot in "v1.2/readme" is not taken for an extension. A
  // name such as ".profile" counts as having none.
  std::string name =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return "application/octet-stream";
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

}  // namespace net
