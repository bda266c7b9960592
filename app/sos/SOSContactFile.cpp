#include "app/sos/SOSContactFile.h"

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/store/UserDefaults.h"

std::string SOSContactFile::contactFileName() {
  return NetworkService::perUserFileName(
      store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), kFileName);
}
