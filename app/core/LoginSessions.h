#pragma once

// Which account was logged in on this phone when the wearable measured something. Every
// log-out keeps, under "LoggedOutSessions" (log-out keeps that key), the account's id and the
// span it was logged in, so a record the wearable delivers late (the rest of a night, a
// measurement it held while out of range) goes to the account it was measured for: never to
// another one, and not lost to the account that logs out and in again or that wore the
// wristband before it registered.

#include <cstdint>
#include <optional>
#include <string>

class LoginSessions {
 public:
  // At log-out: the stored user was logged in from "LoginTime" (from the beginning when that
  // is not kept) until `now` (seconds since 1970).
  static void recordLogOut(int64_t now);

  // The id of an account other than the stored one that was logged in when a record was
  // measured (seconds since 1970); none when the record is the stored user's: measured since
  // their log-in, in a span of their own, or while nobody was logged in.
  static std::optional<std::string> otherAccountAt(int64_t measured);
};
