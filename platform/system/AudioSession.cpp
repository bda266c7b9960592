/*
 * Keeps the session's state in one shared instance and refuses changes while failing_ is set. An
 * interruption is only posted as a notification: active_ stays as it was, so a listener that wants
 * it changed must call setActive().
 */
#include "platform/system/AudioSession.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"

namespace sys {

AudioSession& AudioSession::shared() {
  return *base::SingletonRegistry::get<AudioSession>();
}

bool AudioSession::setCategory(const std::string& category, uint32_t options) {
  if (failing_) return false;
  category_ = category;
  options_ = options;
  return true;
}

bool AudioSession::setActive(bool active) {
  if (failing_) return false;
  active_ = active;
  return true;
}

void AudioSession::interrupt(bool began) {
  base::NotificationCenter::defaultCenter().post(
      kInterruptionNotification,
      base::Value{{"type", began ? kInterruptionBegan : kInterruptionEnded}});
}

}  // namespace sys
