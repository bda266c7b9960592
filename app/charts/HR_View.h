#pragma once

#include "app/charts/ReportChartView.h"

// The heart-rate report chart: the average rate of each bucket as a thin blue line with white
// dots on a fixed scale of 0 to 200 beats per minute, with a vertical grid line per bucket. It
// is handed the whole reply and reads the rows of its "info" list ("avgHr").
class HR_View : public ReportChartView {
 public:
  explicit HR_View(const ui::Rect& frame = {});

  static constexpr double kXValueHeight = 21;  // the time-axis band under the plot
  double xValue_height = kXValueHeight;
  double view_height = 0;  // the plot's height and the y of its baseline

  // The y of the top of the scale: room for the label of 200 centred on it, and for the value
  // label a touch puts above a dot there.
  static constexpr double kScaleTop = 15;
  // The y of a rate: 0 on the baseline, 200 at the top of the scale.
  double yOf(double rate) const { return view_height - rate * (view_height - kScaleTop) / 200.0; }

  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  std::string kindName() const override { return "HR_View"; }

 protected:
  double leftMargin() const override { return 15; }
  double totalMargin() const override { return 20; }
  double baseline() const override { return view_height; }
  BucketRule bucketRule() const override { return {"avgHr", WeekDate::Whole, false}; }
  base::Value rows() const override;
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;
  // A bucket without a rate above 0 has no measurement.
  bool hasValue(const std::string& text) const override { return intValue(text) > 0; }
  void addScaleLabels() override;
  ui::Rect axisLabelFrame(int64_t bucket) const override;

 private:
  void measure();
};
