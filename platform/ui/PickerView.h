#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Clock.h"
#include "platform/ui/Control.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView&) = 0;
  virtual int pickerView_numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string pickerView_titleForRow_forComponent(PickerView&, int row, int component) {
    (void)component;
    return std::to_string(row);
  }
  virtual void pickerView_didSelectRow_inComponent(PickerView&, int row, int component) {
    (void)row;
    (void)component;
  }
  virtual double pickerView_rowHeightForComponent(PickerView&, int component) {
    (void)component;
    return 32;
  }
  // The font of every row of a component; none: the wheel's own, 21 points in the middle row
  // and 17 around it.
  virtual std::optional<Font> pickerView_fontForComponent(PickerView&, int component) {
    (void)component;
    return std::nullopt;
  }
};

// A wheel of rows per component. pickRow() is a person turning the wheel.
class PickerView : public View {
 public:
  explicit PickerView(const Rect& frame = {}) : View(frame) {}
  std::weak_ptr<PickerViewDataSource> dataSource;
  std::weak_ptr<PickerViewDelegate> delegate;
  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  int selectedRowInComponent(int component) const;
  void selectRow(int row, int component, bool animated = false);
  void reloadAllComponents() {}
  void pickRow(int row, int component = 0);
  std::string titleForRow(int row, int component) const;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  std::string kindName() const override { return "PickerView"; }

 private:
  std::map<int, int> selected_;
};

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// A date wheel (in the phone's time zone). pickDate() is a person turning it.
class DatePicker : public Control {
 public:
  explicit DatePicker(const Rect& frame = {});
  DatePickerMode datePickerMode = DatePickerMode::DateAndTime;
  std::string locale;
  std::optional<base::TimePoint> minimumDate;
  std::optional<base::TimePoint> maximumDate;
  base::TimePoint date() const { return date_; }
  void setDate(base::TimePoint t, bool animated = false);
  // Local date (and time) by its parts.
  void setLocalDate(int year, int month, int day, int hour = 0, int minute = 0);
  void pickDate(base::TimePoint t);
  void performTap(Point) override {}
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string shownText() const;
  std::string dumpText() const override { return "<date " + shownText() + ">"; }
  std::string kindName() const override { return "DatePicker"; }

 private:
  base::TimePoint date_;
};

}  // namespace ui
