#pragma once

#include <string>

#include "platform/draw/Font.h"
#include "platform/draw/Geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace draw {

// How a block of text is laid out: in a width (0 or less: unlimited), with at most maxLines
// lines (0: any number), breaking and truncating by lineBreak.
struct TextStyle {
  Font font;
  Color color = Color::black();
  TextAlign align = TextAlign::Left;
  int maxLines = 0;
  LineBreak lineBreak = LineBreak::WordWrap;
  // A single line under the whole text.
  bool underline = false;
};

enum class VerticalAlign { Top, Center, Bottom };

// How a text drawn in a rect comes out: where its ink lands (in the rect's coordinates) and
// whether any of it was left out (an ellipsis, or a line broken inside a word because the
// word is wider than the rect).
struct TextFit {
  Rect ink;
  bool truncated = false;
  bool brokenWord = false;
  int lines = 0;  // lines the text is laid out in
};
TextFit fitText(const AttributedString& text, const TextStyle& style, const Rect& r,
                VerticalAlign valign);

// The size a text takes when laid out in the style within width (Pango, at 72 dpi so one
// Pango unit is one point). Results are rounded up to whole points.
Size measureText(const std::string& text, const TextStyle& style, double width);
Size measureText(const AttributedString& text, const TextStyle& style, double width);
// Shorthand: wrapped text in a font, unlimited lines.
Size measureText(const std::string& text, const Font& font, double width);

// A Pango layout for the text (owned by the caller: g_object_unref). Used by Canvas.
PangoLayout* makeLayout(const AttributedString& text, const TextStyle& style, double width);
// Where a layout made for r is drawn from, by the style's alignment and valign.
// Where the pictures of a text stand once its layout is placed at `at`, in attachment order.
std::vector<Rect> attachmentRects(PangoLayout* layout, const AttributedString& text, Point at);
Point layoutOrigin(PangoLayout* layout, const Rect& r, const TextStyle& style,
                   VerticalAlign valign);

}  // namespace draw
