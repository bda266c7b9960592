/*
 * Builds the world the app runs in, and starts, restarts and drives the app inside it. The
 * constructor mounts the fake servers on an in-process client, installs client and radio as the
 * shared ones, and writes the identifiers and settings the app will read; launch() then brings up
 * the app and the driver that taps its window. The harness itself owns the servers, radio and
 * wearables, so they outlive a reset of the app's shared objects. Time moves only through the
 * TestEnv, so methods that wait advance its clock.
 */
#include "tests/support/AppHarness.h"

#include "tests/support/FakeServers.h"

#include <algorithm>
#include <filesystem>

#include "app/core/AppConfig.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/BackgroundExecution.h"
#include "platform/text/Digest.h"
#include "platform/text/Localization.h"
#include "sim/servers/MakerAccountLinks.h"

namespace testing_support {

// Gives the fake account server the salts from the app's own configuration, so that both sides
// compute the same tokens and signatures, then mounts it wherever the configuration points.
void mountAccountServer(net::InProcessHttpClient& client,
                        const std::shared_ptr<sim::FakeAccountServer>& account,
                        const std::shared_ptr<sim::FakeAppServer>& app) {
  auto config = AppConfig::shared();
  account->setSalt(config->registrationSalt());
  sim::MakerAccountLinks::setSignSalt(*account, config->makerSignSalt());
  for (const std::string& page :
       {config->testSettings().accountPage, config->productionSettings().accountPage,
        config->fixedAccountPage()}) {
    size_t slash = page.rfind('/');
    if (slash != std::string::npos) client.mount(page.substr(0, slash + 1), account);
  }
  // A caller may pass no app server and get the account server alone.
  if (!app) return;
  for (const auto& name : config->environmentNames()) {
    std::string base = config->environmentBaseURL(name);
    if (!base.empty()) client.mount(base, app);
  }
}

AppHarness::AppHarness(TestEnv& env) : AppHarness(env, Options{}) {}

AppHarness::AppHarness(TestEnv& env, Options options)
    : env_(env),
      options_(std::move(options)),
      server_(std::make_shared<sim::FakeAppServer>()),
      account_(std::make_shared<sim::FakeAccountServer>()),
      client_(std::make_shared<net::InProcessHttpClient>()),
      radio_(std::make_shared<ble::SimulatedRadio>()),
      posted_(std::make_shared<std::vector<std::string>>()) {
  // Mounted separately because registerUser() writes this base as the server URL.
  client_->mount(kAppBase, server_);
  mountAccountServer(*client_, account_, server_);
  installWorld();
  // The phone's identifiers, as a first run would have saved them.
  std::filesystem::create_directories(store::Sandbox::library());
  base::Value ids = {{"vendor", kVendorIdentifier},
                     {"advertising", "0F9619FF-8B86-D011-B42D-00C04FC964FF"}};
  store::writeFileAtomically(store::Sandbox::library() / "DeviceIdentifiers.json", ids.dump());
  if (options_.wearable) {
    wearable_ = std::make_shared<sim::SimulatedWearable>(options_.wearableConfig);
    wearable_->placeOn(*radio_);
  }
  // Comes after the identifiers are written, because the saved token is derived from the vendor
  // identifier. Without the wearable option wearable_ stays null, and wearable() must not be
  // called.
  if (options_.registered) registerUser();
}

AppHarness::~AppHarness() {
  // The observer and the driver are tied to the app's objects, so they are released before those
  // are dropped.
  recorder_.reset();
  driver_.reset();
  // The app goes before the world it talks to.
  base::SingletonRegistry::resetAll();
}

// Also called by restart(), since the registry reset drops the shared objects the app finds its
// world through.
void AppHarness::installWorld() {
  ble::Radio::setShared(radio_);
  net::HttpClient::setShared(client_);
  // The observer holds its own share of the list and does not need the harness itself.
  auto posted = posted_;
  recorder_ = base::NotificationCenter::defaultCenter().addObserver(
      "", [posted](const base::Notification& n) { posted->push_back(n.name); });
}

void AppHarness::registerUser(const std::string& userId, const std::string& makerId) {
  auto& defaults = store::UserDefaults::standard();
  std::string vendor = QDBaseView::identifierForVendor();
  defaults.setString(SettingsKey::URL, kAppBase);
  defaults.setString(SettingsKey::uuid, vendor);
  // The token is the MD5 of the salt followed by the vendor identifier, in that order. The account
  // server was given the same salt, so it can check it.
  defaults.setString(SettingsKey::orig_token,
                     text::md5Hex(AppConfig::shared()->registrationSalt() + vendor));
  defaults.setString(SettingsKey::registeredWith, kRegisteredWith);
  defaults.setString(SettingsKey::UserIDZuvo, userId);
  defaults.setString(SettingsKey::PlenzUserID, makerId);
}

void AppHarness::launch() {
  // As in the host, the BLE manager is up before the app, so it knows the phone's Bluetooth
  // state when the home screen first scans.
  ZuvoBLETool::shareInstance();
  AppDelegate::launchApplication();
  // The window exists only once the app is launched, so the driver is made after it.
  driver_ = std::make_unique<ui::Driver>(app()->window);
  env_.runUntilIdle();
}

void AppHarness::restart() {
  // The connections of the process end with it: a held reply never comes.
  client_->dropHeld();
  driver_.reset();
  recorder_.reset();
  base::SingletonRegistry::resetAll();
  // Lets work left over from the old process run out before the new one starts. The record of
  // notifications is not cleared and goes on across the restart.
  env_.runUntilIdle();
  installWorld();
  launch();
}

// Needs launch() first, as that makes the driver. The first second covers scan, connection and the
// bind request, the next two the frames after the answer. It also returns false when Yes was
// tapped but the tool is not bound afterwards.
bool AppHarness::bindWearable() {
  env_.advance(1);
  if (!driver_->tap(text::localized("Measurement_buttonYES"))) return false;
  env_.advance(2);
  return tool()->isBind;
}

void AppHarness::enterBackground() {
  // The flag is set before the app is told, so its handlers already see the background state.
  // enterForeground() runs the two steps in reverse order.
  sys::BackgroundExecution::shared().setInBackground(true);
  ui::Application::shared()->enterBackground();
  env_.runUntilIdle();
}

void AppHarness::enterForeground() {
  ui::Application::shared()->enterForeground();
  sys::BackgroundExecution::shared().setInBackground(false);
  env_.runUntilIdle();
}

std::shared_ptr<HomeViewController> AppHarness::home() const {
  // Null when no app is running, for example before launch().
  auto delegate = app();
  return delegate ? delegate->home : nullptr;
}

// Adds a further wearable on the same radio, while wearable() still means the first. The harness
// keeps a share, so the caller may drop the returned pointer.
std::shared_ptr<sim::SimulatedWearable> AppHarness::addWearable(sim::WearableConfig config) {
  auto w = std::make_shared<sim::SimulatedWearable>(std::move(config));
  w->placeOn(*radio_);
  others_.push_back(w);
  return w;
}

// Returns a copy, so notifications posted later do not change what the caller holds.
std::vector<std::string> AppHarness::posted() const {
  return *posted_;
}

size_t AppHarness::count(const std::string& name) const {
  return std::count(posted_->begin(), posted_->end(), name);
}

}  // namespace testing_support
