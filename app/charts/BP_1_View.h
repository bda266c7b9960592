#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/charts/ReportChartView.h"

// The blood-pressure report chart: the systolic (red) and diastolic (blue) value of each
// bucket's reading as thin lines with dots on a fixed scale of 0 to 200 mmHg, with a vertical
// grid line per bucket. It is handed the "info" rows, whose "measureData" is a pair "120/80";
// the higher value of a pair is systolic whichever way round it was written.
class BP_1_View : public ReportChartView {
 public:
  explicit BP_1_View(const ui::Rect& frame = {});

  std::vector<std::string> red_arr;   // systolic text per bucket
  std::vector<std::string> blue_arr;  // diastolic text per bucket
  std::shared_ptr<ui::Label> red_label;
  std::shared_ptr<ui::Label> blue_label;
  std::vector<std::string> yArray;  // "200", "150", "100", "50", "0"

  void setNumber(int64_t n) override;
  void setDataSource(const base::Value& source) override;

  // The weekday index of a "yyyy-MM-dd" text; 7 for an empty text or one that does not parse.
  static int64_t get_week_count(const std::string& text);
  // The two texts of a reading, higher first; nothing unless it has exactly two parts.
  static std::optional<std::pair<std::string, std::string>> splitReading(const std::string& data);
  // The y of a value text on the 0..200 scale.
  double yOf(const std::string& text) const;

  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  void touchesBegan(ui::Point p) override;
  std::string kindName() const override { return "BP_1_View"; }

 protected:
  double leftMargin() const override { return 20; }
  double totalMargin() const override { return 30; }
  BucketRule bucketRule() const override { return {"measureData", WeekDate::Whole, true}; }
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;
  void addScaleLabels() override;

 private:
  void fillPairs();
  void drawSeries(ui::Canvas& c, const std::vector<std::string>& values, const char* line,
                  const ui::Color& fill);
  std::shared_ptr<ui::Label> valueLabel(int64_t bucket, const std::string& text,
                                        const ui::Color& color);
};
