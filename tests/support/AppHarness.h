#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dashboard/HomeViewController.h"
#include "app/device/ZuvoBLETool.h"
#include "app/shell/AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ble/SimulatedRadio.h"
#include "platform/net/InProcessHttpClient.h"
#include "platform/ui/Driver.h"
#include "sim/servers/FakeAccountServer.h"
#include "sim/servers/FakeAppServer.h"
#include "sim/wearable/SimulatedWearable.h"
#include "tests/support/TestEnv.h"

namespace testing_support {

// The whole app in the TestEnv's sandbox on its virtual clock: the fake app server (at the
// harness base and at every server environment's base) and the fake account server mounted
// in-process, the phone's radio with one simulated wearable in range, the phone's vendor
// identifier fixed, and the app launched through its app delegate. A record of every
// notification posted is kept. Screens are read and tapped through driver().
//
//   TestEnv env;
//   AppHarness app(env);          // a registered user (user 1, maker account 1)
//   app.launch();
//   env.advance(1);               // scan, connect, the wearable's bind request
//   app.driver().tap(text::localized("Measurement_buttonYES"));
class AppHarness {
 public:
  static constexpr const char* kVendorIdentifier = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  static constexpr sim::SimulatedWearable::PhoneIdentity kPhoneIdentity{0x8B, 0x86, 0xD0, 0x2D};
  static constexpr const char* kUserId = "1";
  static constexpr const char* kMakerId = "1";
  static constexpr const char* kRegisteredWith = "user1@zuvo.example";

  struct Options {
    bool registered = true;  // the settings a registration writes
    bool wearable = true;    // one simulated wearable in range
    sim::WearableConfig wearableConfig = {};
  };

  explicit AppHarness(TestEnv& env);
  AppHarness(TestEnv& env, Options options);
  ~AppHarness();

  // Writes the settings a finished registration leaves (user and maker ids, server URL,
  // vendor identifier, token, registered address).
  static void registerUser(const std::string& userId = kUserId,
                           const std::string& makerId = kMakerId);

  // Starts the app (launch and the first turn of the run loop).
  void launch();
  // Ends the app as a process end would (every shared object of the app is dropped; the
  // sandbox, the settings file, the servers, the radio and the wearable stay; requests the
  // client holds are lost) and launches it again.
  void restart();

  // From a launched app with the wearable in range and no binding: the wearable's bind
  // request, Yes on the question, the follow-up frames and the battery report. False when no
  // question came.
  bool bindWearable();

  // The person leaves the app and comes back.
  void enterBackground();
  void enterForeground();

  std::shared_ptr<AppDelegate> app() const { return AppDelegate::current(); }
  std::shared_ptr<HomeViewController> home() const;
  std::shared_ptr<ZuvoBLETool> tool() const { return ZuvoBLETool::shareInstance(); }
  ui::Driver& driver() { return *driver_; }
  // The screen as text lines, joined by newlines.
  std::string screen() { return driver_->dumpText(); }

  static constexpr const char* kAppBase = "http://app.test/zuvo/";
  sim::FakeAppServer& server() { return *server_; }
  // The maker's account server, mounted at the host of the configured account pages; it
  // checks the registration token against the configured salt.
  sim::FakeAccountServer& accountServer() { return *account_; }
  net::InProcessHttpClient& httpClient() { return *client_; }
  ble::SimulatedRadio& radio() { return *radio_; }
  sim::SimulatedWearable& wearable() { return *wearable_; }
  std::shared_ptr<sim::SimulatedWearable> addWearable(sim::WearableConfig config);

  // Notifications posted since launch (or the last clear), by name.
  std::vector<std::string> posted() const;
  size_t count(const std::string& name) const;
  void clearPosted() { posted_->clear(); }

 private:
  void installWorld();

  TestEnv& env_;
  Options options_;
  std::shared_ptr<sim::FakeAppServer> server_;
  std::shared_ptr<sim::FakeAccountServer> account_;
  std::shared_ptr<net::InProcessHttpClient> client_;
  std::shared_ptr<ble::SimulatedRadio> radio_;
  std::shared_ptr<sim::SimulatedWearable> wearable_;
  std::vector<std::shared_ptr<sim::SimulatedWearable>> others_;
  std::unique_ptr<ui::Driver> driver_;
  std::shared_ptr<std::vector<std::string>> posted_;
  base::Observation recorder_;
};

}  // namespace testing_support
