#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/charts/ReportChartView.h"
#include "platform/base/Clock.h"

// The sleep report chart. A day is the timeline of one night: its span as a light-sleep band
// between two dashed markers with the start and end clock times, the deep-sleep segments over
// it and a mark at each wake-up. A week is a pair of bars per weekday (deep and light sleep), a
// month two lines over the days, both on a scale of 0 to 12 hours. It is handed the whole reply;
// week and month rows ("info") are placed by their "stopSleepTime" and drawn with their deep
// and light sleep; a row that carries only its total sleep counts a quarter deep and three
// quarters light.
class SLEEP_View : public ReportChartView {
 public:
  explicit SLEEP_View(const ui::Rect& frame = {});

  std::vector<std::string> deep_arr;   // deep minutes per bucket, "%f"
  std::vector<std::string> light_arr;  // light minutes per bucket, "%f"
  std::shared_ptr<ui::Label> deep_label;
  std::shared_ptr<ui::Label> light_label;

  void setNumber(int64_t n) override;
  void setDataSource(const base::Value& source) override;
  void setFrame(const ui::Rect& f) override;

  // Whole seconds from start to stop; a text that does not read counts as the epoch.
  static int64_t time_lenght(const std::string& start, const std::string& stop);
  // "h:m" of whole minutes, without leading zeros.
  static std::string getHm(int64_t minutes);
  // Minutes of an "h:m" text; a text without ":" counts as whole hours, none as 0.
  static int64_t totalMinutes(const std::string& text);
  // The clock time shown for a stored time text ("HH:mm"), or "--" when it does not read.
  static std::string clockText(const std::string& time);

  // The night's span of the day view, in seconds (0 without a night).
  int64_t nightLength() const;
  // The x of a time on the day timeline; nothing when the night has no length.
  std::optional<double> timelineX(const std::string& time) const;
  // 0 on the baseline, 12 hours 15 points below the top: room for the label of 12 centred on
  // it and for a touch's value label above a point there.
  double yOfMinutes(double minutes) const {
    return (height() - 30) - minutes / 720 * (height() - 45);
  }
  // The labels the view laid out (time axis, hour scale, the night's start and end).
  const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }

  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  void draw_Black_Ground_Line(ui::Canvas& canvas) override;
  void draw_Data(ui::Canvas& canvas) override;
  void draw_day(ui::Canvas& canvas);
  void draw_week(ui::Canvas& canvas);
  void draw_month(ui::Canvas& canvas);
  void draw_bar_chart(const std::vector<std::string>& values, int64_t count, const char* color,
                      double width, double offset, ui::Canvas& canvas);
  void draw_line_chart(const std::vector<std::string>& values, int64_t count, const char* color,
                       ui::Canvas& canvas);
  static void drawDashLine(ui::Point start, ui::Point stop, const char* color, ui::Canvas& c);
  void touchesBegan(ui::Point p) override;
  std::string kindName() const override { return "SLEEP_View"; }

 protected:
  double leftMargin() const override { return 10; }
  double totalMargin() const override { return 20; }
  ui::Color axisLabelColor() const override { return ui::Color::rgb(123, 124, 127); }
  BucketRule bucketRule() const override { return {"measureData", WeekDate::First10, false}; }
  ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const override;

 private:
  void layout();
  void fillValues();
  std::shared_ptr<ui::Label> addLabel(const std::string& text, const ui::Rect& r, double font);
  std::shared_ptr<ui::Label> add_label(const std::vector<std::string>& values, const char* color,
                                       ui::Point point);
  base::Value firstNight() const;
  std::vector<std::shared_ptr<ui::Label>> labels_;
};
