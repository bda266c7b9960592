#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

class TextField;

enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  EmailAddress,
  DecimalPad
};
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class BorderStyle { None, Line, Bezel, RoundedRect };
enum class CaretMove { Left, Right, Home, End };

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // Byte offsets into the UTF-8 text.
  virtual bool textField_shouldChangeCharactersInRange_replacementString(
      TextField&, size_t location, size_t length, const std::string& replacement) {
    (void)location;
    (void)length;
    (void)replacement;
    return true;
  }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// A one-line text entry. Tapping it starts editing (it takes the keyboard focus) with the caret
// at the end; typed text goes in at the caret, through the delegate one character at a time, as
// keys are pressed.
class TextField : public Control {
 public:
  explicit TextField(const Rect& frame = {});

  const std::string& text() const { return text_; }
  // New text puts the caret at its end.
  void setText(std::string t) {
    text_ = std::move(t);
    caret_ = text_.size();
  }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  Font font = Font::system(17);
  Color textColor = Color::black();
  Color placeholderColor = Color::rgb(199, 199, 205);
  TextAlign textAlignment = TextAlign::Left;
  KeyboardType keyboardType = KeyboardType::Default;
  bool secureTextEntry = false;
  BorderStyle borderStyle = BorderStyle::None;
  // A picture stretched over the whole field behind its text; none: no picture.
  Image background;
  std::shared_ptr<View> leftView;
  ViewMode leftViewMode = ViewMode::Never;
  std::shared_ptr<View> rightView;
  ViewMode rightViewMode = ViewMode::Never;
  ViewMode clearButtonMode = ViewMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate;

  bool isEditing() const { return isFirstResponder(); }
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Typing: one key press (a character or a pasted text) at the caret.
  void insertText(const std::string& s);
  // The character before the caret (Backspace), the one after it (Delete).
  void deleteBackward();
  void deleteForward();
  // Where the next character goes: a byte offset into the text, on a character's start.
  size_t caret() const { return caret_; }
  void moveCaret(CaretMove move);
  // The return key.
  void pressReturn();

  // What the field shows (the text, dots for a secret, or the placeholder), where, and how.
  std::string shownText() const;
  Rect textRect() const;
  draw::TextStyle textStyle() const;

  void performTap(Point p) override;
  void layoutSubviews() override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  bool dumpsSubviews() const override { return false; }
  // The text, the placeholder, or the field as the screen dump shows it ("{}" when empty).
  std::vector<std::string> matchTexts() const override { return {text_, placeholder_, dumpText()}; }
  std::string kindName() const override { return "TextField"; }

 private:
  bool shows(ViewMode m) const;
  bool replace(size_t location, size_t length, const std::string& with);
  std::string shownBeforeCaret() const;
  std::string text_;
  size_t caret_ = 0;
  std::string placeholder_;
};

}  // namespace ui
