#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/ReportChartView.h"

// The steps report chart: green bars of the steps of each hour, weekday or day of the month on
// a light grey field, under a scale whose top is the largest bucket raised to the next multiple
// of a power of ten (at least 100). It is handed the "info" rows ("measureData").
class STEP_View : public ReportChartView {
 public:
  explicit STEP_View(const ui::Rect& frame = {});

  int64_t maxStep = 0;               // the largest bucket, raised to the scale top when so
  std::vector<std::string> y_array;  // the six scale texts, bottom to top

  // The scale top for the largest bucket; 0 when there is nothing to scale (no steps).
  static int64_t scaleTop(int64_t largest);
  // "%ld" of k * (top / 5) for k = 0..5.
  static std::vector<std::string> getYArray(int64_t top);
  // The height of a bar of v steps under the current scale (0 while the scale is empty).
  double barHeight(double v) const;

  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  std::string kindName() const override { return "STEP_View"; }

 protected:
  double leftMargin() const override { return 30; }
  double totalMargin() const override { return 45; }
  std::string dayLabelFormat() const override { return "%.2d:00"; }
  ui::Color axisLabelColor() const override { return ui::Color::rgb(55, 169, 98); }
  ui::Font axisLabelFont() const override { return ui::Font::system(10); }
  BucketRule bucketRule() const override { return {"measureData", WeekDate::First10, false}; }
  bool placesWithoutSource() const override { return true; }
  double hitHalfWidth() const override;
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;
  ui::Color valueLabelColor() const override { return ui::Color::rgb(55, 169, 98); }
  void addScaleLabels() override;

 private:
  void computeScale();
  double top_ = 0;  // the scale's top as the bars read it; 0: empty scale
};
