#pragma once

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// What a person cannot read or see on a screen, found in the view tree and its drawing:
// - cut: a label, button title or text field whose text does not fit where it is drawn
//   (an ellipsis, a line broken inside a word, a figure parted from its unit, ink outside the
//   frame);
// - contrast: a text drawn in nearly the colour of what lies under it (below 1.5:1);
// - outside: something shown that lies, wholly or in part, outside the window or the view
//   that clips it (what a scroll view can scroll to is not outside, nor a band laid past
//   both sides of it so that its ends are out of sight);
// - covered: something shown that lies under an opaque view drawn after it in the same layer
//   of the window (the navigation bar included): a text when any of its ink is under it, a
//   picture or control when all of it is (or its top is under a navigation bar), told once
//   for a control and what it holds; a view floating over the screen for a moment (a
//   picker), or a section header a table holds at its top over the rows passing under it,
//   covers nothing;
// - placeholder: a named picture without a file, drawn as a grey box;
// - overlap: two texts whose ink overlaps, runs into each other on one line or all but touches
//   one above the other or corner to corner, or a picture drawn over a text;
// - crossed: a straight line (a grid or axis line, a thin bar) drawn across a text's ink;
// - twice: one picture drawn twice at an offset, the two overlapping;
// - margin: a text whose ink comes closer than a few points to the left or right edge of the
//   window, or of the box it sits in (a field's border, a tile, a coloured band or button):
//   text run up against an edge, as if cut.
// A text a view draws itself (a chart's scale, a caption) is cut when its ink strays outside
// the view or what clips it. In a scroll view, what it cannot scroll into the part of it that
// shows is outside (a screen too short for its buttons, rows past the bounds of a popup).
// Layers hidden behind a later layer that fills the window are not looked at.
class LayoutCheck {
 public:
  enum class Kind { Cut, Contrast, Outside, Covered, Placeholder, Overlap, Crossed, Twice, Margin };
  struct Finding {
    Kind kind = Kind::Cut;
    std::string what;    // "\"text\"", "{field text}", "@picture" or the view's kind
    std::string detail;  // sizes, colours
    Rect frame;          // in the root's coordinates
    const View* view = nullptr;
    // "cut: \"Searching for the wristband\"": what an allow-list names.
    std::string key() const;
    // The key and the detail.
    std::string line() const;
  };

  // Looks at the root (usually the window: its subviews are the layers, front last).
  static std::vector<Finding> run(View& root);
  static const char* kindName(Kind kind);
};

}  // namespace ui
