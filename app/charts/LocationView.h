#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The blood-pressure zone plot: one reading (systolic up, diastolic across) placed among four
// nested coloured zones, from the outer high band to the inner low band. The scales are
// piecewise linear between the tick values; a value outside 0..300 sits on its axis' edge.
class LocationView : public ui::View {
 public:
  explicit LocationView(const ui::Rect& frame = {});

  double SBP = 0;
  double DBP = 0;
  std::vector<std::string> x_array;  // diastolic ticks, left to right
  std::vector<std::string> y_array;  // systolic ticks, top to bottom

  void setSBP(double v);
  void setDBP(double v);

  // Where the reading stands in the view.
  double xOfDBP(double dbp) const;
  double yOfSBP(double sbp) const;
  // The tick labels as laid out (systolic first).
  const std::vector<std::shared_ptr<ui::Label>>& tickLabels() const { return labels_; }

  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  void draw_Black_Ground_Line(ui::Canvas& canvas);
  // One straight line in a colour given as six hex digits.
  static void drawX_Y(ui::Canvas& canvas, ui::Point start, ui::Point stop, int64_t width,
                      const std::string& color);
  void setFrame(const ui::Rect& f) override;
  std::string kindName() const override { return "LocationView"; }

 private:
  double plotWidth() const { return width() - 30; }
  double plotHeight() const { return height() - 20; }
  float tick(const std::vector<std::string>& ticks, size_t i) const;
  void layoutLabels();
  std::vector<std::shared_ptr<ui::Label>> labels_;
};
