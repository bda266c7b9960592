#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Wheels a finger turns: a drag up or down one of them, or the mouse wheel over it, moves it
// by rows; a tap on a row above or below the middle turns that row to the middle.
class Wheels {
 public:
  static constexpr double kRowHeight = 32;
  virtual ~Wheels() = default;
  // The wheel under a point of the view (-1: none).
  virtual int wheelAt(Point p) const = 0;
  // Turns a wheel by rows (further down its list when positive), as a person does.
  virtual void turnWheel(int wheel, int rows) = 0;
  // The height of one row of a wheel.
  virtual double rowHeightOf(int wheel) const {
    (void)wheel;
    return kRowHeight;
  }

 protected:
  // A tap at p on a view of that height: the row tapped turns to the middle.
  void tapRow(Point p, double height);
};

// A wheel of rows per component. pickRow() is a person turning the wheel.
class PickerView : public View, public Wheels {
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
  int wheelAt(Point p) const override;
  void turnWheel(int wheel, int rows) override;
  double rowHeightOf(int wheel) const override;
  bool takesTaps() const override { return true; }
  void performTap(Point p) override { tapRow(p, height()); }
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  std::string kindName() const override { return "PickerView"; }

 private:
  std::map<int, int> selected_;
};

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// A date wheel (in the phone's time zone): the month, day and year (and hour and minute) each
// on a wheel of its own. pickDate() is a person turning them to a date.
class DatePicker : public Control, public Wheels {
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
  // The month and day wheels go round; the day stays within the month.
  int wheelAt(Point p) const override;
  void turnWheel(int wheel, int rows) override;
  void performTap(Point p) override { tapRow(p, height()); }
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string shownText() const;
  std::string dumpText() const override { return "<date " + shownText() + ">"; }
  std::string kindName() const override { return "DatePicker"; }

 private:
  enum class Part { Month, Day, Year, Hour, Minute };
  std::vector<Part> parts() const;
  Rect wheelRect(int wheel) const;
  base::TimePoint date_;
};

}  // namespace ui
