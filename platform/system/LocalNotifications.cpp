/*
 * Appends notices to a list in the order they are scheduled, whatever their fireDate, and logs
 * without the notice's text.
 */
#include "platform/system/LocalNotifications.h"

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"

namespace sys {

LocalNotifications& LocalNotifications::shared() {
  return *base::SingletonRegistry::get<LocalNotifications>();
}

void LocalNotifications::schedule(LocalNotice notice) {
  base::log("local notice scheduled");
  scheduled_.push_back(std::move(notice));
}

}  // namespace sys
