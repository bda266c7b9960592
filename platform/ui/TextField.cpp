#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/ui/Keyboard.h"

namespace ui {

TextField::TextField(const Rect& frame) : Control(frame) {
  // A grey that can be read on the light grey fields of forms too.
  placeholderColor = Color::rgb(142, 142, 147);
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto d = delegate.lock();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!Control::becomeFirstResponder()) return false;
  caret_ = text_.size();
  // The delegate hears of the editing before the keyboard rises, so that a screen can note
  // the field it has to keep clear; a delegate that ends the editing at once keeps it down.
  if (d) d->textFieldDidBeginEditing(*this);
  if (isFirstResponder()) Keyboard::fieldDidBeginEditing();
  sendActionsForControlEvents(EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto d = delegate.lock();
  if (d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  Keyboard::fieldDidEndEditing();
  if (d) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(EditingDidEnd);
  return true;
}

namespace {

// The start of the UTF-8 character before offset i, and of the one after the character at i.
size_t previousCharacter(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

size_t nextCharacter(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

// Replaces a range of the text when the delegate agrees; the caret follows the new text.
bool TextField::replace(size_t location, size_t length, const std::string& with) {
  auto d = delegate.lock();
  if (d &&
      !d->textField_shouldChangeCharactersInRange_replacementString(*this, location, length, with))
    return false;
  // The delegate may have changed the text itself; the range is applied to the text as it is.
  location = std::min(location, text_.size());
  length = std::min(length, text_.size() - location);
  text_.replace(location, length, with);
  caret_ = location + with.size();
  sendActionsForControlEvents(EditingChanged);
  return true;
}

void TextField::insertText(const std::string& s) {
  // A key press of a control character (a backspace byte typed through a pipe, a tab or line
  // break in a pasted text) puts nothing into a one-line field.
  std::string typed;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) typed += c;
  if (typed.empty()) return;
  caret_ = std::min(caret_, text_.size());
  replace(caret_, 0, typed);
}

void TextField::deleteBackward() {
  caret_ = std::min(caret_, text_.size());
  if (caret_ == 0) return;
  size_t from = previousCharacter(text_, caret_);
  replace(from, caret_ - from, "");
}

void TextField::deleteForward() {
  caret_ = std::min(caret_, text_.size());
  if (caret_ == text_.size()) return;
  replace(caret_, nextCharacter(text_, caret_) - caret_, "");
}

void TextField::moveCaret(CaretMove move) {
  caret_ = std::min(caret_, text_.size());
  switch (move) {
    case CaretMove::Left:
      caret_ = previousCharacter(text_, caret_);
      break;
    case CaretMove::Right:
      caret_ = nextCharacter(text_, caret_);
      break;
    case CaretMove::Home:
      caret_ = 0;
      break;
    case CaretMove::End:
      caret_ = text_.size();
      break;
  }
  setNeedsDisplay();
}

void TextField::pressReturn() {
  auto d = delegate.lock();
  if (d && !d->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(EditingDidEndOnExit);
}

void TextField::performTap(Point) {
  if (isEnabled()) becomeFirstResponder();
}

bool TextField::shows(ViewMode m) const {
  switch (m) {
    case ViewMode::Never:
      return false;
    case ViewMode::Always:
      return true;
    case ViewMode::WhileEditing:
      return isEditing();
    case ViewMode::UnlessEditing:
      return !isEditing();
  }
  return false;
}

void TextField::layoutSubviews() {
  if (leftView) {
    if (shows(leftViewMode)) {
      leftView->setFrame(
          {0, (height() - leftView->height()) / 2, leftView->width(), leftView->height()});
      if (leftView->superview().get() != this) addSubview(leftView);
    } else {
      leftView->removeFromSuperview();
    }
  }
  if (rightView) {
    if (shows(rightViewMode)) {
      rightView->setFrame({width() - rightView->width(), (height() - rightView->height()) / 2,
                           rightView->width(), rightView->height()});
      if (rightView->superview().get() != this) addSubview(rightView);
    } else {
      rightView->removeFromSuperview();
    }
  }
}

void TextField::drawRect(Canvas& c, const Rect& rect) {
  if (!background.isNull()) c.drawImage(background, rect);
  if (borderStyle == BorderStyle::RoundedRect || borderStyle == BorderStyle::Bezel ||
      borderStyle == BorderStyle::Line) {
    c.setStrokeColor(borderStyle == BorderStyle::Line ? Color::black() : Color::rgb(204, 204, 204));
    c.setLineWidth(borderStyle == BorderStyle::Line ? 1 : 0.5);
    c.beginPath();
    c.addRoundedRect(rect.insetBy(0.5, 0.5), borderStyle == BorderStyle::RoundedRect ? 5 : 0);
    c.strokePath();
  }
  Rect textRect = this->textRect();
  draw::TextStyle st = textStyle();
  std::string shown = shownText();
  c.save();
  c.clipToRect(textRect);
  if (!isEditing()) {
    c.drawText(shown, textRect, st, draw::VerticalAlign::Center);
    c.restore();
    return;
  }
  // While editing, a caret where the next character goes; a text wider than the field is
  // moved left so that the caret stays in sight.
  draw::TextStyle one = st;
  one.lineBreak = LineBreak::Clip;
  double full = text_.empty() ? 0 : draw::measureText(shown, one, 0).width;
  double before = text_.empty() ? 0 : draw::measureText(shownBeforeCaret(), one, 0).width;
  double start = textAlignment == TextAlign::Center  ? textRect.midX() - full / 2
                 : textAlignment == TextAlign::Right ? textRect.maxX() - full
                                                     : textRect.x;
  double shift = std::max(0.0, start + before + 2 - textRect.maxX());
  Rect drawn = textRect;
  if (shift > 0 || full > textRect.width) {
    drawn = {start - shift, textRect.y, std::max(full, textRect.width), textRect.height};
    st.align = TextAlign::Left;
  }
  c.drawText(shown, drawn, st, draw::VerticalAlign::Center);
  double x =
      std::clamp(start - shift + before, textRect.x, std::max(textRect.x, textRect.maxX() - 2));
  double h = std::min(textRect.height, font.size * 1.25);
  c.setFillColor(Color::rgb(0, 122, 255));
  c.fillRect({x, textRect.midY() - h / 2, 2, h});
  c.restore();
}

// What the field shows of the text before the caret (dots for a secret).
std::string TextField::shownBeforeCaret() const {
  std::string before = text_.substr(0, std::min(caret_, text_.size()));
  if (!secureTextEntry) return before;
  std::string shown;
  for (unsigned char ch : before)
    if ((ch & 0xC0) != 0x80) shown += "\u2022";
  return shown;
}

Rect TextField::textRect() const {
  double left = leftView && shows(leftViewMode) ? leftView->width()
                                                : (borderStyle == BorderStyle::None ? 0 : 7);
  double right = rightView && shows(rightViewMode) ? rightView->width()
                                                   : (borderStyle == BorderStyle::None ? 0 : 7);
  return {left, 0, std::max(0.0, width() - left - right), height()};
}

draw::TextStyle TextField::textStyle() const {
  draw::TextStyle st;
  st.font = font;
  st.align = textAlignment;
  st.maxLines = 1;
  st.lineBreak = LineBreak::Clip;
  st.color = text_.empty() ? placeholderColor : textColor;
  return st;
}

std::string TextField::shownText() const {
  if (text_.empty()) return placeholder_;
  if (!secureTextEntry) return text_;
  std::string shown;
  for (unsigned char ch : text_)
    if ((ch & 0xC0) != 0x80) shown += "\u2022";
  return shown;
}

std::string TextField::dumpText() const {
  std::string shown;
  if (text_.empty()) {
    shown = placeholder_.empty() ? "" : "(" + placeholder_ + ")";
  } else if (secureTextEntry) {
    shown = std::string(text_.size() > 0 ? "****" : "");
  } else {
    shown = text_;
  }
  // The caret: "|" where the next character goes (at the end for a secret).
  if (isEditing()) {
    size_t at = !secureTextEntry && !text_.empty() ? std::min(caret_, text_.size()) : shown.size();
    shown.insert(at, "|");
  }
  return "{" + shown + "}";
}

}  // namespace ui
