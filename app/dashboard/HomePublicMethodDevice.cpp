#include <set>

#include "app/dashboard/HomePublicMethod.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/system/LocalNotifications.h"
#include "platform/text/Localization.h"

namespace {

// Which low-battery levels were noticed in this run; kept by the registry so a fresh run (or
// test) starts with none.
struct LowBatteryNoticeMemory {
  std::set<int64_t> noticed;
};

// An immediate local notice with the text as body and {"infoID": text}, the default sound, and
// the icon badge raised by one.
void scheduleLocalNotification(const std::string& text) {
  auto& notices = sys::LocalNotifications::shared();
  int badge = notices.badge();
  notices.setBadge(badge <= -2 ? 0 : badge + 1);
  sys::LocalNotice notice;
  notice.body = text;
  notice.userInfo = base::Value{{"infoID", text}};
  notice.sound = "default";
  notice.fireDate = base::RunLoop::main().now();
  notices.schedule(std::move(notice));
}

}  // namespace

void HomePublicMethod::batteryNotify(int64_t level) {
  if (level != 30 && level != 15 && level != 10 && level != 5) return;
  auto memory = base::SingletonRegistry::get<LowBatteryNoticeMemory>();
  if (!memory->noticed.insert(level).second) return;
  scheduleLocalNotification(text::localized("set_localNotification_battery1") + " " +
                            std::to_string(level) +
                            text::localized("set_localNotification_battery2"));
}
