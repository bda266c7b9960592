#pragma once

#include <optional>

#include "app/dashboard/GaugeView.h"

// The sleep gauge: the class of the night's length and of its deep sleep, each highlighted in
// its column, and a bar for each (length up to 720 minutes, deep sleep up to 240). The value
// is "H:MM"; one without ":" is no length: no length class and no length bar. "00:00:00" (what
// the detail screen passes when it has no night to show), "--" or nothing is no night at all:
// neither column is highlighted and no bar is drawn.
class SleepView : public GaugeView {
 public:
  static ui::Color darkGrey() { return ui::Color::rgb(123, 124, 127); }
  static ui::Color sleepBlue() { return ui::Color::rgb(1, 30, 105); }
  static ui::Color sleepTeal() { return ui::Color::rgb(2, 126, 116); }
  static constexpr double kBase = 240;

  explicit SleepView(const ui::Rect& frame) : GaugeView(frame) {}

  // Minutes of deep sleep; none: the night's deep sleep is not known (no class, no bar).
  std::optional<int64_t> deepTime = 0;

  static constexpr const char* kNoNight = "00:00:00";
  bool hasNight() const { return value != kNoNight && !isMissing(value); }

  // The night's length in minutes: 60 x hours + minutes of "H:MM".
  static std::optional<int64_t> minutes(const std::string& value);
  // Row 0..3 of the first class whose lower bound is at or below the value.
  static std::optional<int> durationClass(int64_t minutes);
  static std::optional<int> deepClass(int64_t minutes);
  // The top of a bar of the value against its maximum.
  static double barTop(int64_t value, int64_t maximum);

  std::vector<Bar> bars() const override;
  std::string kindName() const override { return "SleepView"; }

 protected:
  void build() override;
};
