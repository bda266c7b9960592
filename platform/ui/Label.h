#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// A text label. One line by default, truncated at the tail; numberOfLines 0 gives any number
// of lines. The text block is centred vertically in the label, as on the phone.
class Label : public View {
 public:
  explicit Label(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(AttributedString a);
  const Font& font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  Color textColor() const { return color_; }
  void setTextColor(const Color& c) { color_ = c; }
  TextAlign textAlignment() const { return align_; }
  void setTextAlignment(TextAlign a) { align_ = a; }
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n) { lines_ = n; }
  LineBreak lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreak m) { lineBreak_ = m; }
  bool adjustsFontSizeToFitWidth() const { return shrink_; }
  void setAdjustsFontSizeToFitWidth(bool s) { shrink_ = s; }
  double minimumScaleFactor() const { return minScale_; }
  void setMinimumScaleFactor(double f) { minScale_ = f; }
  // A single line under the text, as wide as the text, in the text's colour.
  bool isUnderlined() const { return underline_; }
  void setUnderlined(bool u) { underline_ = u; }

  Size sizeThatFits(Size s) const override;
  // The font the text is drawn in (smaller than font() when it shrinks to fit).
  Font effectiveFont() const;
  // The style the text is drawn in, in the label's bounds, centred vertically.
  draw::TextStyle drawnStyle() const;
  void drawRect(Canvas& canvas, const Rect& rect) override;

  std::string dumpText() const override;
  std::vector<std::string> matchTexts() const override { return {text_}; }
  std::string kindName() const override { return "Label"; }

 private:
  draw::TextStyle style(const Font& f) const;
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::system(17);
  Color color_ = Color::black();
  TextAlign align_ = TextAlign::Natural;
  int lines_ = 1;
  LineBreak lineBreak_ = LineBreak::TruncateTail;
  bool shrink_ = false;
  double minScale_ = 0;
  bool underline_ = false;
};

}  // namespace ui
