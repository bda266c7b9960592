/*
 * Sends a notice through the function held in one shared slot, if any.
 */
#include "app/core/NoticePoster.h"

#include "platform/base/NotificationCenter.h"

std::function<void(const std::string&)>& noticePoster() {
  // Built empty on first call, so installing a poster needs no static initialization order.
  static std::function<void(const std::string&)> poster;
  return poster;
}

void postNotice(const std::string& name) {
  if (auto& poster = noticePoster()) {
    poster(name);
  } else {
    base::NotificationCenter::defaultCenter().post(name);
  }
}
