#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "app/dashboard/GaugeView.h"

// The steps chart: the day's step records placed in hourly slots (when `number` is 24), a bar
// per slot against a scale whose top is raised to a tidy number, and a tap that shows the count
// of one slot above its bar.
class StepsView : public GaugeView {
 public:
  static ui::Color green() { return ui::Color::rgb(55, 169, 98); }

  explicit StepsView(const ui::Rect& frame) : GaugeView(frame) {}

  // Number of slots (24: one per hour).
  int64_t number = 0;
  // The steps records to place.
  EachModelList dataSource;
  // One text per slot: the step count shown for that slot.
  std::vector<std::string> mu_arr;
  // The count label of the last tap.
  std::shared_ptr<ui::Label> label;
  int64_t maxStep = 0;
  std::vector<std::string> y_array;

  // The top of the scale for the largest slot count (0 when no count is above 0).
  static int64_t scaleTop(int64_t largest);
  // The six scale texts from 0 to the top.
  static std::vector<std::string> getYArray(int64_t top);
  // The hour slot of a record's date ("yyyy-MM-dd HH:mm:ss"), if it has one.
  static std::optional<int> hourOf(const std::string& measuredate);

  // Centre of slot i.
  double slotX(int64_t i) const;
  // The top of slot i's bar.
  double barTopOf(int64_t i) const;

  // Slot values, maximum and scale from the properties (at every build).
  void fillSlots();
  void add_abscissa(const std::string& text, const ui::Rect& rect);

  std::vector<Bar> bars() const override;
  void touchesBegan(ui::Point p) override;
  std::string kindName() const override { return "StepsView"; }

 protected:
  void build() override;

 private:
  double chartHeight() const { return height() - 40; }
  std::vector<std::shared_ptr<ui::Label>> scaleLabels_;
};
