/*
 * Value types for positions, sizes and areas, in doubles with nothing rounded to pixels. Rect
 * keeps its fields as given, even a negative width or height; the edge accessors sort the two
 * sides, and the hit and overlap tests build on those sorted edges. Moving or insetting a Rect
 * returns a new one.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace draw {

// Points, sizes and rectangles in points (1 point = 2 pixels on the 2x screen).
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rect() = default;
  Rect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
  Rect(Point o, Size s) : x(o.x), y(o.y), width(s.width), height(s.height) {}
  bool operator==(const Rect&) const = default;

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  // With x = 10 and width = -4 the edges are 6 and 10.
  double minX() const { return std::min(x, x + width); }
  double maxX() const { return std::max(x, x + width); }
  double minY() const { return std::min(y, y + height); }
  double maxY() const { return std::max(y, y + height); }
  double midX() const { return x + width / 2; }
  double midY() const { return y + height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  // Left and top edges count as inside, right and bottom do not, so a point on the shared edge of
  // two adjoining rects lies in just one.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() &&
           minY() < o.maxY() && o.minY() < maxY();
  }
  Rect intersection(const Rect& o) const {
    double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Rects that merely touch share no area and give the zero Rect, at 0, 0 rather than at the
    // contact.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
  // Not clamped: width 10 with dx = 6 gives -2, which isEmpty() reports as empty. Negative amounts
  // enlarge.
  Rect insetBy(double dx, double dy) const {
    return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
  }
  Rect inset(const EdgeInsets& e) const {
    return {x + e.left, y + e.top, width - e.left - e.right, height - e.top - e.bottom};
  }
};

}  // namespace draw
