#pragma once

// The cap of 3 texts per 24 hours, kept in the settings store under a count key and a time key
// (decimal texts): the count of texts of the current window and the Unix seconds its window
// started. A text is counted when it is let through, so the texts of one SOS (one per contact)
// cannot pass the cap together; a text the gateway did not take is given back.
//
// The cap holds whatever else touches the keys: a count whose window start is unknown (a
// count set without a time, or log-out, which keeps the counts and removes the times) starts
// its window when the next text is asked for, keeping its count; so does a start in the future.
//
// The counts belong to the account that sent the texts: every change is also kept under the
// account's user id in "SmsCountsByUser" (log-out keeps it), and when the home screen sees
// another account, restoreAccount() gives that account its own count and window back (none
// kept: "0"). A text goes only once its count is on disk: a count held in memory only (a full
// disk) would be forgotten by a restart, which would let more texts through.

#include <cstdint>
#include <string>

#include "platform/base/Clock.h"

class SmsDailyCap {
 public:
  static constexpr int64_t kLimit = 3;
  static constexpr int64_t kWindowSeconds = 86400;

  SmsDailyCap(std::string countKey, std::string timeKey)
      : countKey_(std::move(countKey)), timeKey_(std::move(timeKey)) {}

  // Whether a text may go now; counts it when it may. A window that has passed starts again.
  // storageFull, when given, tells whether a refusal came from a count that could not be saved.
  bool admit(base::TimePoint now, bool* storageFull = nullptr) const;
  // A text let through that the gateway did not take: its place is given back.
  void recordFailure() const;
  // The count starts again, but only when its window has passed: within a window the texts
  // already sent keep counting.
  void startAgainIfElapsed(base::TimePoint now) const;
  // The logged-in account's count and window as it left them; "0" and no window when none is
  // kept.
  void restoreAccount() const;

 private:
  // Keeps the count and time as they stand under the logged-in account; true when the
  // settings are on disk with them.
  bool remember() const;

  std::string countKey_;
  std::string timeKey_;
};
