#pragma once

// The whole app for a fuzz target, made once per process: a sandbox in a temporary folder,
// the run loop on a virtual clock, the fake app server in-process, the simulated radio with
// one wearable, a registered user and the app launched with the wearable bound.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeViewController.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ble/SimulatedRadio.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Driver.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/wearable/SimulatedWearable.h"

namespace fuzzing {

inline constexpr const char* kAppBase = "http://app.fuzz/zuvo/";

inline const std::filesystem::path& fuzzHome() {
  static const auto home =
      std::filesystem::temp_directory_path() / ("zuvo-fuzz-" + std::to_string(::getpid()));
  return home;
}

// The sandbox, loop and quiet log every target needs.
inline std::shared_ptr<base::RunLoop> startWorld() {
  base::setLogSink([](std::string_view) {});
  store::Sandbox::setHome(fuzzHome());
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(fuzzHome(), ec);
  });
  auto loop = std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>());
  base::RunLoop::setMain(loop);
  return loop;
}

struct FuzzApp {
  std::shared_ptr<base::RunLoop> loop;
  std::shared_ptr<sim::FakeAppServer> server = std::make_shared<sim::FakeAppServer>();
  std::shared_ptr<net::InProcessHttpClient> client = std::make_shared<net::InProcessHttpClient>();
  std::shared_ptr<ble::SimulatedRadio> radio = std::make_shared<ble::SimulatedRadio>();
  std::shared_ptr<sim::SimulatedWearable> wearable = std::make_shared<sim::SimulatedWearable>();

  FuzzApp() {
    loop = startWorld();
    client->mount(kAppBase, server);
    net::HttpClient::setShared(client);
    ble::Radio::setShared(radio);
    wearable->placeOn(*radio);
    auto& d = store::UserDefaults::standard();
    d.setString(SettingsKey::URL, kAppBase);
    d.setString(SettingsKey::uuid, QDBaseView::identifierForVendor());
    d.setString(SettingsKey::orig_token, "0123456789abcdef0123456789abcdef");
    d.setString(SettingsKey::registeredWith, "user1@zuvo.example");
    d.setString(SettingsKey::UserIDZuvo, "1");
    d.setString(SettingsKey::PlenzUserID, "1");
    ZuvoBLETool::shareInstance();
    AppDelegate::launchApplication();
    loop->advance(base::seconds(1));
    ui::Driver(AppDelegate::current()->window).tap(text::localized("Measurement_buttonYES"));
    loop->advance(base::seconds(2));
  }

  std::shared_ptr<HomeViewController> home() const {
    auto app = AppDelegate::current();
    return app ? app->home : nullptr;
  }
};

}  // namespace fuzzing
