/*
 * Measures and draws a plain or attributed string in one label. text_ holds the characters in both
 * cases, so the empty check and the dump need not care which was set. Drawing goes through
 * drawnStyle() and effectiveFont(), which may shrink the font, whereas sizeThatFits measures at
 * the full font size.
 */
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

void Label::setText(std::string t) {
  text_ = std::move(t);
  attributed_.reset();
}

void Label::setAttributedText(AttributedString a) {
  // Copied before the move below empties the source.
  text_ = a.text;
  attributed_ = std::move(a);
}

draw::TextStyle Label::style(const Font& f) const {
  draw::TextStyle st;
  st.font = f;
  st.color = color_;
  st.align = align_;
  st.maxLines = lines_;
  st.lineBreak = lineBreak_;
  st.underline = underline_;
  return st;
}

Size Label::sizeThatFits(Size s) const {
  // A one-line label ignores the offered width when measured.
  double width = lines_ == 1 ? 0 : s.width;
  if (attributed_) return draw::measureText(*attributed_, style(font_), width);
  return draw::measureText(text_, style(font_), width);
}

Font Label::effectiveFont() const {
  if (!shrink_ || lines_ != 1 || width() <= 0 || text_.empty() || attributed_) return font_;
  // With no minimum scale the floor is 4 points, or the font's own size if smaller.
  double minSize = minScale_ > 0 ? font_.size * minScale_ : std::min(font_.size, 4.0);
  Font f = font_;
  while (f.size > minSize && draw::measureText(text_, style(f), 0).width > width()) {
    // Size 17 with scale 0.5 steps 16.5, 16 and so on, stopping at 8.5 even if the text is still
    // too wide.
    f.size = std::max(minSize, f.size - 0.5);
  }
  return f;
}

draw::TextStyle Label::drawnStyle() const {
  draw::TextStyle st = style(effectiveFont());
  // One-line labels truncate; wrapping lines cut at the label's height.
  if (lines_ == 1 && (lineBreak_ == LineBreak::WordWrap || lineBreak_ == LineBreak::CharWrap)) {
    st.lineBreak = LineBreak::Clip;
  }
  return st;
}

void Label::drawRect(Canvas& c, const Rect& rect) {
  if (text_.empty()) return;
  draw::TextStyle st = drawnStyle();
  c.save();
  c.clipToRect(rect);
  if (attributed_) {
    c.drawText(*attributed_, rect, st, draw::VerticalAlign::Center);
  } else {
    c.drawText(text_, rect, st, draw::VerticalAlign::Center);
  }
  c.restore();
}

std::string Label::dumpText() const {
  std::string t = text_;
  std::replace(t.begin(), t.end(), '\n', ' ');
  return t;
}

}  // namespace ui
