#pragma once

// The common ground of the report charts that place server rows in time buckets: 24 hours of a
// day, the 7 weekdays of a week (Sunday first) or the days of a month. A view keeps the bucket
// count and the reply it was handed, turns the rows into one value text per bucket, lays the
// buckets out across the screen's width, labels the time axis and answers a touch with the
// touched bucket's value. Each chart gives its own margins, scale, colours and value key by
// overriding the hooks below. The views only draw; they never fetch or read files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ReportChartView : public ui::View {
 public:
  // How a week row's "date" goes to the weekday rule: the whole text, or its first 10
  // characters.
  enum class WeekDate { Whole, First10 };

  // What the bucket rule reads of the rows.
  struct BucketRule {
    std::string valueKey;                 // "avgHr", "measureData", ...
    WeekDate weekDate = WeekDate::Whole;  // week rows
    bool skipUnparsedWeek = false;        // a week date that does not parse is left out
  };

  // One label of the time axis: the bucket under whose centre it sits and its text.
  struct AxisLabel {
    int64_t bucket = 0;
    std::string text;
    bool operator==(const AxisLabel&) const = default;
  };

  explicit ReportChartView(const ui::Rect& frame = {});

  // ---- Inputs and stored values ----
  int64_t number = 0;                // bucket count: 24, 7 or the days of a month
  base::Value dataSource;            // what the panel handed over; null: none
  std::vector<std::string> mu_arr;   // one value text per bucket (empty until data is placed)
  std::shared_ptr<ui::Label> label;  // the value label of the last successful touch

  // Stores the count; does not redraw by itself.
  virtual void setNumber(int64_t n);
  // Stores the reply (or the row list) and places its rows.
  virtual void setDataSource(const base::Value& source);
  void setMu_arr(std::vector<std::string> values) { mu_arr = std::move(values); }
  void setLabel(std::shared_ptr<ui::Label> l) { label = std::move(l); }

  // ---- The shared rules ----
  // The bucket of one row for the count, or nothing when it falls outside the buckets or its
  // date text is too short or does not parse where the rule skips such rows.
  static std::optional<int64_t> bucketOf(const base::Value& row, int64_t number,
                                         const BucketRule& rule);
  // One text per bucket ("0" where no row lands); a later row of the same bucket wins. Rows
  // that are not a list give every bucket "0"; a count of 0 or less gives no buckets.
  static std::vector<std::string> fillBuckets(const base::Value& rows, int64_t number,
                                              const BucketRule& rule);
  // The weekday index (0 Sunday .. 6 Saturday) of a "yyyy-MM-dd" text in the phone's zone; a
  // text that does not parse counts as Saturday.
  static int64_t get_week_count(const std::string& text);
  // The same, with nothing for a text that does not parse.
  static std::optional<int64_t> weekdayIndex(const std::string& text);
  // The stored text of a row value: a number as its decimal text, a text as itself, anything
  // else (missing, null, a list) as the empty text.
  static std::string valueText(const base::Value& value);
  // A bucket text read as a whole number (0 when it is not a number).
  static int64_t intValue(const std::string& text);
  // A bucket text read as a single-precision number (0 when it is not a number).
  static float floatValue(const std::string& text);
  // The labelled buckets of the time axis: a week all seven weekday names, a day the hours 0,
  // 12 and 23 in dayFormat ("%d" or "%.2d:00"), a month the day numbers of buckets 0, 14 and
  // n - 1. Nothing for a count of 0 or less.
  static std::vector<AxisLabel> axisLabels(int64_t number, const std::string& dayFormat);
  static const std::vector<std::string>& weekdayNames();
  // Six hexadecimal digits "rrggbb" as a colour with alpha 1.
  static ui::Color colorFromHex(const std::string& hex);

  // ---- Layout across the screen ----
  // The slot width (W - M) / n and the centre of bucket i, W being the screen's width.
  double slotWidth() const;
  double slotCenter(int64_t i) const;
  // The bucket whose hit zone holds x (strictly inside; the lower bucket wins an overlap).
  std::optional<int64_t> bucketAtX(double x) const;

  // ---- Drawing ----
  // The grid and axes, then the data (only while a data source is set, unless the view
  // draws its buckets without one).
  void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
  virtual void draw_Black_Ground_Line(ui::Canvas& canvas);
  virtual void draw_Data(ui::Canvas& canvas);
  // A centred axis label in the view's axis colour and font, added to the view.
  std::shared_ptr<ui::Label> add_abscissa(const std::string& text, const ui::Rect& rect);
  // The labels of the axes as they stand (time axis and any scale the view adds).
  const std::vector<std::shared_ptr<ui::Label>>& axisLabelViews() const { return axisViews_; }

  // ---- Touch ----
  // A touch places a value label over the touched bucket; outside every zone nothing changes.
  void touchesBegan(ui::Point p) override;

  void setFrame(const ui::Rect& f) override;
  std::string kindName() const override { return "ReportChartView"; }

 protected:
  // ---- Hooks each chart gives ----
  virtual double leftMargin() const = 0;
  virtual double totalMargin() const = 0;
  // The y of the plot's baseline (the time-axis labels hang below it).
  virtual double baseline() const { return height() - 30; }
  virtual std::string dayLabelFormat() const { return "%d"; }
  virtual ui::Color axisLabelColor() const { return ui::Color::rgb(197, 199, 200); }
  virtual ui::Font axisLabelFont() const { return ui::Font::system(12); }
  virtual BucketRule bucketRule() const = 0;
  // The row list inside dataSource (the source itself by default).
  virtual base::Value rows() const { return dataSource; }
  // Whether the buckets are placed (and drawn) while no data source is set.
  virtual bool placesWithoutSource() const { return false; }
  virtual double hitCenter(int64_t i) const { return slotCenter(i); }
  virtual double hitHalfWidth() const { return slotWidth() / 2; }
  virtual ui::Rect valueLabelFrame(int64_t bucket, const std::string& text) const = 0;
  // Whether a bucket text is a measured value; a touch on a bucket without one shows no label.
  virtual bool hasValue(const std::string&) const { return true; }
  virtual ui::Color valueLabelColor() const { return ui::Color::rgb(226, 0, 25); }
  // Labels of the axes besides the time axis (a value scale); added after the time axis.
  virtual void addScaleLabels() {}
  // Where the time-axis label of bucket i goes (44 x 20 under its centre by default).
  virtual ui::Rect axisLabelFrame(int64_t bucket) const;

  // Places the rows in mu_arr and rebuilds the axis labels; runs on every input change.
  void prepare();
  // Moves a centred axis label whose text would run past a side of the screen just inside it.
  void keepInside(ui::Label& l) const;

  // ---- Pieces the charts draw with ----
  // A value label: 10-point text, centred, on a clear ground, not touchable; added to the view.
  std::shared_ptr<ui::Label> addValueLabel(const ui::Rect& frame, const std::string& text,
                                           const ui::Color& color);
  // A vertical grid line ("c5c7c8") through each bucket's centre, from the top to 30 above the
  // bottom.
  void drawSlotLines(ui::Canvas& c);
  // A series: a 1-point line through the points in `line`, then a dot 6 across at each point,
  // filled with `fill` and outlined in `line`.
  void drawDotSeries(ui::Canvas& c, const std::vector<ui::Point>& points, const ui::Color& line,
                     const ui::Color& fill);

 private:
  std::vector<std::shared_ptr<ui::Label>> axisViews_;
};
