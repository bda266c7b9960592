/*
 * Shows wheels of rows and turns them, with rows taken either from a data source and delegate or
 * from the parts of a date. A tap runs through tapRow, which uses wheelAt and rowHeightOf to turn
 * the point into a wheel and a number of rows, and then through turnWheel to pickRow or pickDate.
 * Those two change the value and report it, while selectRow and setDate change it silently. The
 * selected rows and the date are the state behind the wheels, and drawRect works out the visible
 * rows from them on each call.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/base/RunLoop.h"

namespace ui {

// The data source is held weakly: with none alive there are no components, so nothing is drawn and
// wheelAt finds no wheel. The cast is there because the data source takes a non-const picker.
int PickerView::numberOfComponents() const {
  auto ds = dataSource.lock();
  return ds ? ds->numberOfComponentsInPickerView(const_cast<PickerView&>(*this)) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const {
  auto ds = dataSource.lock();
  return ds ? ds->pickerView_numberOfRowsInComponent(const_cast<PickerView&>(*this), component) : 0;
}

// A component nobody has selected in yet counts as being on row 0, or on -1 when it has no rows.
int PickerView::selectedRowInComponent(int component) const {
  auto it = selected_.find(component);
  if (it != selected_.end()) return it->second;
  return numberOfRowsInComponent(component) > 0 ? 0 : -1;
}

// Moves to the nearest existing row without telling the delegate: with 5 rows, 9 becomes 4 and -2
// becomes 0. Leaving early on an empty component also keeps the upper bound of clamp from falling
// below the lower one.
void PickerView::selectRow(int row, int component, bool) {
  int n = numberOfRowsInComponent(component);
  if (n <= 0) return;
  selected_[component] = std::clamp(row, 0, n - 1);
}

void PickerView::pickRow(int row, int component) {
  selectRow(row, component);
  // The row is read back because selectRow may have clamped it: with 5 rows, pickRow(9) reports 4.
  if (auto d = delegate.lock())
    d->pickerView_didSelectRow_inComponent(*this, selectedRowInComponent(component), component);
}

std::string PickerView::titleForRow(int row, int component) const {
  auto d = delegate.lock();
  return d ? d->pickerView_titleForRow_forComponent(const_cast<PickerView&>(*this), row, component)
           : std::to_string(row);
}

void Wheels::tapRow(Point p, double height) {
  int wheel = wheelAt(p);
  double rowH = wheel >= 0 ? rowHeightOf(wheel) : kRowHeight;
  // A delegate can return any height, and the next line divides by it.
  if (rowH <= 0) return;
  // Distance from the middle in whole rows, rounded. In a view 160 high with rows of 32, a tap at
  // y 120 gives 40 / 32 = 1.25, so one row down; y 70 gives -0.31, which is the middle row, and
  // nothing turns.
  int rows = static_cast<int>(std::lround((p.y - height / 2) / rowH));
  if (rows != 0 && wheel >= 0) turnWheel(wheel, rows);
}

double PickerView::rowHeightOf(int wheel) const {
  auto d = delegate.lock();
  return d ? d->pickerView_rowHeightForComponent(const_cast<PickerView&>(*this), wheel)
           : kRowHeight;
}

int PickerView::wheelAt(Point p) const {
  int comps = numberOfComponents();
  // Both values are divisors in the next line.
  if (comps <= 0 || width() <= 0) return -1;
  // Components are equally wide. With three of them over 300 points, x 250 is wheel 2, and x 300
  // would be 3 but is clamped to 2.
  return std::clamp(static_cast<int>(p.x / (width() / comps)), 0, comps - 1);
}

void PickerView::turnWheel(int wheel, int rows) {
  if (wheel < 0 || wheel >= numberOfComponents() || rows == 0) return;
  int from = selectedRowInComponent(wheel);
  int n = numberOfRowsInComponent(wheel);
  // These wheels stop at their ends instead of going round: from row 3 of 5, four rows on gives 4.
  // The inner max keeps the bounds of clamp in order when there are no rows.
  int to = std::clamp(from + rows, 0, std::max(0, n - 1));
  if (to != from) pickRow(to, wheel);
}

void PickerView::drawRect(Canvas& c, const Rect& r) {
  int comps = numberOfComponents();
  if (comps <= 0) return;
  double w = r.width / comps;
  auto d = delegate.lock();
  double lineH = kRowHeight;
  for (int k = 0; k < comps; ++k) {
    int sel = selectedRowInComponent(k);
    int n = numberOfRowsInComponent(k);
    double rowH = d ? d->pickerView_rowHeightForComponent(*this, k) : kRowHeight;
    std::optional<Font> font = d ? d->pickerView_fontForComponent(*this, k) : std::nullopt;
    if (rowH <= 0) continue;
    // The two separator lines span the whole width but follow the first component's row height.
    if (k == 0) lineH = rowH;
    // The middle row and as many rows around it as the wheel shows whole.
    int around = static_cast<int>(std::floor((r.height / rowH - 1) / 2));
    // With a height of 160 and rows of 32, around is (5 - 1) / 2 = 2, so five rows fit. A
    // rectangle lower than one row gives -1, and the loop does not run.
    for (int step = -around; step <= around; ++step) {
      int row = sel + step;
      if (row < 0 || row >= n) continue;
      draw::TextStyle st;
      // A delegate's font is used at its own size in the middle row too, so there the colour alone
      // marks the selection.
      st.font = font ? *font : Font::system(step == 0 ? 21 : 17);
      st.color = step == 0 ? Color::black() : Color::gray();
      st.align = TextAlign::Center;
      st.maxLines = 1;
      c.drawText(titleForRow(row, k), Rect(r.x + k * w, r.midY() - rowH / 2 + step * rowH, w, rowH),
                 st, draw::VerticalAlign::Center);
    }
  }
  c.setFillColor(Color::rgb(200, 199, 204));
  c.fillRect({r.x, r.midY() - lineH / 2, r.width, 0.5});
  c.fillRect({r.x, r.midY() + lineH / 2, r.width, 0.5});
}

std::string PickerView::dumpText() const {
  std::string out = "<picker";
  int comps = numberOfComponents();
  for (int k = 0; k < comps; ++k) {
    int sel = selectedRowInComponent(k);
    out += " " + (sel >= 0 ? titleForRow(sel, k) : std::string("-"));
  }
  return out + ">";
}

DatePicker::DatePicker(const Rect& frame) : Control(frame) {
  date_ = base::RunLoop::main().now();
}

// The maximum is applied last, so it wins if the two limits cross. Limits take effect when a date
// is set; assigning them does not move the stored date.
void DatePicker::setDate(base::TimePoint t, bool) {
  if (minimumDate && t < *minimumDate) t = *minimumDate;
  if (maximumDate && t > *maximumDate) t = *maximumDate;
  date_ = t;
}

namespace {

// Expects a month from 1 to 12. February has 29 days in 2000 and 2024, but 28 in 1900.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// Brings a value back into the count numbers that start at first. The remainder of a negative
// number is negative in C++, hence the added count: wrapped(0, 1, 12) is 1 + (-1 + 12) % 12 = 12,
// and wrapped(13, 1, 12) is 1.
int wrapped(int value, int first, int count) {
  return first + ((value - first) % count + count) % count;
}

std::tm localParts(base::TimePoint t) {
  std::time_t secs = static_cast<std::time_t>(base::toSeconds(t));
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm;
}

base::TimePoint fromLocalParts(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // Lets mktime find out whether daylight saving time applies on that day; a fixed 0 would shift
  // summer times by an hour.
  tm.tm_isdst = -1;
  return base::fromSeconds(static_cast<double>(std::mktime(&tm)));
}

}  // namespace

// Parts beyond their range carry over as mktime does it, so 30 February 2023 becomes 2 March. The
// limits still apply, and no event is sent.
void DatePicker::setLocalDate(int year, int month, int day, int hour, int minute) {
  setDate(fromLocalParts(year, month, day, hour, minute));
}

// The order here is the order of the wheels from left to right. wheelRect, turnWheel and drawRect
// all index into this list, so a wheel number has a meaning only together with the current mode.
std::vector<DatePicker::Part> DatePicker::parts() const {
  switch (datePickerMode) {
    case DatePickerMode::Date:
      return {Part::Month, Part::Day, Part::Year};
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer:
      return {Part::Hour, Part::Minute};
    case DatePickerMode::DateAndTime:
      break;
  }
  return {Part::Month, Part::Day, Part::Year, Part::Hour, Part::Minute};
}

// The wheels share the width by what they show: the month's names take the most.
Rect DatePicker::wheelRect(int wheel) const {
  auto ps = parts();
  auto weight = [](Part p) { return p == Part::Month ? 1.6 : p == Part::Day ? 0.8 : 1.0; };
  // In Date mode the weights are 1.6, 0.8 and 1.0, together 3.4. At a width of 340 the month spans
  // 0 to 160, the day 160 to 240 and the year 240 to 340.
  double total = 0, before = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (static_cast<int>(i) < wheel) before += weight(ps[i]);
    total += weight(ps[i]);
  }
  if (wheel < 0 || wheel >= static_cast<int>(ps.size()) || total <= 0) return {};
  return {width() * before / total, 0, width() * weight(ps[static_cast<size_t>(wheel)]) / total,
          height()};
}

// Takes the first wheel whose right edge lies beyond the point. A point left of the view gives the
// first wheel and one to the right gives the last, so the result is never -1.
int DatePicker::wheelAt(Point p) const {
  int n = static_cast<int>(parts().size());
  for (int i = 0; i < n; ++i)
    if (p.x < wheelRect(i).maxX()) return i;
  return n - 1;
}

// Turns one part in local time without carrying into the others: a minute past 59 goes to 0 in the
// same hour, and December goes to January of the same year. The year stops at its ends instead of
// going round.
void DatePicker::turnWheel(int wheel, int rows) {
  auto ps = parts();
  if (wheel < 0 || wheel >= static_cast<int>(ps.size()) || rows == 0) return;
  std::tm tm = localParts(date_);
  int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  int hour = tm.tm_hour, minute = tm.tm_min;
  switch (ps[static_cast<size_t>(wheel)]) {
    case Part::Month:
      month = wrapped(month + rows, 1, 12);
      break;
    case Part::Day:
      day = wrapped(day + rows, 1, daysInMonth(year, month));
      break;
    case Part::Year:
      year = std::clamp(year + rows, 1, 9999);
      break;
    case Part::Hour:
      hour = wrapped(hour + rows, 0, 24);
      break;
    case Part::Minute:
      minute = wrapped(minute + rows, 0, 60);
      break;
  }
  // Needed after a month or year turn: 31 January turned one month on becomes 28 or 29 February.
  // Without it mktime would spill over into March.
  day = std::min(day, daysInMonth(year, month));
  pickDate(fromLocalParts(year, month, day, hour, minute));
}

// The date is stored before the event goes out, so a handler that reads date() gets the new value
// with the limits applied.
void DatePicker::pickDate(base::TimePoint t) {
  setDate(t);
  sendActionsForControlEvents(ValueChanged);
}

std::string DatePicker::shownText() const {
  std::time_t t = static_cast<std::time_t>(base::toSeconds(date_));
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  const char* fmt = datePickerMode == DatePickerMode::Date   ? "%Y-%m-%d"
                    : datePickerMode == DatePickerMode::Time ? "%H:%M"
                                                             : "%Y-%m-%d %H:%M";
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}

void DatePicker::drawRect(Canvas& c, const Rect& r) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  std::tm tm = localParts(date_);
  int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
  auto ps = parts();
  for (size_t k = 0; k < ps.size(); ++k) {
    Rect w = wheelRect(static_cast<int>(k));
    w.x += r.x;
    w.y += r.y;
    // The chosen row in the middle, its neighbours above and below it in grey.
    for (int d = -2; d <= 2; ++d) {
      std::string text;
      char buf[16];
      switch (ps[k]) {
        case Part::Month:
          text = kMonths[wrapped(month + d, 1, 12) - 1];
          break;
        case Part::Day:
          // Neighbours wrap by the length of the shown month, just as turnWheel does, so in April
          // the row below 30 is 1.
          text = std::to_string(wrapped(tm.tm_mday + d, 1, daysInMonth(year, month)));
          break;
        case Part::Year:
          // Leaves the row blank; continue here belongs to the loop over the rows, not to the
          // switch.
          if (year + d < 1) continue;
          text = std::to_string(year + d);
          break;
        case Part::Hour:
          std::snprintf(buf, sizeof buf, "%02d", wrapped(tm.tm_hour + d, 0, 24));
          text = buf;
          break;
        case Part::Minute:
          std::snprintf(buf, sizeof buf, "%02d", wrapped(tm.tm_min + d, 0, 60));
          text = buf;
          break;
      }
      draw::TextStyle st;
      st.font = Font::system(d == 0 ? 21 : 17);
      st.color = d == 0 ? Color::black() : Color::gray();
      st.align = TextAlign::Center;
      st.maxLines = 1;
      // Rows have the fixed default height, which tapRow also gets here because rowHeightOf is not
      // overridden.
      c.drawText(text, Rect(w.x, r.midY() - kRowHeight / 2 + d * kRowHeight, w.width, kRowHeight),
                 st, draw::VerticalAlign::Center);
    }
  }
  c.setFillColor(Color::rgb(200, 199, 204));
  c.fillRect({r.x, r.midY() - kRowHeight / 2, r.width, 0.5});
  c.fillRect({r.x, r.midY() + kRowHeight / 2, r.width, 0.5});
}

}  // namespace ui
