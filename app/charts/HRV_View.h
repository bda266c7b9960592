#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/charts/ReportChartView.h"

// The mood and fatigue report chart: the level (0 to 1) of each bucket as two lines with dots,
// mood green and fatigue blue. It is handed the reply's "fatigue" and "mood" lists, each a list
// of groups of rows; a bucket's level is the count-weighted mean level of the words of its rows.
class HRV_View : public ReportChartView {
 public:
  explicit HRV_View(const ui::Rect& frame = {});

  base::Value fatigue_arr;                   // null until set
  base::Value mood_arr;                      // null until set
  std::vector<std::string> blue_1_arr;       // fatigue level per bucket, "%f"
  std::vector<std::string> green_1_arr;      // mood level per bucket, "%f"
  std::shared_ptr<ui::Label> blue_1_label;   // the mood series' touch label
  std::shared_ptr<ui::Label> green_1_label;  // the fatigue series' touch label

  void setFatigue_arr(const base::Value& list);
  void setMood_arr(const base::Value& list);
  void setNumber(int64_t n) override;

  // The level of a word (0 for any other word).
  static float fatigueLevel(const std::string& word);
  static float moodLevel(const std::string& word);
  // Folds a list of groups into one level list of n entries, as the chart does.
  static std::vector<std::string> foldLevels(const base::Value& groups, int64_t n,
                                             float (*level)(const std::string&));
  double yOfLevel(double level) const { return (height() - 30) - level * (height() - 40); }
  // The touch zones, wider than the drawing slots.
  double zoneWidth() const;
  double zoneCenter(int64_t i) const;

  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  void touchesBegan(ui::Point p) override;
  std::string kindName() const override { return "HRV_View"; }

 protected:
  double leftMargin() const override { return 15; }
  double totalMargin() const override { return 30; }
  std::string dayLabelFormat() const override { return "%.2d:00"; }
  ui::Color axisLabelColor() const override { return ui::Color::rgb(123, 124, 127); }
  ui::Font axisLabelFont() const override { return ui::Font::system(number == 7 ? 12 : 10); }
  BucketRule bucketRule() const override { return {"measureData", WeekDate::First10, false}; }
  double hitCenter(int64_t i) const override { return zoneCenter(i); }
  double hitHalfWidth() const override { return zoneWidth() / 2; }
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;
  void addScaleLabels() override;

 private:
  bool hasLists() const { return !fatigue_arr.is_null() || !mood_arr.is_null(); }
  void fold();
  std::shared_ptr<ui::Label> levelLabel(int64_t bucket, double y, double level,
                                        const ui::Color& color);
};
