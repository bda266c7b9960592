#include "platform/ui/TextField.h"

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

void TextField::insertText(const std::string& s) {
  auto d = delegate.lock();
  if (d && !d->textField_shouldChangeCharactersInRange_replacementString(*this, text_.size(), 0, s))
    return;
  text_ += s;
  sendActionsForControlEvents(EditingChanged);
}

void TextField::deleteBackward() {
  if (text_.empty()) return;
  // Back over one UTF-8 character.
  size_t n = text_.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
  auto d = delegate.lock();
  if (d &&
      !d->textField_shouldChangeCharactersInRange_replacementString(*this, n, text_.size() - n, ""))
    return;
  text_.erase(n);
  sendActionsForControlEvents(EditingChanged);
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
  c.drawText(shown, textRect, st, draw::VerticalAlign::Center);
  c.restore();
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
  return "{" + shown + (isEditing() ? "|" : "") + "}";
}

}  // namespace ui
