#pragma once

#include <memory>
#include <string>

#include "platform/net/InProcessHttpClient.h"
#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/FakeAppServer.h"

namespace testing_support {

// The fake app server mounted in-process as the app's HTTP client, with the settings store's
// URL pointing at it, and the fake account server at the configured account pages (it also
// answers the server environments' bases). Make it after the TestEnv (it registers the client
// as a singleton).
class InProcessServers {
 public:
  static constexpr const char* kAppBase = "http://app.test/zuvo/";

  InProcessServers();

  sim::FakeAppServer& app() { return *app_; }
  sim::FakeAccountServer& account() { return *account_; }
  net::InProcessHttpClient& client() { return *client_; }
  std::shared_ptr<sim::FakeAppServer> appPtr() const { return app_; }

 private:
  std::shared_ptr<sim::FakeAppServer> app_;
  std::shared_ptr<sim::FakeAccountServer> account_;
  std::shared_ptr<net::InProcessHttpClient> client_;
};

// Mounts the account server at the host of every configured account page (checking tokens
// with the configured salt) and, when given, the app server at every environment's base.
void mountAccountServer(net::InProcessHttpClient& client,
                        const std::shared_ptr<sim::FakeAccountServer>& account,
                        const std::shared_ptr<sim::FakeAppServer>& app);

}  // namespace testing_support
