/*
 * Implements a row of equally wide tabs and a block of editable text. A tap on a tab goes through
 * segmentRect to selectSegment, which stores the index and sends the event, while setting the
 * index from code is silent. In the text view, typing and focus changes reach the delegate once
 * the state has changed.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> titles, const Rect& frame)
    : Control(frame), titles_(std::move(titles)) {
  if (!titles_.empty()) selected_ = 0;
}

// An index outside the tabs clears the selection to -1.
void SegmentedControl::setSelectedSegmentIndex(int i, bool) {
  selected_ = (i >= 0 && i < numberOfSegments()) ? i : -1;
}

std::string SegmentedControl::titleForSegment(int i) const {
  return i >= 0 && i < numberOfSegments() ? titles_[i] : "";
}

Rect SegmentedControl::segmentRect(int i) const {
  double w = numberOfSegments() > 0 ? width() / numberOfSegments() : 0;
  return {i * w, 0, w, height()};
}

// Tapping the tab that is already selected sends the event again.
void SegmentedControl::selectSegment(int i) {
  if (!isEnabled() || i < 0 || i >= numberOfSegments()) return;
  selected_ = i;
  sendActionsForControlEvents(ValueChanged);
}

void SegmentedControl::performTap(Point p) {
  for (int i = 0; i < numberOfSegments(); ++i)
    if (segmentRect(i).contains(p)) return selectSegment(i);
}

void SegmentedControl::drawRect(Canvas& c, const Rect&) {
  for (int i = 0; i < numberOfSegments(); ++i) {
    draw::TextStyle st;
    st.font = font;
    st.color = i == selected_ ? selectedTitleColor : titleColor;
    st.align = TextAlign::Center;
    st.maxLines = 1;
    st.lineBreak = LineBreak::TruncateTail;
    Rect r = segmentRect(i);
    c.drawText(titles_[i], r.insetBy(2, 0), st, draw::VerticalAlign::Center);
    if (i == selected_) {
      c.setFillColor(selectionIndicatorColor);
      c.fillRect({r.x, r.maxY() - selectionIndicatorHeight, r.width, selectionIndicatorHeight});
    }
  }
}

std::string SegmentedControl::dumpText() const {
  std::string out = "<";
  for (int i = 0; i < numberOfSegments(); ++i) {
    if (i) out += " | ";
    out += i == selected_ ? "*" + titles_[i] + "*" : titles_[i];
  }
  return out + ">";
}

bool TextView::becomeFirstResponder() {
  if (!View::becomeFirstResponder()) return false;
  if (auto d = delegate.lock()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  // Read before the base class gives up the focus, so that the delegate hears of an end only when
  // editing was under way.
  bool was = isFirstResponder();
  View::resignFirstResponder();
  if (was)
    if (auto d = delegate.lock()) d->textViewDidEndEditing(*this);
  return true;
}

void TextView::insertText(const std::string& s) {
  if (!editable) return;
  // Line breaks are text here; other control characters are not.
  std::string typed;
  // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be negative
  // and be dropped as control characters. Typing "a", a tab, "b" and a line break adds "ab" and
  // the break.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 ? c != 0x7f : c == '\n') typed += c;
  // Input made up solely of dropped characters is no change, so the delegate is not called.
  if (typed.empty()) return;
  text_ += typed;
  if (auto d = delegate.lock()) d->textViewDidChange(*this);
}

void TextView::performTap(Point) {
  if (editable) becomeFirstResponder();
}

void TextView::drawRect(Canvas& c, const Rect& r) {
  draw::TextStyle st;
  st.font = font;
  st.color = textColor;
  st.align = textAlignment;
  c.drawText(text_, r.insetBy(5, 8), st);
}

// Turns line breaks into spaces to keep the dump on one line.
std::string TextView::dumpText() const {
  std::string t = text_;
  for (auto& ch : t)
    if (ch == '\n') ch = ' ';
  return t;
}

}  // namespace ui
