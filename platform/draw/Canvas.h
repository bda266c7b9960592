#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/Color.h"
#include "platform/draw/Font.h"
#include "platform/draw/Geometry.h"
#include "platform/draw/Image.h"
#include "platform/draw/Text.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace draw {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// One painting of a path, as a recorder sees it: the path flattened to its points in device
// space (the pixels of the target; points of the root when its scale is 1), the colour with the
// canvas's alpha applied and the line width of a stroke.
struct PaintRecord {
  enum class Kind { Fill, Stroke };
  Kind kind = Kind::Fill;
  std::vector<Point> points;
  std::vector<size_t> starts;  // the indexes in points where a sub-path begins
  Color color;
  double lineWidth = 0;
  Rect clip;  // device space
  const void* source = nullptr;
};

// One text as a canvas drew it: where its ink lands and the clip around it, in device space,
// its colour with the canvas's alpha applied, and the source the canvas was told of.
struct TextRecord {
  std::string text;
  Rect ink;
  Rect clip;
  Color color;
  const void* source = nullptr;
};

// One picture with pixels as a canvas drew it: the rect it was scaled into and the clip around
// it, in device space, and the source the canvas was told of.
struct ImageRecord {
  Image image;
  Rect rect;
  Rect clip;
  const void* source = nullptr;
  bool inText = false;  // a picture standing in a line of text, part of that text
};

// Told of every path a canvas fills or strokes, and of the texts and pictures it draws.
class CanvasRecorder {
 public:
  virtual ~CanvasRecorder() = default;
  virtual void painted(const PaintRecord& record) = 0;
  virtual void drewText(const TextRecord& record) { (void)record; }
  // A named picture without pixels, drawn as a neutral box in rect (device space).
  virtual void drewPlaceholder(const std::string& name, const Rect& rect, const Rect& clip,
                               const void* source) {
    (void)name;
    (void)rect;
    (void)clip;
    (void)source;
  }
  virtual void drewImage(const ImageRecord& record) { (void)record; }
};

// A picture a view draws again and again unchanged (a grid behind a moving trace), kept in
// device pixels so that painting it gives the same pixels as drawing it.
class CachedLayer {
 public:
  CachedLayer() = default;
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;

 private:
  friend class Canvas;
  cairo_surface_t* surface_ = nullptr;
  // What the picture was drawn for: the size in points, the device scale and the fraction of a
  // pixel the origin lies at.
  double key_[6] = {};
};

class Canvas;

// An opaque picture kept in device pixels, for one that moves sideways by whole pixels between
// frames (a scrolling trace on its paper): the kept pixels move and only the columns whose
// content changed are drawn again. The columns are kept as a ring, so moving copies nothing.
class ScrollingLayer {
 public:
  ScrollingLayer() = default;
  ~ScrollingLayer();
  ScrollingLayer(const ScrollingLayer&) = delete;
  ScrollingLayer& operator=(const ScrollingLayer&) = delete;

  int pixelWidth() const;
  // The fraction of a pixel the origin lies at across.
  double phaseX() const { return key_[4]; }
  // Moves the content right by dx whole pixels (left when negative); the columns that come in
  // are to be drawn again.
  void scroll(int dx);
  // Fills the columns [x0, x1) with `ground` and draws there what `paint` draws, in points as on
  // the canvas the layer was fitted to; nothing lands outside those columns. Paths reaching into
  // the columns must lie within `margin` pixels of them to come out as drawn whole.
  void redraw(int x0, int x1, int margin, const Color& ground,
              const std::function<void(Canvas&)>& paint);

 private:
  friend class Canvas;
  cairo_surface_t* surface_ = nullptr;
  double key_[6] = {};
  int first_ = 0;  // the column of the ring that holds the picture's first column
};

// A 2-D drawing context over Cairo, in points. Paths are built with moveTo/lineTo/addArc/...
// and consumed by fillPath/strokePath, as in the platform the app was written for. The fill and
// stroke colours, line width and dash are part of the saved state.
class Canvas {
 public:
  explicit Canvas(cairo_t* cr);  // borrowed
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cairo() const { return cr_; }
  // Reports each fill and stroke to the recorder (borrowed; nullptr: none).
  void setRecorder(CanvasRecorder* recorder) { recorder_ = recorder; }
  // What is being drawn (a view), passed on to the recorder; part of the saved state.
  void setSource(const void* source) { state_.back().source = source; }
  // Whether texts are painted (a recorder still hears of them): a picture of what lies under
  // the texts.
  void setDrawsText(bool draws) { drawsText_ = draws; }

  void save();
  void restore();
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double radians);
  void clipToRect(const Rect& r);
  void clipToRoundedRect(const Rect& r, double radius);

  // Paths.
  void beginPath();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // Angles in radians from the x axis; y grows downwards, so clockwise means increasing angle.
  void addArc(double cx, double cy, double radius, double startAngle, double endAngle,
              bool clockwise);
  void addRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void addEllipse(const Rect& r);
  void addLines(const std::vector<Point>& points);
  void closePath();

  // State.
  void setFillColor(const Color& c);
  void setStrokeColor(const Color& c);
  void setLineWidth(double w);
  void setLineDash(const std::vector<double>& lengths, double phase = 0);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setAlpha(double a);
  double alpha() const { return state_.back().alpha; }
  const Color& fillColor() const { return state_.back().fill; }
  const Color& strokeColor() const { return state_.back().stroke; }

  // Painting (each consumes the current path).
  void fillPath();
  void strokePath();
  void fillAndStrokePath();
  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void fillEllipse(const Rect& r);
  void strokeEllipse(const Rect& r);
  void strokeLine(Point a, Point b);
  void clearRect(const Rect& r);
  // Fills the current clip (or the rect) with a linear gradient through the colours at the
  // locations (0..1; empty: evenly spaced).
  void fillLinearGradient(const Rect& r, Point start, Point end, const std::vector<Color>& colors,
                          const std::vector<double>& locations = {});
  void fillRadialGradient(const Rect& r, Point center, double radius,
                          const std::vector<Color>& colors,
                          const std::vector<double>& locations = {});

  // Text in a rectangle: laid out in its width and aligned; vertical placement by valign.
  // Returns the size the text took.
  Size drawText(const std::string& text, const Rect& r, const TextStyle& style,
                VerticalAlign valign = VerticalAlign::Top);
  Size drawText(const AttributedString& text, const Rect& r, const TextStyle& style,
                VerticalAlign valign = VerticalAlign::Top);
  // Text at a point, one line, in a font and colour.
  Size drawText(const std::string& text, Point at, const Font& font, const Color& color);

  // An image scaled into the rect; a placeholder draws a neutral box.
  void drawImage(const Image& image, const Rect& r);
  static void drawPlaceholder(Canvas& c, const std::string& name, const Rect& r);

  // Paints what `paint` draws into the area of `size` at the origin, from the picture kept in
  // `layer`, drawn again only when the size, the device scale or the pixel phase changes.
  // Under a rotation or a recorder it simply draws.
  void paintCached(CachedLayer& layer, Size size, const std::function<void(Canvas&)>& paint);

  // Whether and how `layer` can serve an area of `size` at the origin: Unusable under a rotation
  // or a recorder (the caller draws directly), Fresh when it was made anew for the canvas's size,
  // scale and pixel phase (to be drawn whole), Kept when its pixels still fit.
  enum class LayerFit { Unusable, Fresh, Kept };
  LayerFit fitLayer(ScrollingLayer& layer, Size size);
  // Pixels per point across when layers can be used here, otherwise 0.
  double layerScaleX() const;
  // Paints the layer's picture where it lies within `area` (points, from the origin).
  void paintLayer(const ScrollingLayer& layer, const Rect& area);

 private:
  struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1.0;
    const void* source = nullptr;
  };
  Rect deviceRect(const Rect& r) const;
  // The device key of an area of `size` at the origin (size, scale, pixel phase) and the whole
  // pixel the origin lies in; false when the canvas cannot paint kept pixels.
  bool layerKey(Size size, double key[6], double& ox, double& oy) const;
  Rect deviceClip() const;
  void source(const Color& c);
  void record(PaintRecord::Kind kind, const Color& c);

  cairo_t* cr_;
  CanvasRecorder* recorder_ = nullptr;
  bool drawingTextPictures_ = false;
  bool drawsText_ = true;
  std::vector<State> state_{State{}};
};

// A bitmap to draw into: size in points, scale in pixels per point.
class ImageContext {
 public:
  ImageContext(Size size, double scale, bool opaque = false);
  ~ImageContext();
  ImageContext(const ImageContext&) = delete;
  ImageContext& operator=(const ImageContext&) = delete;
  Canvas& canvas() { return *canvas_; }
  // The picture drawn so far (the context can go on drawing).
  Image image();
  // The picture, without a copy; the context draws nothing more after this.
  Image finish();

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::unique_ptr<Canvas> canvas_;
  double scale_;
};

// Anything that draws itself into a canvas at its own size (a view tree).
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual Size drawableSize() = 0;
  virtual void render(Canvas& canvas) = 0;
};

// A picture of the drawable at the given scale (2: the phone's screen).
Image snapshot(Drawable& d, double scale = 2.0);

}  // namespace draw
