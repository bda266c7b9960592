#pragma once

#include <memory>
#include <string>

#include "platform/net/InProcessHttpClient.h"
#include "sim/servers/FakeAppServer.h"

namespace testing_support {

// The fake app server mounted in-process as the app's HTTP client, with the settings store's
// URL pointing at it. Make it after the TestEnv (it registers the client as a singleton).
class InProcessServers {
 public:
  static constexpr const char* kAppBase = "http://app.test/zuvo/";

  InProcessServers();

  sim::FakeAppServer& app() { return *app_; }
  net::InProcessHttpClient& client() { return *client_; }
  std::shared_ptr<sim::FakeAppServer> appPtr() const { return app_; }

 private:
  std::shared_ptr<sim::FakeAppServer> app_;
  std::shared_ptr<net::InProcessHttpClient> client_;
};

}  // namespace testing_support
