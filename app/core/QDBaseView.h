#pragma once

// The app's utility class: its shared instance, and class operations of several areas, each
// area in its own section and its own .cpp file (QDBaseView*.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"

class QDBaseView : public std::enable_shared_from_this<QDBaseView> {
 public:
  static std::shared_ptr<QDBaseView> shareInstance();

  // ---- Dates, JSON, identifiers, digests, notices (QDBaseView.cpp) ----

  // ---- Per-user files (QDBaseViewFiles.cpp) ----

  // ---- Device packet text (QDBaseViewPackets.cpp) ----

  // ---- View factories (QDBaseViewFactories.cpp) ----

  // ---- Window overlay, text, sorting and validation (QDBaseViewText.cpp) ----

  // ---- Measurement store (QDBaseViewStore.cpp) ----
};
