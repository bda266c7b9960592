/*
 * Keeps a list of finished log-in spans in the user defaults and searches it for the account a
 * measuring time belongs to. recordLogOut appends the entries that otherAccountAt reads, so both
 * rely on the same three entry keys. recordLogOut takes the user id and log-in time from the
 * defaults, so it must run before a log-out clears them.
 */
#include "app/core/LoginSessions.h"

#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/base/Value.h"
#include "platform/store/UserDefaults.h"

namespace {

constexpr const char* kUser = "UserIDZuvo";
constexpr const char* kFrom = "LoginTime";
constexpr const char* kTo = "LogoutTime";

// Refuses fractions and text instead of converting them, so a damaged entry is skipped and not
// read as a wrong span.
std::optional<int64_t> wholeNumber(const base::Value& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

}  // namespace

void LoginSessions::recordLogOut(int64_t now) {
  auto& defaults = store::UserDefaults::standard();
  const std::string user = defaults.stringForKey(SettingsKey::UserIDZuvo);
  if (user.empty()) return;
  base::Value sessions = defaults.objectForKey(SettingsKey::LoggedOutSessions);
  // A missing or malformed value is replaced by a new list, to which the entry can be appended.
  if (!sessions.is_array()) sessions = base::Value::array();
  const int64_t from =
      defaults.has(SettingsKey::LoginTime) ? defaults.integerForKey(SettingsKey::LoginTime) : 0;
  sessions.push_back({{kUser, user}, {kFrom, from}, {kTo, now}});
  defaults.setObject(SettingsKey::LoggedOutSessions, sessions);
}

std::optional<std::string> LoginSessions::otherAccountAt(int64_t measured) {
  const auto& defaults = store::UserDefaults::standard();
  // The current session enters the list only at log-out, so times from its start onward are
  // settled here first.
  if (defaults.has(SettingsKey::LoginTime) &&
      measured >= defaults.integerForKey(SettingsKey::LoginTime))
    return std::nullopt;
  const std::string me = defaults.stringForKey(SettingsKey::UserIDZuvo);
  const base::Value sessions = defaults.objectForKey(SettingsKey::LoggedOutSessions);
  if (!sessions.is_array()) return std::nullopt;
  for (const auto& s : sessions) {
    const auto user = s.is_object() && s.contains(kUser) && s[kUser].is_string()
                          ? std::optional<std::string>(s[kUser].get<std::string>())
                          : std::nullopt;
    const auto from = s.is_object() && s.contains(kFrom) ? wholeNumber(s[kFrom]) : std::nullopt;
    const auto to = s.is_object() && s.contains(kTo) ? wholeNumber(s[kTo]) : std::nullopt;
    if (!user || !from || !to) {
      base::log("log-in sessions: an entry that is not an account and its span; ignored");
      continue;
    }
    // The end is exclusive: in a span from 100 to 200, 199 matches and 200 does not. The earliest
    // appended match wins.
    if (*user != me && measured >= *from && measured < *to) return user;
  }
  return std::nullopt;
}
