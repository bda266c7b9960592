/*
 * Sorts measurement rows into a fixed number of time slots and handles their labels and touches.
 * The setters and setFrame all call prepare(), which refills mu_arr with one text per slot and
 * replaces the axis labels. drawRect then paints the background before the data, and touchesBegan
 * finds the slot under the finger and shows its text from mu_arr. The value of number also picks
 * the time scale: 24 means hours, 7 weekdays, and any other positive number days of a month.
 */
#include "app/charts/ReportChartView.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/DateFormat.h"
#include "platform/text/TimeZone.h"

namespace {

// The whole number written in the two characters at `at`, or nothing when the text is too short
// or they are not digits.
std::optional<int64_t> twoDigits(const std::string& text, size_t at) {
  if (text.size() < at + 2) return std::nullopt;
  char a = text[at], b = text[at + 1];
  // Signs and spaces are refused as well, so " 7" gives nothing, while "07" gives 7.
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return (a - '0') * 10 + (b - '0');
}

// A row that is no object, a missing key and a value that is not a string all give an empty text,
// which the date readers then reject.
std::string stringField(const base::Value& row, const char* key) {
  if (!row.is_object()) return {};
  auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ReportChartView::ReportChartView(const ui::Rect& frame) : ui::View(frame) {}

void ReportChartView::setNumber(int64_t n) {
  // prepare() always works from both number and dataSource, so the two setters may be called in
  // either order.
  number = n;
  prepare();
}

void ReportChartView::setDataSource(const base::Value& source) {
  dataSource = source;
  prepare();
}

void ReportChartView::setFrame(const ui::Rect& f) {
  ui::View::setFrame(f);
  prepare();
}

std::optional<int64_t> ReportChartView::weekdayIndex(const std::string& text) {
  auto date = text::parseDate("yyyy-MM-dd", text);
  if (!date) return std::nullopt;
  // Shifts a weekday counted from 1 to an index from 0, which has to match the order of
  // weekdayNames(), where 0 is SUN.
  return text::toCivil(*date).weekday - 1;
}

int64_t ReportChartView::get_week_count(const std::string& text) {
  // A date that cannot be parsed lands in the last slot, SAT. bucketOf calls this only when the
  // rule does not ask to skip such rows.
  return weekdayIndex(text).value_or(6);
}

std::optional<int64_t> ReportChartView::bucketOf(const base::Value& row, int64_t number,
                                                 const BucketRule& rule) {
  if (number <= 0 || !row.is_object()) return std::nullopt;
  std::optional<int64_t> bucket;
  if (number == 24) {
    // In a text laid out as yyyy-MM-dd HH:mm the hour is at positions 11 and 12; the day used
    // further down is at 8 and 9.
    bucket = twoDigits(stringField(row, "measuredate"), 11);
  } else if (number == 7) {
    std::string date = stringField(row, "date");
    if (rule.weekDate == WeekDate::First10) {
      // A date under ten characters drops the row here, even when the rule would put unparsed
      // dates in the last slot.
      if (date.size() < 10) return std::nullopt;
      date.resize(10);
    }
    bucket = rule.skipUnparsedWeek ? weekdayIndex(date) : get_week_count(date);
  } else {
    auto day = twoDigits(stringField(row, "date"), 8);
    // Days count from 1 and slots from 0, so day 15 goes to slot 14.
    if (day) bucket = *day - 1;
  }
  // Keeps the index valid for fillBuckets, which writes without a check of its own. Day 31 with
  // number 30 gives slot 30 and is dropped.
  if (!bucket || *bucket < 0 || *bucket >= number) return std::nullopt;
  return bucket;
}

std::vector<std::string> ReportChartView::fillBuckets(const base::Value& rows, int64_t number,
                                                      const BucketRule& rule) {
  std::vector<std::string> out;
  if (number <= 0) return out;
  // Slots that no row reaches keep "0", so the result has exactly `number` entries even when rows
  // is not an array.
  out.assign(static_cast<size_t>(number), "0");
  if (!rows.is_array()) return out;
  for (const auto& row : rows) {
    auto bucket = bucketOf(row, number, rule);
    if (!bucket) continue;
    auto it = row.find(rule.valueKey);
    // When several rows fall in one slot the last one wins, so the order of the rows matters. A
    // row without the value key writes an empty text, which differs from the "0" of an untouched
    // slot.
    out[static_cast<size_t>(*bucket)] = it != row.end() ? valueText(*it) : std::string();
  }
  return out;
}

std::string ReportChartView::valueText(const base::Value& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return {};
    char buf[64];
    // Fifteen significant digits give the short form back: 36.6 prints as "36.6", where seventeen
    // digits would show the binary rounding.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
  }
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return {};
}

int64_t ReportChartView::intValue(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtoll sets errno only on failure, so an older ERANGE would otherwise be taken for this
  // call's.
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  // Text without a leading number and numbers out of range both give 0 instead of a clamped limit.
  // Trailing text is ignored: "72.5" gives 72.
  if (end == s || errno == ERANGE) return 0;
  return v;
}

float ReportChartView::floatValue(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  float v = std::strtof(s, &end);
  // An overflow comes back from strtof as infinity, so the finite check catches it along with a
  // written "nan" or "inf".
  if (end == s || !std::isfinite(v)) return 0;
  return v;
}

const std::vector<std::string>& ReportChartView::weekdayNames() {
  static const std::vector<std::string> names = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  return names;
}

std::vector<ReportChartView::AxisLabel> ReportChartView::axisLabels(int64_t number,
                                                                    const std::string& dayFormat) {
  std::vector<AxisLabel> out;
  if (number <= 0) return out;
  char buf[32];
  if (number == 7) {
    for (int64_t i = 0; i < 7; ++i) out.push_back({i, weekdayNames()[static_cast<size_t>(i)]});
  } else if (number == 24) {
    for (int hour : {0, 12, 23}) {
      // dayFormat only chooses between two fixed formats and is never itself passed to snprintf.
      // The hours read 00:00, 12:00 and 23:00, or 0, 12 and 23.
      std::snprintf(buf, sizeof buf, dayFormat == "%.2d:00" ? "%.2d:00" : "%d", hour);
      out.push_back({hour, buf});
    }
  } else {
    // First day, fifteenth and last: 31 slots give 1, 15 and 31. With 10 slots the fifteenth is
    // out of range, leaving 1 and 10; with 15 the last equals the fifteenth and the second check
    // drops the repeat.
    for (int64_t i : {int64_t{0}, int64_t{14}, number - 1}) {
      if (i < 0 || i >= number) continue;
      if (!out.empty() && out.back().bucket >= i) continue;
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(i + 1));
      out.push_back({i, buf});
    }
  }
  return out;
}

ui::Color ReportChartView::colorFromHex(const std::string& hex) {
  return ui::Color::fromHex(hex);
}

double ReportChartView::slotWidth() const {
  if (number <= 0) return 0;
  // Slots divide the screen's width, not the view's own, less the margins. The guard above avoids
  // dividing by zero.
  return (ui::Screen::width() - totalMargin()) / static_cast<double>(number);
}

double ReportChartView::slotCenter(int64_t i) const {
  double s = slotWidth();
  // With a left margin of 30 and slots 10 wide, slot 2 has its centre at 30 + 20 + 5 = 55.
  return leftMargin() + static_cast<double>(i) * s + s / 2;
}

std::optional<int64_t> ReportChartView::bucketAtX(double x) const {
  double half = hitHalfWidth();
  for (int64_t i = 0; i < number; ++i) {
    double c = hitCenter(i);
    // Both bounds are exclusive, so a touch exactly on an edge misses that slot. Where hit areas
    // overlap, the lowest index wins.
    if (c - half < x && x < c + half) return i;
  }
  return std::nullopt;
}

ui::Rect ReportChartView::axisLabelFrame(int64_t bucket) const {
  return {slotCenter(bucket) - 22, baseline(), 44, 20};
}

std::shared_ptr<ui::Label> ReportChartView::add_abscissa(const std::string& text,
                                                         const ui::Rect& rect) {
  auto l = std::make_shared<ui::Label>(rect);
  l->setText(text);
  l->setTextColor(axisLabelColor());
  l->setFont(axisLabelFont());
  l->setTextAlignment(ui::TextAlign::Center);
  l->setBackgroundColor(ui::Color::clear());
  l->setUserInteractionEnabled(false);
  addSubview(l);
  // Remembered so that the next prepare() can remove it.
  axisViews_.push_back(l);
  return l;
}

void ReportChartView::prepare() {
  // A later pass places the same labels: the earlier ones go first.
  for (auto& l : axisViews_) l->removeFromSuperview();
  axisViews_.clear();
  mu_arr.clear();
  // Without a source mu_arr stays empty, and touchesBegan then finds an empty text for every slot.
  // drawRect tests the same condition, and the two should stay alike.
  if (!dataSource.is_null() || placesWithoutSource())
    mu_arr = fillBuckets(rows(), number, bucketRule());
  if (number <= 0) return;
  for (const auto& a : axisLabels(number, dayLabelFormat())) {
    auto l = add_abscissa(a.text, axisLabelFrame(a.bucket));
    keepInside(*l);
  }
  addScaleLabels();
}

void ReportChartView::keepInside(ui::Label& l) const {
  // A centred text under the first or last bucket would run past the screen's edge: it moves
  // in just as far as it must.
  const double half = l.sizeThatFits({}).width / 2, mid = l.frame().midX();
  double dx = 0;
  if (mid - half < 1) dx = 1 - (mid - half);
  if (mid + half > ui::Screen::width() - 1) dx = ui::Screen::width() - 1 - (mid + half);
  if (dx != 0) l.setX(l.x() + dx);
}

void ReportChartView::drawRect(ui::Canvas& canvas, const ui::Rect&) {
  draw_Black_Ground_Line(canvas);
  if (!dataSource.is_null() || placesWithoutSource()) draw_Data(canvas);
}

void ReportChartView::draw_Black_Ground_Line(ui::Canvas&) {}

void ReportChartView::draw_Data(ui::Canvas&) {}

void ReportChartView::touchesBegan(ui::Point p) {
  auto bucket = bucketAtX(p.x);
  // A touch outside the slots leaves the shown value in place, whereas a touch on a slot without a
  // value removes it.
  if (!bucket) return;
  std::string text;
  if (*bucket < static_cast<int64_t>(mu_arr.size())) text = mu_arr[static_cast<size_t>(*bucket)];
  if (label) label->removeFromSuperview();
  label.reset();
  if (!hasValue(text)) return;
  label = addValueLabel(valueLabelFrame(*bucket, text), text, valueLabelColor());
}

std::shared_ptr<ui::Label> ReportChartView::addValueLabel(const ui::Rect& frame,
                                                          const std::string& text,
                                                          const ui::Color& color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setBackgroundColor(ui::Color::clear());
  l->setFont(ui::Font::system(10));
  l->setTextAlignment(ui::TextAlign::Center);
  l->setTextColor(color);
  l->setUserInteractionEnabled(false);
  addSubview(l);
  return l;
}

void ReportChartView::drawSlotLines(ui::Canvas& c) {
  const double h = height();
  c.save();
  c.setStrokeColor(colorFromHex("c5c7c8"));
  c.setLineWidth(1);
  for (int64_t i = 0; i < number; ++i) {
    const double x = slotCenter(i);
    // The lowest 30 points of the view stay free of lines.
    c.strokeLine({x, 0}, {x, h - 30});
  }
  c.restore();
}

// The dots come after the line so that their fill covers it where it passes through. Colours and
// line width stay set on the canvas afterwards, as nothing is saved or restored here.
void ReportChartView::drawDotSeries(ui::Canvas& c, const std::vector<ui::Point>& points,
                                    const ui::Color& line, const ui::Color& fill) {
  c.setStrokeColor(line);
  c.setLineWidth(1);
  c.beginPath();
  c.addLines(points);
  c.strokePath();
  c.setFillColor(fill);
  // The dots of a series as one path: they do not overlap, so this paints as dot by dot.
  c.beginPath();
  for (const auto& p : points) c.addEllipse({p.x - 3, p.y - 3, 6, 6});
  c.fillAndStrokePath();
}
