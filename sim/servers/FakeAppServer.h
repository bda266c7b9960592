#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/net/HttpHandler.h"

namespace sim {

// One request as the fake server received it.
struct RequestRecord {
  struct FileInfo {
    std::string name;
    std::string fileName;
    size_t size = 0;
  };
  std::string method;
  std::string path;
  net::Fields fields;
  net::Fields headers;
  std::vector<FileInfo> files;

  std::string field(const std::string& name) const;
  std::string header(const std::string& name) const;
};

// The app server, faked: a table of endpoint paths ("versionUpdateIOS.do") to handlers, a
// JSON object of in-memory state the handlers share, and a log of every request. Safe to call
// from the loopback server's threads.
class FakeAppServer : public net::HttpHandler {
 public:
  using Route = std::function<net::ServerResponse(const net::ServerRequest&, FakeAppServer&)>;

  FakeAppServer();

  // State key of a fixed answer of "versionUpdateIOS.do" (a JSON object, such as
  // {"statusCode": 200007, "updateFlag": 1}); without it the answer follows
  // "latestAppVersion": 200007 when that is newer than the app's version, else 200008.
  static constexpr const char* kVersionReplyKey = "versionUpdate.reply";

  // Adds or replaces the handler of an endpoint path.
  void route(const std::string& path, Route handler);
  bool hasRoute(const std::string& path) const;

  net::ServerResponse handle(const net::ServerRequest& request) override;

  // Until cleared, the endpoint answers with this status and a body that is not JSON.
  void failPath(const std::string& path, int status = 500);
  void clearFailures();

  // The shared state; handlers reach it through the server they are given.
  base::Value state(const std::string& key) const;
  void setState(const std::string& key, base::Value value);
  // Reads a state value in place (no copy), under the server's lock.
  void readState(const std::string& key,
                 const std::function<void(const base::Value&)>& reader) const;

  std::vector<RequestRecord> requestLog() const;
  std::vector<RequestRecord> requestsTo(const std::string& path) const;
  void clearLog();

  // Reply helpers: a JSON body; the app server's success form {"statusCode": 1, "info": ...}.
  static net::ServerResponse json(const base::Value& body, int status = 200);
  static net::ServerResponse ok(const base::Value& info = base::Value::object());
  static net::ServerResponse status(int statusCode);

 private:
  mutable std::recursive_mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> failures_;
  base::Value state_ = base::Value::object();
  std::vector<RequestRecord> log_;
};

}  // namespace sim
