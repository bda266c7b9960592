/*
 * Declares a tab row that reports selections as control events and a text block that reports
 * editing to a weakly held delegate. Both separate what a person does, which is reported, from
 * what code sets, which is not.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

// Tabs in a row with an indicator under the selected one; a tap on a tab selects it and sends
// ValueChanged.
class SegmentedControl : public Control {
 public:
  explicit SegmentedControl(std::vector<std::string> titles = {}, const Rect& frame = {});
  const std::vector<std::string>& sectionTitles() const { return titles_; }
  // Leaves the selection as it is: a control built without titles stays at -1 after getting some,
  // until a tab is chosen.
  void setSectionTitles(std::vector<std::string> t) { titles_ = std::move(t); }
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int i, bool animated = false);
  // Converted to int so that comparing it with the index -1 stays signed.
  int numberOfSegments() const { return static_cast<int>(titles_.size()); }
  std::string titleForSegment(int i) const;
  Font font = Font::system(14);
  Color titleColor = Color::rgb(123, 124, 127);
  Color selectedTitleColor = Color::black();
  Color selectionIndicatorColor = Color::rgb(227, 18, 61);
  double selectionIndicatorHeight = 3;
  // A person taps the tab.
  void selectSegment(int i);
  void performTap(Point p) override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  // Covers the titles of unselected tabs too.
  std::vector<std::string> matchTexts() const override { return titles_; }
  std::string kindName() const override { return "SegmentedControl"; }
  // Where a tab lies, in the control.
  Rect segmentRect(int i) const;

 private:
  std::vector<std::string> titles_;
  // Index into titles_, or -1 for no selection.
  int selected_ = -1;
};

class TextView;

// The callbacks have empty bodies, so a delegate overrides just those it needs.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
};

// A block of text with any number of lines; editable or read-only.
class TextView : public View {
 public:
  explicit TextView(const Rect& frame = {}) : View(frame) { setClipsToBounds(true); }
  const std::string& text() const { return text_; }
  // Takes the text unfiltered and does not call the delegate, unlike insertText.
  void setText(std::string t) { text_ = std::move(t); }
  Font font = Font::system(12);
  Color textColor = Color::black();
  TextAlign textAlignment = TextAlign::Left;
  // Governs focus, typing and taps together: when false, the view refuses first responder, ignores
  // insertText and lets takesTaps return false.
  bool editable = true;
  bool selectable = true;
  bool detectsLinks = false;
  // Does not keep the delegate alive; callbacks stop once it is gone.
  std::weak_ptr<TextViewDelegate> delegate;
  bool canBecomeFirstResponder() const override { return editable; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // Appends at the end of the text, as there is no cursor position.
  void insertText(const std::string& s);
  void performTap(Point p) override;
  bool takesTaps() const override { return editable; }
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string dumpText() const override;
  std::vector<std::string> matchTexts() const override { return {text_}; }
  std::string kindName() const override { return "TextView"; }

 private:
  std::string text_;
};

}  // namespace ui
