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

  // The y of a rate: 0 on the baseline, 200 half a scale label below the view's top, so that
  // the label of 200 is centred on its height without running past the top.
  double yOf(double rate) const {
    return view_height - rate * (view_height - kXValueHeight / 2) / 200.0;
  }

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
