#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/base/RunLoop.h"

namespace ui {

int PickerView::numberOfComponents() const {
  auto ds = dataSource.lock();
  return ds ? ds->numberOfComponentsInPickerView(const_cast<PickerView&>(*this)) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const {
  auto ds = dataSource.lock();
  return ds ? ds->pickerView_numberOfRowsInComponent(const_cast<PickerView&>(*this), component) : 0;
}

int PickerView::selectedRowInComponent(int component) const {
  auto it = selected_.find(component);
  if (it != selected_.end()) return it->second;
  return numberOfRowsInComponent(component) > 0 ? 0 : -1;
}

void PickerView::selectRow(int row, int component, bool) {
  int n = numberOfRowsInComponent(component);
  if (n <= 0) return;
  selected_[component] = std::clamp(row, 0, n - 1);
}

void PickerView::pickRow(int row, int component) {
  selectRow(row, component);
  if (auto d = delegate.lock())
    d->pickerView_didSelectRow_inComponent(*this, selectedRowInComponent(component), component);
}

std::string PickerView::titleForRow(int row, int component) const {
  auto d = delegate.lock();
  return d ? d->pickerView_titleForRow_forComponent(const_cast<PickerView&>(*this), row, component)
           : std::to_string(row);
}

void PickerView::drawRect(Canvas& c, const Rect& r) {
  int comps = numberOfComponents();
  if (comps <= 0) return;
  double w = r.width / comps;
  auto d = delegate.lock();
  double lineH = 32;
  for (int k = 0; k < comps; ++k) {
    int sel = selectedRowInComponent(k);
    int n = numberOfRowsInComponent(k);
    double rowH = d ? d->pickerView_rowHeightForComponent(*this, k) : 32;
    std::optional<Font> font = d ? d->pickerView_fontForComponent(*this, k) : std::nullopt;
    if (rowH <= 0) continue;
    if (k == 0) lineH = rowH;
    // The middle row and as many rows around it as the wheel shows whole.
    int around = static_cast<int>(std::floor((r.height / rowH - 1) / 2));
    for (int step = -around; step <= around; ++step) {
      int row = sel + step;
      if (row < 0 || row >= n) continue;
      draw::TextStyle st;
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

void DatePicker::setDate(base::TimePoint t, bool) {
  if (minimumDate && t < *minimumDate) t = *minimumDate;
  if (maximumDate && t > *maximumDate) t = *maximumDate;
  date_ = t;
}

void DatePicker::setLocalDate(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  setDate(base::fromSeconds(static_cast<double>(std::mktime(&tm))));
}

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
  draw::TextStyle st;
  st.font = Font::system(21);
  st.align = TextAlign::Center;
  st.maxLines = 1;
  c.drawText(shownText(), r, st, draw::VerticalAlign::Center);
  c.setFillColor(Color::rgb(200, 199, 204));
  c.fillRect({r.x, r.midY() - 16, r.width, 0.5});
  c.fillRect({r.x, r.midY() + 16, r.width, 0.5});
}

}  // namespace ui
