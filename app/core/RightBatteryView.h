#pragma once

#include <string>

#include "platform/ui/View.h"

// A white view that keeps a battery text; it shows nothing else (nothing creates it).
class RightBatteryView : public ui::View {
 public:
  explicit RightBatteryView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::white());
  }
  void setBatteryString(const std::string& s) { batteryString_ = s; }
  const std::string& batteryString() const { return batteryString_; }

 private:
  std::string batteryString_;
};
