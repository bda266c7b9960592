#pragma once

#include <string>

#include "app/charts/ReportChartView.h"

// The breath-rate report chart: the average rate of each hour, weekday or day of the month as a
// red bar on a fixed scale of 0 to 75 breaths per minute. It is handed the "info" rows
// ("avgBr").
class BR_View : public ReportChartView {
 public:
  explicit BR_View(const ui::Rect& frame = {});

  // The x of the vertical axis: further right for a week.
  double axisX() const { return number == 7 ? 24 : 15; }
  // The y of the top of a bar of the rate.
  double barTop(int64_t rate) const;

  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  std::string kindName() const override { return "BR_View"; }

 protected:
  double leftMargin() const override { return 15; }
  double totalMargin() const override { return 20; }
  std::string dayLabelFormat() const override { return "%.2d:00"; }
  BucketRule bucketRule() const override { return {"avgBr", WeekDate::First10, false}; }
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;
  void addScaleLabels() override;
};
