/*
 * Turns a sleep reply into one of three pictures chosen by the bucket count: 24 is one night's
 * timeline, 7 a pair of bars per weekday, any other positive count two lines over a month. The two
 * setters and setFrame store their input and run layout(), which refills deep_arr and light_arr
 * and rebuilds the axis labels, so the setters may come in either order. Week and month drawing
 * and touches then read those arrays. The day picture leaves them at zero and reads the night, its
 * deep-sleep rows and its wake-ups straight from dataSource on each draw.
 */
#include "app/charts/SLEEP_View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/text/DateFormat.h"

namespace {

constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Six decimals, so 112.5 minutes is stored as "112.500000"; drawing and touch read it back with
// floatValue.
std::string f(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// A row that is not an object or lacks the key gives empty text, and a number becomes its decimal
// text, so callers compare texts without checking types first.
std::string textOf(const base::Value& row, const char* key) {
  if (!row.is_object()) return {};
  auto it = row.find(key);
  return it == row.end() ? std::string() : ReportChartView::valueText(*it);
}

// The result is an array whatever the reply holds, so callers can loop over it without a check; a
// missing or mistyped list is simply empty.
base::Value listOf(const base::Value& reply, const char* key) {
  if (!reply.is_object()) return base::Value::array();
  auto it = reply.find(key);
  return it != reply.end() && it->is_array() ? *it : base::Value::array();
}

// An unreadable text gives 0. Two unreadable texts therefore differ by 0, which is how nightLength
// reports that there is no night.
int64_t secondsOf(const std::string& text) {
  auto t = text::parseDate(kTimeFormat, text);
  if (!t) return 0;
  return std::chrono::duration_cast<std::chrono::seconds>(t->time_since_epoch()).count();
}

}  // namespace

SLEEP_View::SLEEP_View(const ui::Rect& frame) : ReportChartView(frame) {
  setBackgroundColor(ui::Color::rgb(236, 236, 237));
}

void SLEEP_View::setNumber(int64_t n) {
  number = n;
  layout();
}

void SLEEP_View::setDataSource(const base::Value& source) {
  dataSource = source;
  layout();
}

void SLEEP_View::setFrame(const ui::Rect& f) {
  ui::View::setFrame(f);
  layout();
}

// ---- values ----

int64_t SLEEP_View::time_lenght(const std::string& start, const std::string& stop) {
  return secondsOf(stop) - secondsOf(start);
}

// Neither part is padded: 125 minutes read "2:5".
std::string SLEEP_View::getHm(int64_t minutes) {
  return std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60);
}

// "7:30" gives 7 * 60 + 30 = 450, and "8" without a colon gives 480.
int64_t SLEEP_View::totalMinutes(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return intValue(text) * 60;
  return intValue(text.substr(0, colon)) * 60 + intValue(text.substr(colon + 1));
}

std::string SLEEP_View::clockText(const std::string& time) {
  // The night's times are local times, as the date line above the chart reads them: shown as
  // they are, never shifted by the phone's offset from GMT. A text that does not read shows no
  // time.
  auto t = text::parseDate(kTimeFormat, time);
  if (!t) return "--";
  const std::string out = text::formatDate(kTimeFormat, *t);
  // In "yyyy-MM-dd HH:mm:ss" the five characters from position 11 are the hours and minutes; the
  // size check keeps substr within the text.
  return out.size() >= 16 ? out.substr(11, 5) : std::string("--");
}

// Only the first entry of "data" is used. Without one, an empty object makes both sleep times read
// as empty texts.
base::Value SLEEP_View::firstNight() const {
  auto data = listOf(dataSource, "data");
  return data.empty() ? base::Value::object() : data.front();
}

int64_t SLEEP_View::nightLength() const {
  const auto night = firstNight();
  return time_lenght(textOf(night, "startSleepTime"), textOf(night, "stopSleepTime"));
}

// Spreads the night evenly between the dashed markers at 20 and W - 20. On a screen 320 wide, a
// time two hours into an eight-hour night lands at 20 + 7200 / 28800 * 280 = 90. The margins here
// must match those in draw_day.
std::optional<double> SLEEP_View::timelineX(const std::string& time) const {
  const int64_t T = nightLength();
  // A night without length has no timeline to place anything on.
  if (T == 0) return std::nullopt;
  const int64_t t = time_lenght(textOf(firstNight(), "startSleepTime"), time);
  return 20 + static_cast<double>(t) / static_cast<double>(T) * (ui::Screen::width() - 40);
}

// Sizes both arrays to the bucket count before any row is placed, so a bucket without a row reads
// "0". When two rows share a bucket, the later one overwrites the earlier.
void SLEEP_View::fillValues() {
  deep_arr.clear();
  light_arr.clear();
  if (number <= 0) return;
  deep_arr.assign(static_cast<size_t>(number), "0");
  light_arr.assign(static_cast<size_t>(number), "0");
  if (number == 24 || dataSource.is_null()) return;
  for (const auto& row : listOf(dataSource, "info")) {
    const std::string stop = textOf(row, "stopSleepTime");
    int64_t bucket = -1;
    if (number == 7) {
      bucket = get_week_count(stop.substr(0, std::min<size_t>(10, stop.size())));
    } else if (stop.size() >= 10 && std::isdigit(static_cast<unsigned char>(stop[8])) &&
               std::isdigit(static_cast<unsigned char>(stop[9]))) {
      // Characters 8 and 9 are the day of the month, and buckets count from 0: "05" gives 0 * 10 +
      // 5 - 1 = 4.
      bucket = (stop[8] - '0') * 10 + (stop[9] - '0') - 1;
    }
    // Keeps the writes below inside the arrays: a day "00" gives -1, and day 31 in a month of 30
    // buckets gives 30; both are passed over.
    if (bucket < 0 || bucket >= number) continue;
    // A row that carries the night's deep and light sleep ("h:m", as the period's summary
    // gives them) is drawn with them, so the bars read as the night's day page does; a row with
    // only the total counts a quarter of it deep and three quarters light.
    const std::string deep = textOf(row, "deepSleepTime"), light = textOf(row, "lightSleepTime");
    // Both texts are needed; a row with just one of them falls through to the split of its total.
    if (!deep.empty() && !light.empty()) {
      deep_arr[static_cast<size_t>(bucket)] = f(static_cast<double>(totalMinutes(deep)));
      light_arr[static_cast<size_t>(bucket)] = f(static_cast<double>(totalMinutes(light)));
      continue;
    }
    // A total of "7:30" is 450 minutes, stored as 112.5 deep and 337.5 light.
    const double total = static_cast<double>(totalMinutes(textOf(row, "measureData")));
    deep_arr[static_cast<size_t>(bucket)] = f(total * 0.25);
    light_arr[static_cast<size_t>(bucket)] = f(total * 0.75);
  }
}

// ---- labels ----

std::shared_ptr<ui::Label> SLEEP_View::addLabel(const std::string& text, const ui::Rect& r,
                                                double font) {
  // Each label goes into labels_ as well as the view, because layout() finds the labels it has to
  // remove through that list.
  auto l = std::make_shared<ui::Label>(r);
  l->setText(text);
  l->setTextColor(axisLabelColor());
  l->setFont(ui::Font::system(font));
  l->setTextAlignment(ui::TextAlign::Center);
  l->setBackgroundColor(ui::Color::clear());
  l->setUserInteractionEnabled(false);
  addSubview(l);
  labels_.push_back(l);
  return l;
}

// Runs again on every change of count, data or frame, since the labels depend on all three. The
// old labels leave the view first; otherwise each run would stack a new set over the last.
void SLEEP_View::layout() {
  for (auto& l : labels_) l->removeFromSuperview();
  labels_.clear();
  fillValues();
  const double W = ui::Screen::width(), h = height();
  // The day view has no hour scale, just the night's start and end times at the two lower corners.
  if (number == 24) {
    const auto night = firstNight();
    auto start = addLabel(clockText(textOf(night, "startSleepTime")), {0, h - 30, 40, 21}, 8);
    auto stop = addLabel(clockText(textOf(night, "stopSleepTime")), {W - 40, h - 30, 40, 21}, 8);
    start->setTextColor(ui::Color::black());
    stop->setTextColor(ui::Color::black());
    return;
  }
  if (number <= 0) return;
  if (number == 7) {
    for (int64_t i = 0; i < 7; ++i)
      addLabel(weekdayNames()[static_cast<size_t>(i)], {slotCenter(i) - 22, h - 30, 44, 20}, 12);
  } else {
    for (const auto& a : axisLabels(number, "%d"))
      addLabel(a.text, {slotCenter(a.bucket) - 22, h - 30, 44, 20}, 12);
  }
  // In a month the figures stand left of the axis at 15 in 10-point type: in 12-point type
  // "12" runs past the screen's edge.
  const double x0 = number == 7 ? 10 : -3;
  const double font = number == 7 ? 12 : 10;
  // Label k stands for 180 * k minutes. In a view 245 high, "3" is centred at 215 - 180 / 720 *
  // 200 = 165; its frame is 15 high, hence the 7.5 taken off.
  static const char* const kHours[] = {"0", "3", "6", "9", "12"};
  // Each hour centred at its height.
  for (int k = 0; k < 5; ++k) addLabel(kHours[k], {x0, yOfMinutes(180 * k) - 7.5, 20, 15}, font);
}

// ---- drawing ----

void SLEEP_View::drawRect(ui::Canvas& canvas, const ui::Rect&) {
  setBackgroundColor(ui::Color::rgb(236, 236, 237));
  draw_Black_Ground_Line(canvas);
  // The ground is drawn even without a source, so an empty week or month still shows its slots.
  if (!dataSource.is_null()) draw_Data(canvas);
}

void SLEEP_View::draw_Black_Ground_Line(ui::Canvas& c) {
  // Saving and restoring keeps the colours and line widths set for the ground from carrying over
  // into the data drawing.
  c.save();
  if (number == 7)
    draw_week(c);
  else if (number == 24)
    draw_day(c);
  else
    draw_month(c);
  c.restore();
}

void SLEEP_View::drawDashLine(ui::Point start, ui::Point stop, const char* color, ui::Canvas& c) {
  const double y0 = start.y, y1 = stop.y;
  // Dashes are 3 long and start every 6 points, and the 1.2 lengthens the run. For a distance of
  // 90, count is 1.2 * 30 = 36, k goes from 0 to 17 and the last dash ends 105 below the start.
  // Only start.x is used, so the line is vertical.
  const double count = 1.2 * std::trunc((y1 - y0) / 3);
  c.setStrokeColor(colorFromHex(color));
  c.setLineWidth(1);
  for (int64_t k = 0; 2.0 * static_cast<double>(k) < count; ++k) {
    const double y = y0 + 6.0 * static_cast<double>(k);
    c.strokeLine({start.x, y}, {start.x, y + 3});
  }
}

void SLEEP_View::draw_day(ui::Canvas& c) {
  const double W = ui::Screen::width(), h = height();
  drawDashLine({20, 30}, {20, h - 65}, "7b7c7f", c);
  drawDashLine({W - 20, 30}, {W - 20, h - 65}, "7b7c7f", c);
  // The band is a single vertical stroke whose line width is the night's whole span on screen. It
  // fills the lowest third of the plot: in a view 230 high, from 200 / 1.5 = 133.3 down to 200.
  const double band = std::trunc(W - 40);
  if (band > 0) {
    const double cx = frame().x + frame().width / 2;
    c.setStrokeColor(colorFromHex("9cd0ee"));
    c.setLineWidth(band);
    c.strokeLine({cx, (h - 30) / 1.5}, {cx, h - 30});
  }
  const int64_t T = nightLength();
  // T is also the divisor for the segment widths below, so it must not be 0 past this point.
  if (T == 0) return;  // no night to place deep sleep or wake-ups on
  const auto night = firstNight();
  c.setStrokeColor(colorFromHex("17307e"));
  for (const auto& row : listOf(dataSource, "deepsleep")) {
    if (textOf(row, "type") != "1") continue;
    auto x = timelineX(textOf(row, "stopdeepsleep"));
    // The width is the segment's share of the night: one hour of eight on a screen 320 wide gives
    // 3600 / 28800 * 280 = 35. As x belongs to the segment's end, the stroke is centred half a
    // width to its left.
    const float w = static_cast<float>(
                        time_lenght(textOf(row, "startdeepsleep"), textOf(row, "stopdeepsleep"))) /
                    static_cast<float>(T) * static_cast<float>(W - 40);
    // Written as !(w > 0) so that a segment whose end is not after its start is dropped before its
    // width reaches the canvas.
    if (!x || !(w > 0)) continue;
    c.setLineWidth(w);
    c.strokeLine({*x - w / 2, 50}, {*x - w / 2, h - 30});
  }
  c.setStrokeColor(colorFromHex("7b7c7f"));
  c.setLineWidth(3);
  for (const auto& row : listOf(dataSource, "wakeuptime")) {
    auto x = timelineX(textOf(row, "wakeuptime"));
    if (x) c.strokeLine({*x, (h - 30) / 1.5}, {*x, h - 30});
  }
  (void)night;
}

// Draws a foot one point high under every weekday, with or without data. Its width of 12 matches
// the two 6-point bars that draw_bar_chart sets side by side on it.
void SLEEP_View::draw_week(ui::Canvas& c) {
  const double h = height();
  c.setStrokeColor(colorFromHex("9cd0ee"));
  c.setLineWidth(12);
  for (int64_t i = 0; i < number; ++i) {
    const double x = slotCenter(i);
    c.strokeLine({x, h - 29}, {x, h - 30});
  }
}

// The grid lines use the same slotCenter as the data points, so each dot sits on its day's line.
void SLEEP_View::draw_month(ui::Canvas& c) {
  const double h = height();
  c.setStrokeColor(colorFromHex("c5c7c8"));
  c.setLineWidth(1);
  for (int64_t i = 0; i < number; ++i) {
    const double x = slotCenter(i);
    c.strokeLine({x, 0}, {x, h - 30});
  }
}

void SLEEP_View::draw_bar_chart(const std::vector<std::string>& values, int64_t count,
                                const char* color, double width, double offset, ui::Canvas& c) {
  const double h = height();
  c.setStrokeColor(colorFromHex(color));
  c.setLineWidth(width);
  for (int64_t i = 0; i < count && i < static_cast<int64_t>(values.size()); ++i) {
    const double v = floatValue(values[static_cast<size_t>(i)]);
    if (v == 0) continue;
    // The offset is subtracted: -3 moves the deep bar right of the slot's centre and 3 moves the
    // light bar left, so the two touch without overlapping.
    const double x = slotCenter(i) - offset;
    c.strokeLine({x, h - 30}, {x, yOfMinutes(v)});
  }
}

void SLEEP_View::draw_line_chart(const std::vector<std::string>& values, int64_t count,
                                 const char* color, ui::Canvas& c) {
  // A day without sleep minutes has no point.
  std::vector<ui::Point> points;
  for (int64_t i = 0; i < count && i < static_cast<int64_t>(values.size()); ++i) {
    const double minutes = floatValue(values[static_cast<size_t>(i)]);
    if (minutes > 0) points.push_back({slotCenter(i), yOfMinutes(minutes)});
  }
  if (points.empty()) return;
  const ui::Color col = colorFromHex(color);
  // Days left out do not break the line: with sleep on days 3 and 5 only, their dots are joined
  // directly across day 4.
  drawDotSeries(c, points, col, col);
}

void SLEEP_View::draw_Data(ui::Canvas& c) {
  // The day timeline is already complete, because draw_day paints it as part of the ground.
  if (number == 24 || number <= 0) return;
  c.save();
  if (number == 7) {
    draw_bar_chart(deep_arr, number, "17307e", 6, -3, c);
    draw_bar_chart(light_arr, number, "9cd0ee", 6, 3, c);
  } else {
    const auto rows = listOf(dataSource, "info");
    base::log("data_array = ", rows.size(), " , ", base::toJsonText(rows));
    draw_line_chart(deep_arr, number, "17307e", c);
    draw_line_chart(light_arr, number, "9cd0ee", c);
  }
  c.restore();
}

// ---- touch ----

ui::Rect SLEEP_View::valueLabelFrame(int64_t bucket, const std::string& text) const {
  // The frame is 10 high and starts 15 above the value's point, leaving a gap of 5. For 12 hours
  // the point is at 15, so the label starts at the view's top edge.
  return {slotCenter(bucket) - 15, std::max(yOfMinutes(floatValue(text)), 0.0) - 15, 30, 10};
}

// Finds the slot under the touch and adds a label over its value. Without a hit or a value it
// returns an empty label that is not added to the view, so the caller's member is never null.
std::shared_ptr<ui::Label> SLEEP_View::add_label(const std::vector<std::string>& values,
                                                 const char* color, ui::Point point) {
  const double half = slotWidth() / 2;
  for (int64_t i = 0; i < number && i < static_cast<int64_t>(values.size()); ++i) {
    const double x = slotCenter(i);
    // Both comparisons are strict, so a touch exactly on the border between two slots belongs to
    // neither.
    if (!(x - half < point.x && point.x < x + half)) continue;
    const std::string& v = values[static_cast<size_t>(i)];
    if (!(floatValue(v) > 0)) break;  // a day without sleep shows no value
    auto l = std::make_shared<ui::Label>(valueLabelFrame(i, v));
    // The fraction of a minute is cut off: "112.500000" shows as "1:52".
    l->setText(getHm(static_cast<int64_t>(floatValue(v))));
    l->setBackgroundColor(ui::Color::clear());
    l->setFont(ui::Font::system(10));
    l->setTextAlignment(ui::TextAlign::Center);
    l->setTextColor(colorFromHex(color));
    l->setUserInteractionEnabled(false);
    addSubview(l);
    return l;
  }
  return std::make_shared<ui::Label>();
}

void SLEEP_View::touchesBegan(ui::Point p) {
  if (number == 24) {
    label = std::make_shared<ui::Label>();
    return;
  }
  // The last touch's labels go before the new slot is looked up, so a touch outside every slot
  // clears the values on show.
  if (deep_label) deep_label->removeFromSuperview();
  if (light_label) light_label->removeFromSuperview();
  deep_label = std::make_shared<ui::Label>();
  light_label = std::make_shared<ui::Label>();
  // A week touch shows the light value alone; deep_label stays an empty label outside the view.
  if (number == 7) {
    light_label = add_label(light_arr, "9cd0ee", p);
  } else {
    deep_label = add_label(deep_arr, "17307e", p);
    light_label = add_label(light_arr, "9cd0ee", p);
  }
}
