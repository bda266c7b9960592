/*
 * Mounts both fake servers on one in-process client before sharing it, then stores the app
 * server's base as the URL setting.
 */
#include "tests/support/FakeServers.h"

#include "platform/store/UserDefaults.h"

namespace testing_support {

InProcessServers::InProcessServers()
    : app_(std::make_shared<sim::FakeAppServer>()),
      account_(std::make_shared<sim::FakeAccountServer>()),
      client_(std::make_shared<net::InProcessHttpClient>()) {
  client_->mount(kAppBase, app_);
  mountAccountServer(*client_, account_, app_);
  net::HttpClient::setShared(client_);
  store::UserDefaults::standard().setString("URL", kAppBase);
}

}  // namespace testing_support
