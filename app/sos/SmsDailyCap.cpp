#include "app/sos/SmsDailyCap.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/core/QDBaseView.h"
#include "app/sos/GuardianSettings.h"
#include "platform/store/UserDefaults.h"

namespace {

int64_t countOf(const std::string& key) {
  auto& defaults = store::UserDefaults::standard();
  if (!defaults.has(key)) return 0;
  return std::max<int64_t>(0, GuardianSettings::integerValue(defaults.stringForKey(key)));
}

std::optional<int64_t> timeOf(const std::string& key) {
  auto& defaults = store::UserDefaults::standard();
  std::string text = defaults.has(key) ? defaults.stringForKey(key) : "";
  // A time that is not a number is no known start (not the start of the epoch).
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  return GuardianSettings::integerValue(text);
}

int64_t secondsOf(base::TimePoint now) {
  return GuardianSettings::integerValue(QDBaseView::getTimestamp(now));
}

}  // namespace

bool SmsDailyCap::admit(base::TimePoint now) const {
  auto& defaults = store::UserDefaults::standard();
  const int64_t nowSeconds = secondsOf(now);
  int64_t count = countOf(countKey_);
  auto since = timeOf(timeKey_);
  if (since && *since <= nowSeconds && nowSeconds - *since >= kWindowSeconds) {
    // The window has passed: a new one starts with this text.
    count = 0;
    defaults.setString(timeKey_, std::to_string(nowSeconds));
  } else if (!since || *since > nowSeconds) {
    // No known start: the window starts now and keeps what was counted.
    defaults.setString(timeKey_, std::to_string(nowSeconds));
  }
  if (count >= kLimit) {
    defaults.setString(countKey_, std::to_string(count));
    return false;
  }
  defaults.setString(countKey_, std::to_string(count + 1));
  return true;
}

void SmsDailyCap::recordFailure() const {
  auto& defaults = store::UserDefaults::standard();
  int64_t count = countOf(countKey_);
  defaults.setString(countKey_, std::to_string(std::max<int64_t>(0, count - 1)));
}

void SmsDailyCap::startAgainIfElapsed(base::TimePoint now) const {
  auto since = timeOf(timeKey_);
  const int64_t nowSeconds = secondsOf(now);
  if (!since || *since > nowSeconds || nowSeconds - *since < kWindowSeconds) return;
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(countKey_, "0");
  defaults.removeObjectForKey(timeKey_);
}
