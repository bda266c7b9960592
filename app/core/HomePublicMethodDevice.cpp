#include <set>

#include "app/core/HomePublicMethod.h"
#include "app/core/QDBaseView.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/text/Localization.h"

namespace {

// Which low-battery levels were noticed in this run; kept by the registry so a fresh run (or
// test) starts with none.
struct LowBatteryNoticeMemory {
  std::set<int64_t> noticed;
};

}  // namespace

void HomePublicMethod::batteryNotify(int64_t level) {
  if (level != 30 && level != 15 && level != 10 && level != 5) return;
  auto memory = base::SingletonRegistry::get<LowBatteryNoticeMemory>();
  if (!memory->noticed.insert(level).second) return;
  QDBaseView::scheduleLocalNotification(text::localized("set_localNotification_battery1") + " " +
                                        std::to_string(level) +
                                        text::localized("set_localNotification_battery2"));
}
