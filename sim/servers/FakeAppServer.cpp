/*
 * Routes a request by exact path to a handler, and lets the handlers share one JSON object of
 * state. handle() logs the request, gives a forced failure precedence over the route table, then
 * calls the handler while holding the server's lock. Handlers come back into state() and
 * setState() on the same thread, which is why the mutex is recursive; holding it also makes a
 * handler's read and later write of state one step for other requests.
 */
#include "sim/servers/FakeAppServer.h"

#include "platform/net/FormEncoding.h"
#include "sim/servers/AppUsers.h"
#include "sim/servers/FriendsEndpoints.h"
#include "sim/servers/FriendsManage.h"
#include "sim/servers/HomeRecords.h"
#include "sim/servers/MeasureReportEndpoints.h"
#include "sim/servers/MeasurementUploads.h"
#include "sim/servers/ReportEndpoints.h"
#include "sim/servers/SosContactEndpoints.h"
#include "sim/servers/SosEndpoints.h"

namespace sim {

namespace {

// "1.2.10" > "1.2.9": compares dot-separated numbers.
int compareVersions(const std::string& a, const std::string& b) {
  // Runs until the longer text ends, and an exhausted side counts as 0, so "1.2" equals "1.2.0"
  // and an empty text is older than "1.0.0".
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    long x = 0, y = 0;
    // A character that is not a digit still shifts the number, as a 0: "1b" reads as 10.
    while (i < a.size() && a[i] != '.')
      x = x * 10 + (std::isdigit(static_cast<unsigned char>(a[i])) ? a[i] - '0' : 0), ++i;
    while (j < b.size() && b[j] != '.')
      y = y * 10 + (std::isdigit(static_cast<unsigned char>(b[j])) ? b[j] - '0' : 0), ++j;
    if (x != y) return x < y ? -1 : 1;
    // Steps over the dot; past the end this only moves the index further out, which the size
    // checks allow.
    ++i;
    ++j;
  }
  return 0;
}

// The app-version notice: 200007 when a newer version is published, else 200008.
net::ServerResponse versionUpdate(const net::ServerRequest& req, FakeAppServer& server) {
  // A reply set for tests and the host ("statusCode" and "updateFlag" of their choice).
  base::Value fixed = server.state(FakeAppServer::kVersionReplyKey);
  if (fixed.is_object()) return FakeAppServer::json(fixed);
  base::Value latest = server.state("latestAppVersion");
  std::string installed = req.field("versionCode");
  // Strictly older only: with "1.0.0" as the latest, "0.9.9" gets 200007 while "1.0.0" and "1.1"
  // get 200008. A latest value that is not text turns the notice off.
  if (latest.is_string() && compareVersions(installed, latest.get<std::string>()) < 0) {
    base::Value flag = server.state("appUpdateFlag");
    return FakeAppServer::json({{"statusCode", 200007},
                                {"updateFlag", flag.is_number() ? flag : base::Value(0)},
                                {"versionCode", latest}});
  }
  return FakeAppServer::json({{"statusCode", 200008}});
}

// The firmware check with no firmware published: the wearable's firmware is the newest.
net::ServerResponse firmwareCurrent(const net::ServerRequest&, FakeAppServer&) {
  // The code is text here, unlike the number versionUpdate sends. publishFirmware replaces this
  // handler.
  return FakeAppServer::json({{"statusCode", "200008"}});
}

}  // namespace

std::string RequestRecord::field(const std::string& name) const {
  // The first match wins, and a missing field looks the same as an empty one.
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return {};
}

std::string RequestRecord::header(const std::string& name) const {
  return net::headerIn(headers, name);
}

FakeAppServer::FakeAppServer() {
  state_["latestAppVersion"] = "1.0.0";
  route("versionUpdateIOS.do", versionUpdate);
  route("getFirmwarepath.do", firmwareCurrent);
  MeasurementUploads::install(*this);
  HomeRecords::install(*this);
  SosEndpoints::install(*this);
  SosContactEndpoints::install(*this);
  AppUsers::install(*this);
  FriendsEndpoints::install(*this);
  FriendsManage::install(*this);
  ReportEndpoints::install(*this);
  MeasureReportEndpoints::install(*this);
}

void FakeAppServer::route(const std::string& path, Route handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

bool FakeAppServer::hasRoute(const std::string& path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return routes_.count(path) != 0;
}

net::ServerResponse FakeAppServer::handle(const net::ServerRequest& request) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Logged before any lookup, so requests that end in a forced failure or a 404 are in the log
  // too. Of an uploaded file only the names and the size are kept.
  RequestRecord rec{request.method, request.path, request.fields, request.headers, {}};
  for (const auto& f : request.files) rec.files.push_back({f.name, f.fileName, f.content.size()});
  log_.push_back(std::move(rec));

  // Checked before the routes, so a path can be made to fail with or without a handler, and the
  // handler does not run.
  if (auto it = failures_.find(request.path); it != failures_.end()) {
    return net::ServerResponse{it->second, "text/html", "<html><body>server error</body></html>"};
  }
  auto it = routes_.find(request.path);
  if (it == routes_.end()) return net::ServerResponse{404, "text/plain", "not found"};
  return it->second(request, *this);
}

void FakeAppServer::failPath(const std::string& path, int status) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_[path] = status;
}

void FakeAppServer::clearFailures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_.clear();
}

// Returns a copy; a missing key gives null, just like a stored null.
base::Value FakeAppServer::state(const std::string& key) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = state_.find(key);
  return it == state_.end() ? base::Value() : *it;
}

void FakeAppServer::readState(const std::string& key,
                              const std::function<void(const base::Value&)>& reader) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = state_.find(key);
  // Gives the reader something to refer to when the key is missing. The reader must not keep the
  // reference, since the lock is released after the call.
  static const base::Value kNone;
  reader(it == state_.end() ? kNone : *it);
}

void FakeAppServer::setState(const std::string& key, base::Value value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_[key] = std::move(value);
}

std::vector<RequestRecord> FakeAppServer::requestLog() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return log_;
}

std::vector<RequestRecord> FakeAppServer::requestsTo(const std::string& path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<RequestRecord> out;
  for (const auto& r : log_)
    if (r.path == path) out.push_back(r);
  return out;
}

void FakeAppServer::clearLog() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  log_.clear();
}

// Replaces invalid UTF-8 in the body instead of throwing.
net::ServerResponse FakeAppServer::json(const base::Value& body, int status) {
  return net::ServerResponse{status, "application/json",
                             body.dump(-1, ' ', false, base::Value::error_handler_t::replace)};
}

net::ServerResponse FakeAppServer::ok(const base::Value& info) {
  return json({{"statusCode", 1}, {"info", info}});
}

// The code goes in the body; the HTTP status stays 200, even for status(0).
net::ServerResponse FakeAppServer::status(int statusCode) {
  return json({{"statusCode", statusCode}});
}

}  // namespace sim
