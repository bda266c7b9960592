/*
 * Draws in points on a cairo context. Cairo holds the path, transform, clip and line settings,
 * while a parallel stack, state_, holds the fill and stroke colours, alpha and recording source;
 * save() and restore() move both together. Path calls gather a path, and painting calls report it
 * to an optional recorder in device coordinates before cairo paints and clears it. Costly pictures
 * can be kept in layers that stay valid while size, scale and pixel phase are the same; a
 * scrolling layer goes through fitLayer, scroll, redraw and then paintLayer. An ImageContext
 * supplies a bitmap to draw on and hands it over as an Image.
 */
#include "platform/draw/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace draw {

Canvas::Canvas(cairo_t* cr) : cr_(cr) {}

void Canvas::save() {
  cairo_save(cr_);
  state_.push_back(state_.back());
}

// Calls must pair with save(). The bottom entry of state_ is never popped, because the painting
// calls read state_.back() without a check.
void Canvas::restore() {
  cairo_restore(cr_);
  if (state_.size() > 1) state_.pop_back();
}

void Canvas::translate(double dx, double dy) {
  cairo_translate(cr_, dx, dy);
}
void Canvas::scale(double sx, double sy) {
  cairo_scale(cr_, sx, sy);
}
void Canvas::rotate(double radians) {
  cairo_rotate(cr_, radians);
}

// Cairo intersects the new clip with the present one, so a clip can only shrink until restore()
// brings the earlier one back. The path is emptied first, or leftover shapes would join the clip;
// a path under construction is therefore lost.
void Canvas::clipToRect(const Rect& r) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
  cairo_clip(cr_);
}

void Canvas::clipToRoundedRect(const Rect& r, double radius) {
  cairo_new_path(cr_);
  addRoundedRect(r, radius);
  cairo_clip(cr_);
}

void Canvas::beginPath() {
  cairo_new_path(cr_);
}
void Canvas::moveTo(double x, double y) {
  cairo_move_to(cr_, x, y);
}
void Canvas::lineTo(double x, double y) {
  if (!cairo_has_current_point(cr_)) {
    cairo_move_to(cr_, x, y);
  } else {
    cairo_line_to(cr_, x, y);
  }
}
void Canvas::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

// Angles are in radians and, with y pointing down, grow clockwise. Cairo adds full turns until the
// end lies beyond the start in the chosen direction: from 0 to -pi/2 is three quarters of a circle
// clockwise and one quarter the other way. A current point is joined to the arc's start by a
// straight line.
void Canvas::addArc(double cx, double cy, double radius, double a0, double a1, bool clockwise) {
  if (radius <= 0) return;
  if (clockwise) {
    cairo_arc(cr_, cx, cy, radius, a0, a1);
  } else {
    cairo_arc_negative(cr_, cx, cy, radius, a0, a1);
  }
}

void Canvas::addRect(const Rect& r) {
  cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
}

void Canvas::addRoundedRect(const Rect& r, double radius) {
  // The radius is held to half the shorter side so that opposite corners cannot overlap: a 100 by
  // 20 rectangle with radius 15 gets 10, which makes its ends half circles.
  double rad = std::min({radius, r.width / 2, r.height / 2});
  if (rad <= 0) {
    addRect(r);
    return;
  }
  // Without a new sub-path, a line would run from the current point to the first corner. The four
  // arcs need no explicit sides, since cairo joins each to the one before.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, r.maxX() - rad, r.minY() + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr_, r.maxX() - rad, r.maxY() - rad, rad, 0, M_PI / 2);
  cairo_arc(cr_, r.minX() + rad, r.maxY() - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr_, r.minX() + rad, r.minY() + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void Canvas::addEllipse(const Rect& r) {
  // A zero side would give cairo a scale that cannot be inverted, which puts the whole context
  // into an error state.
  if (r.width <= 0 || r.height <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width / 2, r.height / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  // The path is not part of cairo's saved state, so the ellipse survives this restore. Dropping
  // the scale before any stroke keeps the line equally wide all round.
  cairo_restore(cr_);
}

// The first point starts a sub-path of its own, so the lines are not joined to what the path
// already holds.
void Canvas::addLines(const std::vector<Point>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      moveTo(points[i].x, points[i].y);
    } else {
      lineTo(points[i].x, points[i].y);
    }
  }
}

void Canvas::closePath() {
  cairo_close_path(cr_);
}

void Canvas::setFillColor(const Color& c) {
  state_.back().fill = c;
}
void Canvas::setStrokeColor(const Color& c) {
  state_.back().stroke = c;
}
void Canvas::setLineWidth(double w) {
  cairo_set_line_width(cr_, w);
}
// An empty list turns dashing off and gives a solid line.
void Canvas::setLineDash(const std::vector<double>& lengths, double phase) {
  cairo_set_dash(cr_, lengths.empty() ? nullptr : lengths.data(), static_cast<int>(lengths.size()),
                 phase);
}
void Canvas::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}
void Canvas::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}
// Replaces the alpha and does not multiply it: setting 0.5 inside a saved state that already has
// 0.5 leaves 0.5. It is applied at painting time, so it also affects colours set earlier.
void Canvas::setAlpha(double a) {
  state_.back().alpha = std::clamp(a, 0.0, 1.0);
}

void Canvas::source(const Color& c) {
  cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * state_.back().alpha);
}

// Has to run before cairo fills or strokes, since those calls empty the path. The colour is
// reported with the alpha already multiplied in, and the points in device coordinates, but the
// line width in the units of the current transform.
void Canvas::record(PaintRecord::Kind kind, const Color& c) {
  if (!recorder_) return;
  PaintRecord rec;
  rec.kind = kind;
  rec.color = c.withAlpha(c.a * state_.back().alpha);
  rec.lineWidth = cairo_get_line_width(cr_);
  rec.clip = deviceClip();
  rec.source = state_.back().source;
  // The flat copy has its curves broken into line segments, so moves, lines and closings are the
  // only elements to expect.
  cairo_path_t* path = cairo_copy_path_flat(cr_);
  for (int i = 0; path && path->status == CAIRO_STATUS_SUCCESS && i < path->num_data;
       i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) {
      // The index is taken before the point is added, so it names the sub-path's first point: two
      // separate lines a-b and c-d give four points and the starts 0 and 2.
      if (d.header.type == CAIRO_PATH_MOVE_TO) rec.starts.push_back(rec.points.size());
      double x = path->data[i + 1].point.x, y = path->data[i + 1].point.y;
      cairo_user_to_device(cr_, &x, &y);
      rec.points.push_back({x, y});
    }
  }
  if (path) cairo_path_destroy(path);
  recorder_->painted(rec);
}

void Canvas::fillPath() {
  record(PaintRecord::Kind::Fill, state_.back().fill);
  source(state_.back().fill);
  cairo_fill(cr_);
}

void Canvas::strokePath() {
  record(PaintRecord::Kind::Stroke, state_.back().stroke);
  source(state_.back().stroke);
  cairo_stroke(cr_);
}

// The fill keeps the path for the stroke, which is painted second and so covers the inner half of
// its width over the fill. The recorder gets two records of the same path in that order.
void Canvas::fillAndStrokePath() {
  record(PaintRecord::Kind::Fill, state_.back().fill);
  record(PaintRecord::Kind::Stroke, state_.back().stroke);
  source(state_.back().fill);
  cairo_fill_preserve(cr_);
  source(state_.back().stroke);
  cairo_stroke(cr_);
}

void Canvas::fillRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  fillPath();
}

void Canvas::strokeRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  strokePath();
}

void Canvas::fillEllipse(const Rect& r) {
  cairo_new_path(cr_);
  addEllipse(r);
  fillPath();
}

void Canvas::strokeEllipse(const Rect& r) {
  cairo_new_path(cr_);
  addEllipse(r);
  strokePath();
}

void Canvas::strokeLine(Point a, Point b) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, a.x, a.y);
  cairo_line_to(cr_, b.x, b.y);
  strokePath();
}

// The clear operator makes the covered pixels transparent whatever the source and alpha are. The
// surrounding save confines the operator to this call, and the recorder is not told.
void Canvas::clearRect(const Rect& r) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr_);
  addRect(r);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

namespace {
void addStops(cairo_pattern_t* p, const std::vector<Color>& colors,
              const std::vector<double>& locations, double alpha) {
  for (size_t i = 0; i < colors.size(); ++i) {
    // A colour without a location is spread evenly by its index: three colours with no locations
    // stand at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
    double at = i < locations.size()
                    ? locations[i]
                    : (colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0);
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a * alpha);
  }
}
}  // namespace

// The start and end points are in the same coordinates as r and may lie inside it; cairo then
// continues the end colours out to the edges. Gradients are not passed to the recorder.
void Canvas::fillLinearGradient(const Rect& r, Point start, Point end,
                                const std::vector<Color>& colors,
                                const std::vector<double>& locations) {
  cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  addStops(p, colors, locations, state_.back().alpha);
  cairo_new_path(cr_);
  addRect(r);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  // The context holds its own reference to the pattern, so this gives up only the one from its
  // creation.
  cairo_pattern_destroy(p);
}

void Canvas::fillRadialGradient(const Rect& r, Point center, double radius,
                                const std::vector<Color>& colors,
                                const std::vector<double>& locations) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(center.x, center.y, 0, center.x, center.y, radius);
  addStops(p, colors, locations, state_.back().alpha);
  cairo_new_path(cr_);
  addRect(r);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

// Returns the laid-out size in points, rounded up, even when drawsText_ is off and no glyphs are
// painted. The recorder still gets the text then, and attached pictures are still drawn.
Size Canvas::drawText(const AttributedString& text, const Rect& r, const TextStyle& style,
                      VerticalAlign valign) {
  if (text.text.empty()) return {0, 0};
  TextStyle st = style;
  st.color = st.color.withAlpha(st.color.a * state_.back().alpha);
  PangoLayout* layout = makeLayout(text, st, r.width);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  Point at = layoutOrigin(layout, r, style, valign);
  if (recorder_) {
    TextRecord rec;
    rec.text = text.text;
    // Pango measures from the layout's origin in units of 1/PANGO_SCALE, so the ink box is divided
    // by that and moved to where the layout is placed.
    rec.ink = deviceRect({at.x + static_cast<double>(ink.x) / PANGO_SCALE,
                          at.y + static_cast<double>(ink.y) / PANGO_SCALE,
                          static_cast<double>(ink.width) / PANGO_SCALE,
                          static_cast<double>(ink.height) / PANGO_SCALE});
    rec.clip = deviceClip();
    rec.color = st.color;
    // An attributed text is read in the colour that covers most of it.
    size_t most = 0;
    // The longest coloured run wins and the earlier one on a tie. Runs without a colour or
    // starting past the end of the text are passed over; if none is left, the style's colour
    // stands.
    for (const auto& run : text.runs)
      if (run.color && run.length > most && run.start < text.text.size()) {
        most = run.length;
        rec.color = run.color->withAlpha(run.color->a * state_.back().alpha);
      }
    rec.source = state_.back().source;
    recorder_->drewText(rec);
  }
  if (drawsText_) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, at.x, at.y);
    pango_cairo_show_layout(cr_, layout);
    // Drops the text position, which would otherwise stay as the current point and be joined to a
    // following path.
    cairo_new_path(cr_);
  }
  if (!text.attachments.empty()) {
    auto rects = attachmentRects(layout, text, at);
    // While this is set, drawImage marks its records as pictures belonging to a text.
    drawingTextPictures_ = true;
    for (size_t i = 0; i < rects.size(); ++i) drawImage(text.attachments[i].image, rects[i]);
    drawingTextPictures_ = false;
  }
  g_object_unref(layout);
  return {std::ceil(static_cast<double>(logical.width) / PANGO_SCALE),
          std::ceil(static_cast<double>(logical.height) / PANGO_SCALE)};
}

// All four corners are transformed because a rotation can make any of them the outermost. The
// result is their bounding box: a 10 by 20 rectangle turned by a right angle comes out 20 by 10.
Rect Canvas::deviceRect(const Rect& r) const {
  double xs[4] = {r.x, r.maxX(), r.x, r.maxX()};
  double ys[4] = {r.y, r.y, r.maxY(), r.maxY()};
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr_, &xs[i], &ys[i]);
    x0 = std::min(x0, xs[i]);
    y0 = std::min(y0, ys[i]);
    x1 = std::max(x1, xs[i]);
    y1 = std::max(y1, ys[i]);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Cairo gives the clip's bounds in user coordinates. Under a slanting rotation this is a box
// around a box, so it can be larger than the clip itself.
Rect Canvas::deviceClip() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return deviceRect({x0, y0, x1 - x0, y1 - y0});
}

Size Canvas::drawText(const std::string& text, const Rect& r, const TextStyle& style,
                      VerticalAlign valign) {
  return drawText(AttributedString(text), r, style, valign);
}

Size Canvas::drawText(const std::string& text, Point at, const Font& font, const Color& color) {
  TextStyle st;
  st.font = font;
  st.color = color;
  st.maxLines = 1;
  return drawText(AttributedString(text), Rect(at.x, at.y, 0, 0), st);
}

void Canvas::drawPlaceholder(Canvas& c, const std::string& name, const Rect& r) {
  if (r.isEmpty()) return;
  c.save();
  c.setFillColor(Color::rgb(226, 228, 231));
  c.fillRect(r);
  c.setStrokeColor(Color::rgb(190, 194, 199));
  c.setLineWidth(0.5);
  // A dash pattern set by the caller would carry over into the border, as save() copies the line
  // settings.
  c.setLineDash({});
  // The inset is half the line width, which keeps the border wholly inside r.
  c.strokeRect(r.insetBy(0.25, 0.25));
  if (r.width >= 36 && r.height >= 12 && !name.empty()) {
    TextStyle st;
    st.font = Font::system(std::min(9.0, r.height - 3));
    st.color = Color::rgb(150, 154, 160);
    st.align = TextAlign::Center;
    st.maxLines = 1;
    st.lineBreak = LineBreak::TruncateTail;
    c.drawText(name, r.insetBy(2, 0), st, VerticalAlign::Center);
  }
  c.restore();
}

// A null image or an empty rectangle draws nothing. An image without pixels is reported by name
// and shown as a grey box, whose own fill, border and label then reach the recorder as ordinary
// drawing.
void Canvas::drawImage(const Image& image, const Rect& r) {
  if (r.isEmpty() || image.isNull()) return;
  if (!image.hasPixels()) {
    if (recorder_)
      recorder_->drewPlaceholder(image.name(), deviceRect(r), deviceClip(), state_.back().source);
    drawPlaceholder(*this, image.name(), r);
    return;
  }
  Size s = image.size();
  if (s.width <= 0 || s.height <= 0) return;
  if (recorder_)
    recorder_->drewImage(
        {image, deviceRect(r), deviceClip(), state_.back().source, drawingTextPictures_});
  image.paint(cr_, r, state_.back().alpha);
}

CachedLayer::~CachedLayer() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Splits the transform into a whole-pixel offset, ox and oy, and a key of size, scale and the
// remaining fraction. An origin at 12.25 gives 12 and 0.25, one at -0.25 gives -1 and 0.75, so
// moving by whole pixels leaves the key alone. Rotated or mirrored canvases are refused, and so
// are recorded ones, since a kept picture would hide its drawing calls from the recorder.
bool Canvas::layerKey(Size size, double key[6], double& ox, double& oy) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  if (recorder_ || m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || size.width <= 0 ||
      size.height <= 0)
    return false;
  ox = std::floor(m.x0);
  oy = std::floor(m.y0);
  const double k[6] = {size.width, size.height, m.xx, m.yy, m.x0 - ox, m.y0 - oy};
  std::copy(std::begin(k), std::end(k), key);
  return true;
}

namespace {
// A surface of `format` covering an area with the key (size, scale, pixel phase) in pixels.
cairo_surface_t* keyedSurface(cairo_format_t format, const double key[6]) {
  // Rounded up with one pixel to spare: 100 points at scale 2 with phase 0.25 reach 200.25, which
  // gives 202 columns.
  int w = static_cast<int>(std::ceil(key[0] * key[2] + key[4])) + 1;
  int h = static_cast<int>(std::ceil(key[1] * key[3] + key[5])) + 1;
  return cairo_image_surface_create(format, w, h);
}
// Drawing in points on a keyed surface.
void placeOnKey(cairo_t* cr, const double key[6]) {
  // The phase is in pixels, so it has to be applied before the scale.
  cairo_translate(cr, key[4], key[5]);
  cairo_scale(cr, key[2], key[3]);
}
}  // namespace

// With an unchanged key the kept picture is shown without calling paint, so a change in what paint
// would draw goes unnoticed here. When no key can be made, paint draws straight on this canvas.
void Canvas::paintCached(CachedLayer& layer, Size size, const std::function<void(Canvas&)>& paint) {
  double key[6], ox, oy;
  if (!layerKey(size, key, ox, oy)) {
    paint(*this);
    return;
  }
  if (!layer.surface_ || !std::equal(key, key + 6, std::begin(layer.key_))) {
    if (layer.surface_) cairo_surface_destroy(layer.surface_);
    layer.surface_ = keyedSurface(CAIRO_FORMAT_ARGB32, key);
    cairo_t* cr = cairo_create(layer.surface_);
    placeOnKey(cr, key);
    {
      // The separate canvas starts with its own state, so this canvas's alpha is not baked into
      // the picture; it is applied when the picture is shown. The inner block ends the canvas
      // before its context is destroyed.
      Canvas sub(cr);
      paint(sub);
    }
    cairo_destroy(cr);
    cairo_surface_flush(layer.surface_);
    std::copy(key, key + 6, std::begin(layer.key_));
  }
  cairo_save(cr_);
  // With the identity matrix the picture lands on whole pixels at ox, oy and is copied without
  // resampling.
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, layer.surface_, ox, oy);
  cairo_paint_with_alpha(cr_, state_.back().alpha);
  cairo_restore(cr_);
}

ScrollingLayer::~ScrollingLayer() {
  if (surface_) cairo_surface_destroy(surface_);
}

int ScrollingLayer::pixelWidth() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

void ScrollingLayer::scroll(int dx) {
  const int w = pixelWidth();
  if (w == 0) return;
  // Column x of the picture lies at (first_ + x) % w, so scrolling moves the start and copies no
  // pixels. With w 100 and first_ 0, a dx of -3 gives 3 and the picture moves left; columns 97 to
  // 99 then hold the old first three and need redraw(). The second modulo keeps the result from
  // being negative.
  first_ = ((first_ - dx) % w + w) % w;
}

// x0 and x1 are pixel columns of the picture as it now stands, x1 excluded. They are cut to its
// width, so a layer without a surface returns early.
void ScrollingLayer::redraw(int x0, int x1, int margin, const Color& ground,
                            const std::function<void(Canvas&)>& paint) {
  const int w = pixelWidth();
  x0 = std::max(x0, 0);
  x1 = std::min(x1, w);
  if (x0 >= x1) return;
  // Drawn on a surface of its own reaching `margin` past both sides and copied in: a clip at the
  // columns' edges would cut the paths there and could change a pixel's coverage by a level.
  margin = std::max(margin, 0);
  const int h = cairo_image_surface_get_height(surface_);
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0 + 2 * margin, h);
  if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(part);
    return;
  }
  cairo_t* cr = cairo_create(part);
  cairo_set_source_rgb(cr, ground.r, ground.g, ground.b);
  cairo_paint(cr);
  // Puts picture column x0 at column margin of the part: for x0 97 and margin 2 the shift is -95,
  // and column 97 lands at 2.
  cairo_translate(cr, key_[4] - (x0 - margin), key_[5]);
  cairo_scale(cr, key_[2], key_[3]);
  {
    Canvas sub(cr);
    paint(sub);
  }
  cairo_destroy(cr);
  cairo_surface_flush(part);
  // Cairo must finish its pending drawing before the pixels are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(surface_);
  const unsigned char* from = cairo_image_surface_get_data(part);
  unsigned char* to = cairo_image_surface_get_data(surface_);
  const ptrdiff_t fromStride = cairo_image_surface_get_stride(part);
  const ptrdiff_t toStride = cairo_image_surface_get_stride(surface_);
  constexpr ptrdiff_t kBytes = 4;
  // Columns x0..x1 of the picture, in at most two runs of the ring.
  for (int x = x0; x < x1;) {
    // With w 100 and first_ 97, columns 0 to 5 are copied as three at ring column 97 and then two
    // at 0.
    const int at = (first_ + x) % w;
    const int run = std::min(x1 - x, w - at);
    for (int y = 0; y < h; ++y)
      std::memcpy(to + y * toStride + at * kBytes,
                  from + y * fromStride + (x - x0 + margin) * kBytes,
                  static_cast<size_t>(run) * kBytes);
    x += run;
  }
  cairo_surface_destroy(part);
  cairo_surface_mark_dirty(surface_);
}

// Pixels per point across, or 0 when the canvas's transform or recorder rules out layers. The 1 by
// 1 size only satisfies the check.
double Canvas::layerScaleX() const {
  double key[6], ox, oy;
  return layerKey({1, 1}, key, ox, oy) ? key[2] : 0;
}

// Kept means the picture and its scroll position still hold. Fresh means an empty surface with the
// ring back at 0, so all columns need redraw(). Unusable means the caller has to draw without the
// layer.
Canvas::LayerFit Canvas::fitLayer(ScrollingLayer& layer, Size size) {
  double key[6], ox, oy;
  if (!layerKey(size, key, ox, oy)) return LayerFit::Unusable;
  if (layer.surface_ && std::equal(key, key + 6, std::begin(layer.key_))) return LayerFit::Kept;
  if (layer.surface_) cairo_surface_destroy(layer.surface_);
  layer.surface_ = keyedSurface(CAIRO_FORMAT_RGB24, key);
  layer.first_ = 0;
  if (cairo_surface_status(layer.surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(layer.surface_);
    // A null surface makes scroll(), redraw() and paintLayer() do nothing and the next fitLayer()
    // try again.
    layer.surface_ = nullptr;
    return LayerFit::Unusable;
  }
  std::copy(key, key + 6, std::begin(layer.key_));
  return LayerFit::Fresh;
}

// The key is computed for the offset and the check on the transform, and is not compared with the
// layer's own, so fitLayer() must have run under the same transform.
void Canvas::paintLayer(const ScrollingLayer& layer, const Rect& area) {
  double key[6], ox, oy;
  if (!layer.surface_ || !layerKey({layer.key_[0], layer.key_[1]}, key, ox, oy)) return;
  cairo_save(cr_);
  // The layer reaches into the pixels around its area; they are left as they are.
  const Rect own = Rect(0, 0, layer.key_[0], layer.key_[1]).intersection(area);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, own.x, own.y, own.width, own.height);
  cairo_clip(cr_);
  cairo_identity_matrix(cr_);
  // The ring's columns from its first one to its end, then those from its start.
  const int w = layer.pixelWidth();
  const int h = cairo_image_surface_get_height(layer.surface_);
  const int split = w - layer.first_;
  // Each run is a first column, an end column and the ring offset. With w 100 and first_ 30,
  // columns 0 to 70 show the ring from 30 on, and 70 to 100 show it from 0. With first_ 0 the
  // second run is empty.
  const int runs[2][3] = {{0, split, layer.first_}, {split, w, -split}};
  for (const auto& run : runs) {
    if (run[0] >= run[1]) continue;
    cairo_save(cr_);
    cairo_rectangle(cr_, ox + run[0], oy, run[1] - run[0], h);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, layer.surface_, ox - run[2], oy);
    cairo_paint_with_alpha(cr_, state_.back().alpha);
    cairo_restore(cr_);
  }
  cairo_restore(cr_);
}

ImageContext::ImageContext(Size size, double scale, bool opaque) : scale_(scale) {
  // Rounded up so that a part pixel is not cut off, 10.3 points at scale 2 giving 21, and at least
  // 1 so that an empty size still has a surface.
  int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
  surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale, scale);
  canvas_ = std::make_unique<Canvas>(cr_);
}

ImageContext::~ImageContext() {
  // The canvas only borrows the context, so it goes first; after finish() both pointers are null
  // and nothing is released twice.
  canvas_.reset();
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// Gives a copy, so drawing can go on without changing the returned image.
Image ImageContext::image() {
  if (!surface_) return {};
  cairo_surface_flush(surface_);
  int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* c = cairo_create(copy);
  cairo_set_source_surface(c, surface_, 0, 0);
  // Copies colour and alpha as they are instead of blending them over the new surface.
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_paint(c);
  cairo_destroy(c);
  return Image::fromSurface(copy, scale_);
}

// Hands over the surface itself without copying. The canvas is gone afterwards, and further calls
// to image() or finish() give an empty Image.
Image ImageContext::finish() {
  if (!surface_) return {};
  canvas_.reset();
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_flush(surface_);
  cairo_surface_t* s = surface_;
  surface_ = nullptr;
  return Image::fromSurface(s, scale_);
}

Image snapshot(Drawable& d, double scale) {
  ImageContext ctx(d.drawableSize(), scale);
  d.render(ctx.canvas());
  return ctx.finish();
}

}  // namespace draw
