#pragma once

// The cap of 3 texts per 24 hours, kept in the settings store under a count key and a time key
// (decimal texts). The 24 hours run from the first text of a window; only texts the gateway
// took are counted.

#include <cstdint>
#include <string>

#include "platform/base/Clock.h"

class SmsDailyCap {
 public:
  static constexpr int64_t kLimit = 3;
  static constexpr int64_t kWindowSeconds = 86400;

  SmsDailyCap(std::string countKey, std::string timeKey)
      : countKey_(std::move(countKey)), timeKey_(std::move(timeKey)) {}

  // Whether a text may go now; starts a new window when the old one has passed.
  bool admit(base::TimePoint now) const;
  // A text the gateway took.
  void recordSuccess() const;

 private:
  std::string countKey_;
  std::string timeKey_;
};
