/*
 * Copies the install link, account page and push key of the matching server environment into the
 * settings store. Nothing here follows later changes of the stored URL, so this has to run again
 * after one.
 */
#include "app/core/HomePublicMethod.h"

#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"

void HomePublicMethod::setURL() {
  auto& defaults = store::UserDefaults::standard();
  auto config = AppConfig::shared();
  AppConfig::EnvironmentSettings env =
      config->isTestBaseURL(defaults.stringForKey(SettingsKey::URL)) ? config->testSettings()
                                                                     : config->productionSettings();
  defaults.setString(SettingsKey::APPURL, env.installLink);
  defaults.setString(SettingsKey::ITALYURL, env.accountPage);
  defaults.setString(SettingsKey::PUSHAPPKEY, env.pushAppKey);
}
