#pragma once

#include <array>
#include <optional>

#include "app/dashboard/GaugeView.h"

// The blood-pressure gauge: "systolic/diastolic" (125/85) on the scale 300, 220, 140, 120, 90,
// 80, 60, 0, with a column of four classes for each part and a bar for each. A value without
// "/" is no blood pressure: nothing is highlighted and no bar is drawn; a part without a number
// ("--/--" of an empty tile) has no class and no bar.
class BPView : public GaugeView {
 public:
  static constexpr std::array<int, 8> kScale{300, 220, 140, 120, 90, 80, 60, 0};
  static constexpr double kTop = 44;
  static constexpr double kBase = 324;
  static constexpr const char* kDiastolicBar = "0a71b4";

  explicit BPView(const ui::Rect& frame) : GaugeView(frame) {}

  // The two parts of the value; nothing when it holds no "/". A part without a number is absent.
  struct Parts {
    std::optional<int64_t> systolic;
    std::optional<int64_t> diastolic;
  };
  static std::optional<Parts> parts(const std::string& value);
  // Class 0 very high, 1 high, 2 normal, 3 low; nothing above 300.
  static std::optional<int> systolicClass(int64_t s);
  static std::optional<int> diastolicClass(int64_t d);
  // The top of a part's bar; nothing above 300 or below 0.
  static std::optional<double> barTop(int64_t part);

  std::vector<Bar> bars() const override;
  std::string kindName() const override { return "BPView"; }

 protected:
  static std::optional<int64_t> partValue(const std::string& text);
  void build() override;
};
