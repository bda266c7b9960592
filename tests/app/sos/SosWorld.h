#pragma once

// The SOS tests' world: the app with a bound wearable, the fake SMS gateway mounted at the
// configured address, the user's profile and urgent contacts on the fake app server, and a
// fresh outbox.

#include <memory>
#include <string>
#include <vector>

#include "app/account/SettingsViewController.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/Outbox.h"
#include "platform/text/Localization.h"
#include "platform/ui/NavigationController.h"
#include "sim/servers/FakeSmsGateway.h"
#include "sim/servers/SosEndpoints.h"
#include "tests/support/AppHarness.h"

namespace sos_test {

inline std::string L(const char* key) {
  return text::localized(key);
}

constexpr const char* kGatewayBase = "https://sms.zuvo-maker.example/";

class SosWorld : public testing_support::EnvTest {
 public:
  void SetUp() override {
    app.httpClient().mount(kGatewayBase, gateway);
    defaults().setObject(SettingsKey::PersonInfomation, {{"name", "Ada"},
                                                         {"surname", "Rossi"},
                                                         {"phoneNumber", "3330001111"},
                                                         {"email", "ada@example.com"}});
  }

  store::UserDefaults& defaults() { return store::UserDefaults::standard(); }
  sim::FakeAppServer& server() { return app.server(); }

  void addContact(const std::string& name, const std::string& prefix, const std::string& phone,
                  const std::string& email) {
    sim::SosEndpoints::addContact(server(), testing_support::AppHarness::kUserId, name, phone,
                                  email, prefix);
  }
  // Launches the app (its home screen downloads the contacts) and binds the wearable.
  void startBound() {
    app.launch();
    ASSERT_TRUE(app.bindWearable());
    env.advance(1);
    sys::LocalNotifications::shared().cancelAll();
    sys::Outbox::shared().clear();
  }
  void storePosition(const std::string& lat, const std::string& lon, const std::string& address) {
    defaults().setObject(SettingsKey::addressDic,
                         {{"latitude", lat}, {"longitude", lon}, {"address", address}});
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const auto& n : sys::LocalNotifications::shared().scheduled()) out.push_back(n.body);
    return out;
  }
  // Log-out from the settings screen, answered Yes.
  void logOut() {
    auto settings = std::make_shared<SettingsViewController>();
    app.app()->sideMenuViewController->presentViewController(
        ui::NavigationController::make(settings), false);
    env.runUntilIdle();
    ASSERT_TRUE(app.driver().tap(L("set_exit")));
    env.runUntilIdle();
    ASSERT_TRUE(settings->dialog);
    settings->customViewDidDismiss(*settings->dialog, 1);
    env.runUntilIdle();
  }
  // Another account's log-in, as the registration screen leaves it.
  void logIn(const std::string& user) {
    testing_support::AppHarness::registerUser(user, user);
    defaults().setString(SettingsKey::registeredWith, "user" + user + "@zuvo.example");
    base::NotificationCenter::defaultCenter().post("loginHomePage");
    env.advance(2);
  }
  std::vector<sys::OutboxMessage> outbox(const std::string& kind) const {
    return sys::Outbox::shared().messages(kind);
  }

  testing_support::AppHarness app{env};
  std::shared_ptr<sim::FakeSmsGateway> gateway = std::make_shared<sim::FakeSmsGateway>();
};

}  // namespace sos_test
