#pragma once

// The app world the data benchmarks run in: a fresh app in a temporary sandbox on a virtual
// clock, with the fake app server mounted in-process, and the records they queue.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/base/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "sim/servers/FakeAppServer.h"

namespace bench {

inline constexpr const char* kBase = "http://app.bench/zuvo/";

// Logs are silenced; user "7" is signed in against kBase. With `offline` the app starts
// without a network, so measurements go to the offline queue.
class AppWorld {
 public:
  explicit AppWorld(bool offline = false) {
    base::setLogSink([](std::string_view) {});
    base::SingletonRegistry::resetAll();
    loop_ = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
    base::RunLoop::setMain(loop_);
    std::random_device rd;
    home_ = std::filesystem::temp_directory_path() / ("zuvo-bench-" + std::to_string(rd()));
    store::Sandbox::setHome(home_);
    app_ = std::make_shared<sim::FakeAppServer>();
    client_ = std::make_shared<net::InProcessHttpClient>();
    client_->mount(kBase, app_);
    net::HttpClient::setShared(client_);
    auto& d = store::UserDefaults::standard();
    d.setString(SettingsKey::URL, kBase);
    d.setString(SettingsKey::UserIDZuvo, "7");
    if (offline) net()->netType = 0;
  }
  ~AppWorld() {
    net::HttpClient::setShared(nullptr);
    base::SingletonRegistry::resetAll();
    base::RunLoop::setMain(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    base::setLogSink(nullptr);
  }
  AppWorld(const AppWorld&) = delete;
  AppWorld& operator=(const AppWorld&) = delete;

  std::shared_ptr<NetworkService> net() { return NetworkService::shareServeUtil(); }
  base::RunLoop& loop() { return *loop_; }
  sim::FakeAppServer& app() { return *app_; }

 private:
  std::shared_ptr<base::RunLoop> loop_;
  std::filesystem::path home_;
  std::shared_ptr<sim::FakeAppServer> app_;
  std::shared_ptr<net::InProcessHttpClient> client_;
};

// The i-th heart-rate measurement of a run a minute apart, as the offline queue keeps it.
inline base::Value heartRateRecord(int i) {
  return base::Value{{"cmd", "Heart Rate"},
                     {"time", std::to_string(1456759800000LL + i * 60000LL)},
                     {"value", std::to_string(60 + i % 40)},
                     {"rating", "100"},
                     {"latitude", "45.4642"},
                     {"longitude", "9.1900"}};
}

}  // namespace bench
