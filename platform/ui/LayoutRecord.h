#pragma once

// What the layout check reads off a render: the texts, pictures and lines it drew, the pixels
// it left and the contrast between two colours. Only LayoutCheck.cpp uses it.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/draw/Canvas.h"

namespace ui::layout {

inline double luminance(const Color& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrast(const Color& a, const Color& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The texts, pictures and straight lines a render drew, each with the layer it belongs to and
// its place in the order of drawing.
struct Recorder : draw::CanvasRecorder {
  int layer = 0;
  size_t seq = 0;
  std::vector<draw::TextRecord> texts;
  struct Drawn {
    int layer;
    size_t seq;
  };
  std::vector<Drawn> textOrder;  // one for each of texts
  struct Placeholder {
    std::string name;
    Rect rect;
    Rect clip;
    const void* source;
  };
  std::vector<Placeholder> placeholders;
  struct Picture {
    draw::ImageRecord r;
    Drawn at;
  };
  std::vector<Picture> pictures;
  // A line or thin bar, as the band of pixels it paints.
  struct Line {
    Rect band;
    Rect clip;
    const void* source;
    Drawn at;
  };
  std::vector<Line> lines;
  static constexpr double kLongLine = 8;  // shorter strokes are marks, not lines
  void painted(const draw::PaintRecord& r) override {
    ++seq;
    if (r.color.a <= 0.1 || r.points.empty()) return;
    if (r.kind == draw::PaintRecord::Kind::Fill) {
      // A filled rectangle one or two points thin.
      // (a closed path ends with a move back to its start)
      size_t subpaths = r.starts.size();
      if (subpaths == 2 && r.starts[1] + 1 == r.points.size()) subpaths = 1;
      if (r.points.size() < 4 || r.points.size() > 5 || subpaths != 1) return;
      double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
      for (const auto& pt : r.points) {
        x0 = std::min(x0, pt.x), y0 = std::min(y0, pt.y);
        x1 = std::max(x1, pt.x), y1 = std::max(y1, pt.y);
      }
      for (const auto& pt : r.points)
        if ((std::abs(pt.x - x0) > 0.01 && std::abs(pt.x - x1) > 0.01) ||
            (std::abs(pt.y - y0) > 0.01 && std::abs(pt.y - y1) > 0.01))
          return;  // not a rectangle along the axes
      double w = x1 - x0, h = y1 - y0;
      if (std::min(w, h) <= 2 && std::max(w, h) >= kLongLine)
        lines.push_back({{x0, y0, w, h}, r.clip, r.source, {layer, seq}});
      return;
    }
    double half = std::max(r.lineWidth, 0.5) / 2;
    for (size_t k = 0; k < r.starts.size(); ++k) {
      size_t from = r.starts[k], to = k + 1 < r.starts.size() ? r.starts[k + 1] : r.points.size();
      for (size_t i = from + 1; i < to; ++i) {
        Point a = r.points[i - 1], b = r.points[i];
        double dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        Rect band;
        if (dy < 0.5 && dx >= kLongLine) {
          band = {std::min(a.x, b.x), (a.y + b.y) / 2 - half, dx, 2 * half};
        } else if (dx < 0.5 && dy >= kLongLine) {
          band = {(a.x + b.x) / 2 - half, std::min(a.y, b.y), 2 * half, dy};
        } else {
          continue;
        }
        lines.push_back({band, r.clip, r.source, {layer, seq}});
      }
    }
  }
  void drewText(const draw::TextRecord& r) override {
    texts.push_back(r);
    textOrder.push_back({layer, ++seq});
  }
  void drewImage(const draw::ImageRecord& r) override { pictures.push_back({r, {layer, ++seq}}); }
  void drewPlaceholder(const std::string& name, const Rect& rect, const Rect& clip,
                       const void* source) override {
    placeholders.push_back({name, rect, clip, source});
  }
};

// Pixels of an ARGB32 surface (premultiplied) read back as colours.
struct Pixels {
  cairo_surface_t* s;
  int w, h, stride;
  const unsigned char* data;
  explicit Pixels(cairo_surface_t* surface) : s(surface) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    stride = cairo_image_surface_get_stride(s);
    data = cairo_image_surface_get_data(s);
  }
  Color at(int x, int y) const {
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    double a = ((p >> 24) & 0xFF) / 255.0;
    auto ch = [&](int shift) {
      double v = ((p >> shift) & 0xFF) / 255.0;
      return a > 0 ? std::min(1.0, v / a) : 1.0;
    };
    // What shows through a transparent pixel is white, as under the window.
    Color c = Color::rgb(0, 0, 0);
    c.r = ch(16) * a + (1 - a);
    c.g = ch(8) * a + (1 - a);
    c.b = ch(0) * a + (1 - a);
    c.a = 1;
    return c;
  }
  // Visits the pixels whose centres lie in r.
  template <class F>
  void each(const Rect& r, F f) const {
    int x0 = std::max(0, static_cast<int>(std::ceil(r.x - 0.5)));
    int y0 = std::max(0, static_cast<int>(std::ceil(r.y - 0.5)));
    int x1 = std::min(w, static_cast<int>(std::ceil(r.maxX() - 0.5)));
    int y1 = std::min(h, static_cast<int>(std::ceil(r.maxY() - 0.5)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(at(x, y));
  }
};

inline std::string rgb(const Color& c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ld,%ld,%ld", std::lround(c.r * 255), std::lround(c.g * 255),
                std::lround(c.b * 255));
  return buf;
}

}  // namespace ui::layout
