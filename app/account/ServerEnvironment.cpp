/*
 * Picks the servers a registration runs on and keeps the stored "URL" in step with them. fix
 * writes the app-server base and returns the account page; deriveAccountSettings reads that same
 * "URL" back and writes the install link and account page for it, so it has to run after fix for a
 * new pick to show.
 */
#include "app/account/ServerEnvironment.h"

#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

namespace {

AppConfig::EnvironmentSettings settingsForStoredURL() {
  auto config = AppConfig::shared();
  std::string url = store::UserDefaults::standard().stringForKey(SettingsKey::URL);
  return config->isTestBaseURL(url) ? config->testSettings() : config->productionSettings();
}

void writeBase(const std::string& environment) {
  auto& defaults = store::UserDefaults::standard();
  std::string base = AppConfig::shared()->environmentBaseURL(environment);
  if (base.empty()) base::log("config: no app-server base for ", environment);
  defaults.removeObjectForKey(SettingsKey::URL);
  defaults.setString(SettingsKey::URL, base);
}

}  // namespace

std::string ServerEnvironment::nameForChoice(long index) {
  if (index == 1) return kProduction;
  if (index == 0) return kStaging;
  return kDevelopment;
}

std::string ServerEnvironment::fix(const std::string& loginString) {
  auto config = AppConfig::shared();
  // Development and staging differ in their app-server base but share the test account page.
  if (loginString == kDevelopment || loginString == kStaging) {
    writeBase(loginString);
    return config->testSettings().accountPage;
  }
  if (loginString == kProduction) {
    writeBase(kProduction);
    return config->productionSettings().accountPage;
  }
  // No pick, or an unknown name: a stored "URL" is left as it is.
  if (store::UserDefaults::standard().has(SettingsKey::URL)) return config->fixedAccountPage();
  writeBase(kProduction);
  return config->productionSettings().accountPage;
}

void ServerEnvironment::deriveAccountSettings() {
  auto env = settingsForStoredURL();
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(SettingsKey::APPURL, env.installLink);
  defaults.setString(SettingsKey::ITALYURL, env.accountPage);
}
