/*
 * Decides whether one more text may go, using a count and a window start held as texts in the
 * settings store. admit() settles the window first, then raises the count, and says yes only after
 * remember() has copied both keys under the account and reported them saved. recordFailure()
 * belongs after an admit() that returned true. Instances hold only the two key names, so separate
 * ones built with the same keys share one count. restoreAccount() runs the other way, from the
 * account's copy to the top-level keys.
 */
#include "app/sos/SmsDailyCap.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/GuardianSettings.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

namespace {

// The kept counts of the logged-in account (an object), or null.
base::Value keptOfAccount() {
  auto& defaults = store::UserDefaults::standard();
  base::Value all = defaults.objectForKey(SettingsKey::SmsCountsByUser);
  auto it = all.is_object() ? all.find(defaults.stringForKey(SettingsKey::UserIDZuvo)) : all.end();
  return all.is_object() && it != all.end() && it->is_object() ? *it : base::Value();
}

// The key's text: the top-level one, or the one kept for the logged-in account when the
// top-level key is gone (a damaged settings file loses a key, the account's copy may remain).
std::optional<std::string> storedText(const std::string& key) {
  auto& defaults = store::UserDefaults::standard();
  if (defaults.has(key)) return defaults.stringForKey(key);
  const base::Value kept = keptOfAccount();
  auto it = kept.is_object() ? kept.find(key) : kept.end();
  if (it == kept.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A negative stored count reads as 0; otherwise "-5" would let eight texts through before the
// limit of 3.
int64_t countOf(const std::string& key) {
  auto text = storedText(key);
  return text ? std::max<int64_t>(0, GuardianSettings::integerValue(*text)) : 0;
}

std::optional<int64_t> timeOf(const std::string& key) {
  std::string text = storedText(key).value_or("");
  // A time that is not a number is no known start (not the start of the epoch).
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  return GuardianSettings::integerValue(text);
}

int64_t secondsOf(base::TimePoint now) {
  return GuardianSettings::integerValue(QDBaseView::getTimestamp(now));
}

}  // namespace

bool SmsDailyCap::admit(base::TimePoint now, bool* storageFull) const {
  if (storageFull) *storageFull = false;
  auto& defaults = store::UserDefaults::standard();
  const int64_t nowSeconds = secondsOf(now);
  int64_t count = countOf(countKey_);
  auto since = timeOf(timeKey_);
  // The window ends exactly at 86400 seconds: a start of 1000 has passed at 87400 but not at
  // 87399.
  if (since && *since <= nowSeconds && nowSeconds - *since >= kWindowSeconds) {
    // The window has passed: a new one starts with this text.
    count = 0;
    defaults.setString(timeKey_, std::to_string(nowSeconds));
  } else if (!since || *since > nowSeconds) {
    // No known start: the window starts now and keeps what was counted.
    defaults.setString(timeKey_, std::to_string(nowSeconds));
  }
  // The count is written back even on a refusal, because it may have been read from the account's
  // copy. remember() copies the top-level keys and erases what is missing there, so the kept count
  // would be lost without this write.
  if (count >= kLimit) {
    defaults.setString(countKey_, std::to_string(count));
    remember();
    return false;
  }
  defaults.setString(countKey_, std::to_string(count + 1));
  // A failed save undoes the step: with a count of 1, the key goes to 2 and back to 1, so the
  // unsent text takes no place.
  if (!remember()) {
    defaults.setString(countKey_, std::to_string(count));
    remember();
    base::log("SMS cap: the count of texts could not be saved (the phone's storage is full); ",
              "the text is not sent");
    if (storageFull) *storageFull = true;
    return false;
  }
  return true;
}

void SmsDailyCap::recordFailure() const {
  auto& defaults = store::UserDefaults::standard();
  int64_t count = countOf(countKey_);
  // Only the count moves, never the window start, and it stops at 0.
  defaults.setString(countKey_, std::to_string(std::max<int64_t>(0, count - 1)));
  remember();
}

void SmsDailyCap::startAgainIfElapsed(base::TimePoint now) const {
  auto since = timeOf(timeKey_);
  const int64_t nowSeconds = secondsOf(now);
  if (!since || *since > nowSeconds || nowSeconds - *since < kWindowSeconds) return;
  auto& defaults = store::UserDefaults::standard();
  defaults.setString(countKey_, "0");
  // With the time gone from both places, the next admit() opens a window at its own moment.
  // remember() has to follow the removal, or timeOf() would still find the old start in the
  // account's copy.
  defaults.removeObjectForKey(timeKey_);
  remember();
}

void SmsDailyCap::restoreAccount() const {
  auto& defaults = store::UserDefaults::standard();
  const base::Value kept = keptOfAccount();
  // Reads the account's copy only; storedText() would prefer the top-level keys, which may still
  // hold another account's values.
  auto textOf = [&kept](const std::string& key) -> std::optional<std::string> {
    if (!kept.is_object()) return std::nullopt;
    auto it = kept.find(key);
    if (it == kept.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  defaults.setString(countKey_, textOf(countKey_).value_or("0"));
  if (auto time = textOf(timeKey_))
    defaults.setString(timeKey_, *time);
  else
    defaults.removeObjectForKey(timeKey_);
}

bool SmsDailyCap::remember() const {
  auto& defaults = store::UserDefaults::standard();
  const std::string user = defaults.stringForKey(SettingsKey::UserIDZuvo);
  // Without a logged-in user there is no account to copy to, so only the save itself counts.
  if (user.empty()) return defaults.synchronize();
  base::Value all = defaults.objectForKey(SettingsKey::SmsCountsByUser);
  if (!all.is_object()) all = base::Value::object();
  base::Value& mine = all[user];
  if (!mine.is_object()) mine = base::Value::object();
  // A missing key is erased from the copy too, so that a removed window start does not come back
  // later.
  for (const std::string* key : {&countKey_, &timeKey_}) {
    if (defaults.has(*key))
      mine[*key] = defaults.stringForKey(*key);
    else
      mine.erase(*key);
  }
  return defaults.setObject(SettingsKey::SmsCountsByUser, all);
}
