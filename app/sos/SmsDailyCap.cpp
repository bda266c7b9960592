#include "app/sos/SmsDailyCap.h"

#include "app/core/QDBaseView.h"
#include "app/sos/GuardianSettings.h"
#include "platform/store/UserDefaults.h"

namespace {
int64_t integerOf(const std::string& key) {
  return GuardianSettings::integerValue(store::UserDefaults::standard().stringForKey(key));
}
}  // namespace

bool SmsDailyCap::admit(base::TimePoint now) const {
  auto& defaults = store::UserDefaults::standard();
  int64_t count = defaults.has(countKey_) ? integerOf(countKey_) : 0;
  int64_t nowSeconds = GuardianSettings::integerValue(QDBaseView::getTimestamp(now));
  if (count < kLimit) {
    if (!defaults.has(countKey_)) defaults.setString(timeKey_, std::to_string(nowSeconds));
    return true;
  }
  int64_t since = defaults.has(timeKey_) ? integerOf(timeKey_) : 0;
  if (nowSeconds - since < kWindowSeconds) return false;
  defaults.setString(timeKey_, std::to_string(nowSeconds));
  defaults.setString(countKey_, "0");
  return true;
}

void SmsDailyCap::recordSuccess() const {
  auto& defaults = store::UserDefaults::standard();
  int64_t count = defaults.has(countKey_) ? integerOf(countKey_) : 0;
  defaults.setString(countKey_, std::to_string(count + 1));
}
